/*
 * Tests how UI images reach the screen by drawing frames and reading single pixels back. An image
 * is built on a canvas, its fill, sprite, tint or size is set, and each frame() steps the engine
 * and returns a screenshot to sample. Design units are twice the window pixels, so a box of 400
 * units covers 200 pixels around the window's centre at (480, 270). The later tests check what
 * covers what: canvases by their order, and the UI over the world.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Image.h"

using namespace engine;
using namespace engine::ui;
using namespace ui_test;

namespace {

// Red alone is enough here, as the fill cases draw a red image over black.
bool lit(Color c) { return c.r > 0.5f; }

// The sprite library is shared by the whole process, so it is emptied on both sides of each test.
// The destructor here runs before the base one, so the sprites are cleared while the render
// service is still in the engine.
class UiImages : public UiFixture {
protected:
    UiImages() { SpriteLibrary::shared().clear(); }
    ~UiImages() override { SpriteLibrary::shared().clear(); }

    /// A 400 x 400 red image at the centre: window pixels 380..580 across, 170..370 down.
    Image& makeImage() {
        Image& image = makeBox(makeCanvas(1), "gauge", {400, 400}).addComponent<Image>();
        image.setColor({1, 0, 0, 1});
        return image;
    }
};

// `fromEnd` starts the fill at the opposite side: from the right for a horizontal fill,
// anticlockwise for a radial one.
struct FillCase {
    const char* name;
    FillMethod method;
    float amount;
    bool fromEnd;
    // Lit or not at the centres of the quadrants: top-left, top-right, bottom-left, bottom-right.
    bool topLeft, topRight, bottomLeft, bottomRight;
};

TEST_F(UiImages, FillAmountShowsPartOfTheImage) {
    Image& image = makeImage();
    // A radial amount is a share of the full turn from twelve o'clock. For example, 0.25 is 90
    // degrees and lights the top right alone, and 0.75 is 270 degrees and leaves only the top left
    // dark. Without a fill method the amount has no effect, so 0.1 still shows everything.
    const FillCase cases[] = {
        {"no fill", FillMethod::none, 0.1f, false, true, true, true, true},
        {"horizontal half", FillMethod::horizontal, 0.5f, false, true, false, true, false},
        {"horizontal half from the right", FillMethod::horizontal, 0.5f, true, false, true, false, true},
        {"vertical half from the bottom", FillMethod::vertical, 0.5f, false, false, false, true, true},
        {"radial quarter: clockwise from twelve", FillMethod::radial360, 0.25f, false, false, true, false, false},
        {"radial half", FillMethod::radial360, 0.5f, false, false, true, false, true},
        {"radial three quarters", FillMethod::radial360, 0.75f, false, false, true, true, true},
        {"radial quarter anticlockwise", FillMethod::radial360, 0.25f, true, true, false, false, false},
        {"radial full", FillMethod::radial360, 1.0f, false, true, true, true, true},
        {"empty", FillMethod::radial360, 0.0f, false, false, false, false, false},
    };
    // One image serves all the cases, so each sets all three properties and nothing carries over
    // from the case before.
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.name);
        image.setFillMethod(c.method);
        image.setFillAmount(c.amount);
        image.setFillFromEnd(c.fromEnd);
        const auto shot = frame();
        // The image spans 380 to 580 and 170 to 370, so these points lie 50 pixels in from its
        // edges and from its middle lines, well away from blended borders.
        EXPECT_EQ(lit(shot->pixel(430, 220)), c.topLeft);
        EXPECT_EQ(lit(shot->pixel(530, 220)), c.topRight);
        EXPECT_EQ(lit(shot->pixel(430, 320)), c.bottomLeft);
        EXPECT_EQ(lit(shot->pixel(530, 320)), c.bottomRight);
        EXPECT_FALSE(lit(shot->pixel(370, 270)));  // never outside the rectangle
        EXPECT_FALSE(lit(shot->pixel(590, 270)));
    }
    // Amounts above 1 are clamped when set, so the getter returns the clamped value.
    image.setFillAmount(3.0f);
    EXPECT_FLOAT_EQ(image.fillAmount(), 1.0f);
}

TEST_F(UiImages, ARadialFillSweepsTheSpriteItself) {
    Image& image = makeImage();
    image.setSprite(loadSprite(art.write("quad.svg", render_test::kQuadrantSvg)));
    // makeImage() left a red tint; white lets the sprite's own colours through.
    image.setColor({1, 1, 1, 1});
    image.setFillMethod(FillMethod::radial360);
    image.setFillAmount(0.5f);
    const auto shot = frame();
    // The right half shows the sprite's own colours there: green on top, white below.
    EXPECT_TRUE(render_test::near(shot->pixel(530, 220), render_test::kGreen, 0.1f));
    EXPECT_TRUE(render_test::near(shot->pixel(530, 320), render_test::kWhite, 0.1f));
    // The whole sprite is red here, so red would mean that the sweep had not cut off the left
    // half.
    EXPECT_FALSE(render_test::near(shot->pixel(430, 220), render_test::kRed, 0.3f));
}

// The sweep is drawn as geometry once per fill step and copied from a picture after; both
// give the same pixels, and a new step makes a new picture.
TEST_F(UiImages, ARadialFillFromItsPictureLooksLikeTheSweep) {
    Image& image = makeImage();
    image.setSprite(loadSprite(art.write("quad.svg", render_test::kQuadrantSvg)));
    // The translucent tint shows whether opacity survives the picture. Green at 0.8 over black
    // gives 0.8; applied twice it would give 0.64, outside the tolerance of 0.1 below.
    image.setColor({1, 1, 1, 0.8f});
    image.setFillMethod(FillMethod::radial360);
    // Each amount differs from the one before, so the first frame of every round meets a new step.
    // Even the smallest, 0.35 or 126 degrees, covers the top right quadrant, where green is
    // checked.
    for (const float amount : {0.8f, 0.35f, 0.6f}) {
        image.setFillAmount(amount);
        const auto swept = frame();   // a new step: drawn as geometry
        const auto copied = frame();  // the same step: from its picture
        int differing = 0;
        // Every second pixel is compared, from 10 pixels outside the image on each side: 110 x 110
        // = 12100 samples, of which the limit of 60 is about half a percent.
        for (int y = 160; y < 380; y += 2)
            for (int x = 370; x < 590; x += 2)
                if (!render_test::near(swept->pixel(x, y), copied->pixel(x, y), 0.02f)) ++differing;
        EXPECT_LT(differing, 60) << "only along the sweep's edge may pixels differ, at " << amount;
        EXPECT_TRUE(render_test::near(copied->pixel(530, 220), Color{0.0f, 0.8f, 0.0f, 1.0f}, 0.1f))
            << amount << " " << copied->pixel(530, 220) << " swept " << swept->pixel(530, 220);
    }
}

TEST_F(UiImages, SpritesStretchTintKeepTheirAspectAndTakeTheirNativeSize) {
    Image& image = makeImage();
    auto& rect = *image.gameObject().getComponent<RectTransform>();
    rect.setSizeDelta({800, 400});  // window pixels 280..680 across
    image.setSprite(loadSprite(art.write("quad.svg", render_test::kQuadrantSvg)));
    image.setColor({1, 1, 1, 1});
    auto shot = frame();
    EXPECT_TRUE(render_test::near(shot->pixel(300, 180), render_test::kRed, 0.1f));  // stretched to the corners
    EXPECT_TRUE(render_test::near(shot->pixel(660, 360), render_test::kWhite, 0.1f));

    image.setPreserveAspect(true);  // a 200-pixel square in the middle: 380..580
    shot = frame();
    EXPECT_FALSE(render_test::near(shot->pixel(300, 180), render_test::kRed, 0.1f));
    // The square now starts at 380, so its red corner has moved here and the old corner at 300 is
    // empty.
    EXPECT_TRUE(render_test::near(shot->pixel(390, 180), render_test::kRed, 0.1f));

    image.setColor({1, 1, 1, 0.5f});
    shot = frame();
    EXPECT_NEAR(shot->pixel(570, 360).r, 0.5f, 0.05f);  // half of white over black

    image.setNativeSize();  // the SVG is 100 units square
    EXPECT_EQ(rect.sizeDelta(), (Vec2{100, 100}));
    // With both anchors at one point the size delta is the whole size, so the image is really 100
    // x 100 whatever its parent measures.
    EXPECT_EQ(rect.anchorMin(), rect.anchorMax());
}

// `high` starts with the lower order, although it is created later, so red on top shows that the
// order decides and not the creation. Raising it to 2 must turn that round in the next frame.
TEST_F(UiImages, LaterSiblingsDrawOverEarlierOnesAndCanvasesByOrder) {
    GameObject& low = makeCanvas(1);
    GameObject& high = makeCanvas(0);
    makeBox(low, "red", {400, 400}).addComponent<Image>().setColor({1, 0, 0, 1});
    makeBox(high, "blue", {400, 400}).addComponent<Image>().setColor({0, 0, 1, 1});
    auto shot = frame();
    EXPECT_TRUE(render_test::near(shot->pixel(480, 270), render_test::kRed));
    high.getComponent<Canvas>()->setSortOrder(2);
    shot = frame();
    EXPECT_TRUE(render_test::near(shot->pixel(480, 270), render_test::kBlue));
    // Green comes after red on its own canvas, but that canvas is now the lower one, so blue still
    // covers the centre.
    makeBox(low, "green", {100, 100}).addComponent<Image>().setColor({0, 1, 0, 1});
    // An offset of 400 units is 200 pixels, which puts white around x = 680, clear of the blue box
    // that ends at 580.
    makeBox(high, "white", {100, 100}, {400, 0}).addComponent<Image>().setColor({1, 1, 1, 1});
    shot = frame();
    EXPECT_TRUE(render_test::near(shot->pixel(480, 270), render_test::kBlue));
    EXPECT_TRUE(render_test::near(shot->pixel(680, 270), render_test::kWhite));
}

// The sprite has order 100 and the canvas -5, yet the canvas wins: the two orders are not weighed
// against each other. The panel is only 10 pixels wide, so the ball shows again 20 pixels below
// the centre.
TEST_F(UiImages, TheUiIsDrawnOverTheWorld) {
    auto& eye = engine.scene().createObject("camera");
    eye.addComponent<Camera>();
    GameObject& world = engine.scene().createObject("ball");
    world.addComponent<SpriteRenderer>(loadSprite(art.write("red.svg", render_test::squareSvg("#ff0000")))).setOrder(100);
    makeBox(makeCanvas(-5), "panel", {20, 20}).addComponent<Image>().setColor({0, 0, 1, 1});
    const auto shot = frame();
    EXPECT_TRUE(render_test::near(shot->pixel(480, 270), render_test::kBlue));
    EXPECT_TRUE(render_test::near(shot->pixel(480, 290), render_test::kRed));
}

}  // namespace
