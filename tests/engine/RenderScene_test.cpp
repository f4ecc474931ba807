/*
 * Renders small scenes in a headless 960 x 540 window and checks single pixels of the result. A
 * test places sprites or passes, frame() steps the engine once and hands back the saved
 * screenshot, and near() compares its pixels with a small tolerance. The table-driven tests run
 * their cases in one engine and one scene, so each case destroys its objects and steps again
 * before the next begins. The last test builds its own engine and window to check what opening one
 * sets up.
 */
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/core/Log.h"
#include "engine/render/RenderPass.h"
#include "engine/render/Renderer.h"

using namespace engine;
using namespace render_test;

namespace {

using RenderScene = RenderFixture;

// 960 x 540 shows 10.8 units of height: 50 pixels per unit, the origin at pixel (480, 270).
struct PlacementCase {
    const char* name;
    Vec3 cameraAt;
    Vec3 spriteAt;
    Vec3 parentScale;
    RectI expectedArea;  // screen pixels the red square covers
};

// The areas follow from 50 pixels a unit with y growing downwards on the screen. At (-3, 2) the
// square's centre is x = 480 - 150 = 330 and y = 270 - 100 = 170, so its 50 x 50 area starts at
// (305, 145). Scaled 2 x 3 at (2, 0) the centre is (580, 270) and the 100 x 150 area starts at
// (530, 195).
const PlacementCase kPlacements[] = {
    {"at (2, 0)", {0, 0, -10}, {2, 0, 0}, {1, 1, 1}, {555, 245, 50, 50}},
    {"above and left", {0, 0, -10}, {-3, 2, 0}, {1, 1, 1}, {305, 145, 50, 50}},
    {"camera follows it", {4, -1, -10}, {4, -1, 0}, {1, 1, 1}, {455, 245, 50, 50}},
    {"scaled by its parent", {0, 0, -10}, {2, 0, 0}, {2, 3, 1}, {530, 195, 100, 150}},
};

TEST_F(RenderScene, SpriteAppearsWhereTheCameraPutsIt) {
    const auto red = sprite("red.svg", squareSvg("#ff0000"));
    ASSERT_TRUE(red);
    for (const auto& c : kPlacements) {
        SCOPED_TRACE(c.name);
        camera->transform().setPosition(c.cameraAt);
        auto& parent = engine.scene().createObject("parent");
        parent.transform().setLocalScale(c.parentScale);
        auto& square = place(red, {0, 0, 0});
        square.transform().setParent(&parent.transform(), false);
        // Set after parenting, and as a world position: under a parent scaled by 2, a local x of 2
        // would put the centre at pixel 680 instead of the expected 580. The size still takes the
        // parent's scale.
        square.transform().setPosition(c.spriteAt);

        const auto shot = frame();
        ASSERT_TRUE(shot);
        EXPECT_EQ(shot->width(), 960);
        EXPECT_EQ(shot->height(), 540);
        const RectI a = c.expectedArea;
        // Samples stay one pixel inside the border here and one pixel beyond it in the next loop,
        // so rounding at the edge itself is not tested. For the area 555..604 across, x = 556 and
        // 603 must be red, while 553 and 606 must be sky.
        for (const auto& [x, y] : {std::pair{a.x + 1, a.y + 1}, {a.x + a.w - 2, a.y + a.h - 2}, {a.x + a.w / 2, a.y + a.h / 2}})
            EXPECT_TRUE(near(shot->pixel(x, y), kRed)) << "inside at " << x << "," << y << ": " << shot->pixel(x, y);
        for (const auto& [x, y] : {std::pair{a.x - 2, a.y + a.h / 2}, {a.x + a.w + 1, a.y + a.h / 2}, {a.x + a.w / 2, a.y - 2},
                                   {a.x + a.w / 2, a.y + a.h + 1}, {10, 10}})
            EXPECT_TRUE(near(shot->pixel(x, y), kSky)) << "outside at " << x << "," << y << ": " << shot->pixel(x, y);
        // The scene outlives the case, so a square left behind would be drawn in the next case's
        // frame too.
        parent.destroy();
        engine.step();
    }
}

struct OrderCase {
    const char* name;
    int firstOrder;
    int secondOrder;
    Color expected;  // first is red, second green, both over the same spot
};

TEST_F(RenderScene, HigherOrderIsDrawnOnTopAndEqualOrdersKeepCreationOrder) {
    const auto red = sprite("red.svg", squareSvg("#ff0000"));
    const auto green = sprite("green.svg", squareSvg("#00ff00"));
    const OrderCase cases[] = {
        {"first above", 5, 1, kRed},
        {"second above", -2, 3, kGreen},
        {"equal: the later one", 4, 4, kGreen},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first square covers 455..505 across and the second, half a unit to the right,
        // 480..530. Pixel 500 therefore lies in the overlap and shows which one was drawn last.
        auto& first = place(red, {0, 0, 0}, c.firstOrder);
        auto& second = place(green, {0.5f, 0, 0}, c.secondOrder);
        const auto shot = frame();
        EXPECT_TRUE(near(shot->pixel(500, 270), c.expected)) << shot->pixel(500, 270);
        EXPECT_TRUE(near(shot->pixel(460, 270), kRed));    // only the first covers this
        EXPECT_TRUE(near(shot->pixel(520, 270), kGreen));  // only the second
        first.gameObject().destroy();
        second.gameObject().destroy();
        engine.step();
    }
}

struct MirrorCase {
    const char* name;
    bool flipX;
    bool flipY;
    Vec3 scale;
    // In degrees, counter-clockwise.
    float rotation;
    Color topLeft, topRight, bottomLeft, bottomRight;
};

// Colours are listed where they end up on the screen. In the quarter turn the top-right green
// moves to the top left, the bottom-right white to the top right, the red to the bottom left and
// the blue to the bottom right. A flip and a negative scale on the same axis cancel out.
const MirrorCase kMirrors[] = {
    {"as drawn", false, false, {1, 1, 1}, 0, kRed, kGreen, kBlue, kWhite},
    {"flipX", true, false, {1, 1, 1}, 0, kGreen, kRed, kWhite, kBlue},
    {"flipY", false, true, {1, 1, 1}, 0, kBlue, kWhite, kRed, kGreen},
    {"flipX and flipY", true, true, {1, 1, 1}, 0, kWhite, kBlue, kGreen, kRed},
    {"negative x scale mirrors", false, false, {-1, 1, 1}, 0, kGreen, kRed, kWhite, kBlue},
    {"flipX undoes a negative scale", true, false, {-1, 1, 1}, 0, kRed, kGreen, kBlue, kWhite},
    {"quarter turn counter-clockwise", false, false, {1, 1, 1}, 90, kGreen, kWhite, kRed, kBlue},
};

TEST_F(RenderScene, FlipsScalesAndRotationsTurnThePicture) {
    const auto quadrants = sprite("quadrants.svg", kQuadrantSvg);
    ASSERT_TRUE(quadrants);
    for (const auto& c : kMirrors) {
        SCOPED_TRACE(c.name);
        auto& r = place(quadrants, {0, 0, 0});
        r.setFlipX(c.flipX);
        r.setFlipY(c.flipY);
        r.transform().setLocalScale(c.scale);
        r.transform().setLocalRotation(c.rotation);
        const auto shot = frame();
        // The square spans pixels 455..505 x 245..295; sample each quadrant's middle.
        EXPECT_TRUE(near(shot->pixel(467, 257), c.topLeft)) << shot->pixel(467, 257);
        EXPECT_TRUE(near(shot->pixel(492, 257), c.topRight)) << shot->pixel(492, 257);
        EXPECT_TRUE(near(shot->pixel(467, 282), c.bottomLeft)) << shot->pixel(467, 282);
        EXPECT_TRUE(near(shot->pixel(492, 282), c.bottomRight)) << shot->pixel(492, 282);
        r.gameObject().destroy();
        engine.step();
    }
}

TEST_F(RenderScene, HiddenRenderersAreNotDrawnAndColourTints) {
    const auto white = sprite("white.svg", squareSvg("#ffffff"));
    auto& disabled = place(white, {-4, 0, 0});
    disabled.setEnabled(false);
    auto& parent = engine.scene().createObject("inactive parent");
    auto& child = place(white, {-2, 0, 0});
    child.transform().setParent(&parent.transform());
    // Only the parent is switched off; the child's own state is not touched, so switching the
    // parent on again at the end must be enough to show it.
    parent.setActive(false);
    auto& clear = place(white, {0, 0, 0});
    clear.setColor({1, 1, 1, 0});
    auto& tinted = place(white, {2, 0, 0});
    tinted.setColor({1, 0, 0, 1});
    auto& half = place(white, {4, 0, 0});
    // The colour multiplies the white sprite to black and its alpha blends that over the sky: half
    // of (0.2, 0.4, 0.6) gives the expected (0.1, 0.2, 0.3).
    half.setColor({0, 0, 0, 0.5f});
    // A renderer without a sprite must not disturb the frame; no pixel is checked at its place.
    auto& empty = place(nullptr, {6, 0, 0});
    (void)empty;

    const auto shot = frame();
    EXPECT_TRUE(near(shot->pixel(280, 270), kSky)) << "disabled";
    EXPECT_TRUE(near(shot->pixel(380, 270), kSky)) << "inactive parent";
    EXPECT_TRUE(near(shot->pixel(480, 270), kSky)) << "fully transparent";
    EXPECT_TRUE(near(shot->pixel(580, 270), kRed)) << "tinted";
    EXPECT_TRUE(near(shot->pixel(680, 270), Color{0.1f, 0.2f, 0.3f, 1})) << "half black over sky: " << shot->pixel(680, 270);

    parent.setActive(true);
    EXPECT_TRUE(near(frame()->pixel(380, 270), kWhite)) << "shown again with its parent";
}

/// Fills a screen rectangle in one colour.
class FillPass final : public RenderPass {
public:
    FillPass(RectF area, Color color) : area_(area), color_(color) {}
    void draw(Renderer& renderer, const Camera* camera) override {
        sawCamera = camera;
        renderer.fillRect(area_, color_);
    }
    // The camera passed to the latest draw, null until the pass has been drawn.
    const Camera* sawCamera = nullptr;

private:
    RectF area_;
    Color color_;
};

TEST_F(RenderScene, PassesDrawBeforeOrAfterTheWorldByOrder) {
    place(sprite("red.svg", squareSvg("#ff0000")), {0, 0, 0});
    FillPass under({400, 200, 40, 40}, kBlue);   // partly beside the square
    FillPass over({470, 260, 20, 20}, kGreen);   // inside the square
    render.addPass(over, 100);
    render.addPass(under, -1);
    const auto shot = frame();
    EXPECT_TRUE(near(shot->pixel(480, 270), kGreen)) << "a higher pass covers the world";
    EXPECT_TRUE(near(shot->pixel(460, 250), kRed)) << "the world covers a lower pass";
    EXPECT_TRUE(near(shot->pixel(420, 220), kBlue)) << "a lower pass shows beside the world";
    // A pass is handed the scene's main camera, although this one fills plain screen pixels and
    // does not use it.
    EXPECT_EQ(over.sawCamera, camera);

    render.removePass(over);
    EXPECT_TRUE(near(frame()->pixel(480, 270), kRed)) << "removed";
}

TEST_F(RenderScene, MainCameraIsTheMarkedOneElseTheFirstActive) {
    // With the mark taken off the first camera, the new one becomes main without being marked by
    // hand. Once its object is inactive, the unmarked first camera serves instead, and when that
    // is disabled too there is no main camera at all.
    camera->setMain(false);
    auto& second = engine.scene().createObject("second").addComponent<Camera>();
    EXPECT_EQ(Camera::main(), &second);
    second.gameObject().setActive(false);
    EXPECT_EQ(Camera::main(), camera);
    camera->setEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    camera->setEnabled(true);

    camera->transform().setPosition({3, -2, -10});
    const Vec2 design = Camera::kDesignScreen;
    // The view is 10.8 units high, so a 1080 pixel high screen gives 100 pixels a unit. The corner
    // checked below lies 9.6 units left of the camera and 5.4 above it, which is 960 and 540
    // pixels from the centre: pixel (0, 0).
    EXPECT_FLOAT_EQ(camera->pixelsPerUnit(design), 100.0f);
    const Vec2 centre = camera->worldToScreen({3, -2, 0}, design);
    EXPECT_FLOAT_EQ(centre.x, 960.0f);
    EXPECT_FLOAT_EQ(centre.y, 540.0f);
    const Vec2 corner = camera->worldToScreen({3 - 9.6f, -2 + 5.4f, 0}, design);
    EXPECT_NEAR(corner.x, 0.0f, 1e-3);
    EXPECT_NEAR(corner.y, 0.0f, 1e-3);
    // Converting to the world and back must return the same pixel. The last one lies outside the
    // 960 x 540 screen on purpose: the mapping must not clamp to the window.
    for (const Vec2 pixel : {Vec2{0, 0}, Vec2{123, 456}, Vec2{1920, 1080}}) {
        const Vec2 back = camera->worldToScreen(camera->screenToWorld(pixel, {960, 540}), {960, 540});
        EXPECT_NEAR(back.x, pixel.x, 1e-3);
        EXPECT_NEAR(back.y, pixel.y, 1e-3);
    }
}

TEST_F(RenderScene, ScreenshotToAnUnwritablePlaceFailsWithItsName) {
    // Draws a frame first, so that the path is the only reason left for the save to fail.
    engine.step();
    CapturedLog log;
    // The folder is never created, and saving must not create it.
    const auto bad = art.path() / "no such folder" / "shot.png";
    EXPECT_FALSE(render.saveScreenshot(bad));
    EXPECT_TRUE(log.contains(bad.string()));
}

TEST(RenderWindow, HeadlessWindowHasTheAskedSizeAndScale) {
    Engine engine;
    RenderService render{WindowOptions{.width = 1280, .height = 720, .title = "t", .headless = true}};
    ASSERT_TRUE(render.isOpen());
    EXPECT_EQ(RenderService::instance(), &render);
    EXPECT_EQ(render.screenSize(), (Vec2{1280, 720}));
    EXPECT_FLOAT_EQ(render.pixelScale(), 720.0f / 1080.0f);
    // Opening the window also sets the shared library's raster scale, before the service joins an
    // engine, so SVG art loaded from then on matches the window: 720 / 1080, about 0.67.
    EXPECT_FLOAT_EQ(SpriteLibrary::shared().rasterScale(), 720.0f / 1080.0f);
    engine.addService(render);
    engine.step();
    EXPECT_EQ(render.framesPresented(), 1);
    // The service is declared after the engine and so destroyed before it; it has to be taken out
    // while both still exist.
    engine.removeService(render);
}

}  // namespace
