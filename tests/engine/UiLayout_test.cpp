/*
 * Checks the arithmetic that turns anchors, pivots, sizes and scales into rectangles, first on
 * plain values and then on objects in a scene. `placeRect` turns a layout and its parent's
 * placement into a new placement, whose `local` and `space` are handed on to place children.
 * `UiScreen` supplies the root canvas and converts between it and the window. Canvas rectangles
 * have their origin at the bottom left with y upwards, window rectangles at the top left with y
 * downwards, so conversions flip y.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiScreen.h"
#include "engine/ui/UiTree.h"

using namespace engine;
using namespace engine::ui;
using namespace ui_test;

namespace {

// Compares side by side within a thousandth, since scaled layouts do not come out as exact floats.
// Callers looping over a table set a trace, so that a failure names its case.
void expectRect(const UiRect& got, const UiRect& want) {
    EXPECT_NEAR(got.x, want.x, 1e-3f);
    EXPECT_NEAR(got.y, want.y, 1e-3f);
    EXPECT_NEAR(got.w, want.w, 1e-3f);
    EXPECT_NEAR(got.h, want.h, 1e-3f);
}

struct PlaceCase {
    const char* name;
    // In the tables a layout reads: lower anchor, upper anchor, pivot, size added to the span
    // between the anchors, offset of the pivot, scale.
    RectLayout layout;
    UiRect want;  // on the canvas
};

// Size is the anchor span plus the size entry, and the pivot point sits at the same fraction of
// that span, moved by the offset. For the split anchors the span is 480..1440, so the width is 960
// + 0. Pivot x 0 takes the left end, 480 + 10 = 490. Scale then works about the pivot: 1.25 makes
// 200 x 100 into 250 x 125 around (960, 540), hence 835 and 477.5.
TEST(UiLayout, AnchorsPivotAndOffsetsPlaceARectInItsParent) {
    const UiRect parent{0, 0, 1920, 1080};
    const PlaceCase cases[] = {
        {"centred box", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {0, 0}, {1, 1}}, {860, 490, 200, 100}},
        {"centred box moved", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {50, -40}, {1, 1}}, {910, 450, 200, 100}},
        {"top-right corner, pivot top-right", {{1, 1}, {1, 1}, {1, 1}, {120, 120}, {-20, -20}, {1, 1}}, {1780, 940, 120, 120}},
        {"bottom-left corner, pivot bottom-left", {{0, 0}, {0, 0}, {0, 0}, {300, 80}, {10, 10}, {1, 1}}, {10, 10, 300, 80}},
        {"stretched with a 40 inset", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-80, -80}, {0, 0}, {1, 1}}, {40, 40, 1840, 1000}},
        {"top bar, stretched across", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 150}, {0, 0}, {1, 1}}, {0, 930, 1920, 150}},
        {"split anchors, pivot shifts the anchor point", {{0.25f, 0.5f}, {0.75f, 0.5f}, {0, 0.5f}, {0, 100}, {10, 0}, {1, 1}}, {490, 490, 960, 100}},
        {"scaled 1.25 about the centre", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {0, 0}, {1.25f, 1.25f}}, {835, 477.5f, 250, 125}},
        {"scaled 2 about the bottom-left pivot", {{0, 0}, {0, 0}, {0, 0}, {100, 50}, {100, 100}, {2, 2}}, {100, 100, 200, 100}},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // With a default space the parent's own units are canvas units, so the results can be read
        // straight from the table.
        expectRect(placeRect(c.layout, parent, {}).canvasRect(), c.want);
    }
}

TEST(UiLayout, NestedRectsFollowTheirParentsScaleAndPlace) {
    const UiRect screen{0, 0, 1920, 1080};
    // A 800 x 600 panel at the centre, scaled 1.5 about its centre.
    const UiPlacement panel = placeRect({{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {800, 600}, {0, 0}, {1.5f, 1.5f}}, screen, {});
    // 800 x 600 times 1.5 is 1200 x 900; centred on (960, 540) it starts at 360 and 90.
    expectRect(panel.canvasRect(), {360, 90, 1200, 900});
    // Its top-right 100 x 100 corner button, 10 units in.
    const UiPlacement button = placeRect({{1, 1}, {1, 1}, {1, 1}, {100, 100}, {-10, -10}, {1, 1}}, panel.local, panel.space);
    // The panel's top-right corner is at (1560, 990). Taking off the margin of 15 and the scaled
    // size of 150 gives (1395, 825).
    expectRect(button.canvasRect(), {1395, 825, 150, 150});  // the 10-unit margin scales to 15
    // A label filling the button's lower half.
    const UiPlacement label = placeRect({{0, 0}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {1, 1}}, button.local, button.space);
    // The scale reaches the grandchild through `button.space`: half of 100 units is 50, drawn as
    // 75.
    expectRect(label.canvasRect(), {1395, 825, 150, 75});
}

struct ScreenCase {
    const char* name;
    Vec2 window;
    UiRect canvas;      // the canvas's own rectangle in design units
    RectF centreBox;    // a 192 x 108 box at the design centre, in window pixels
    RectF cornerBox;    // a 100 x 100 box in the top-right corner, in window pixels
};

// One design unit is the window height divided by 1080, in both directions. The canvas keeps its
// height of 1080 and takes its width from the window, so 2400 x 1080 gives 2400 units and 1280 x
// 720 gives 1280 / (720 / 1080) = 1920. Centre anchors follow the middle of that width: 2400 / 2 -
// 96 = 1104.
TEST(UiLayout, TheDesignScreenIsFittedByHeightAndCentred) {
    const ScreenCase cases[] = {
        {"design size", {1920, 1080}, {0, 0, 1920, 1080}, {864, 486, 192, 108}, {1820, 0, 100, 100}},
        {"960 x 540", {960, 540}, {0, 0, 1920, 1080}, {432, 243, 96, 54}, {910, 0, 50, 50}},
        {"1280 x 720", {1280, 720}, {0, 0, 1920, 1080}, {576, 324, 128, 72}, {1280 - 66.6667f, 0, 66.6667f, 66.6667f}},
        {"20:9 phone: wider, edges follow the window", {2400, 1080}, {0, 0, 2400, 1080}, {1104, 486, 192, 108}, {2300, 0, 100, 100}},
        {"4:3: narrower, centre stays centred", {1440, 1080}, {0, 0, 1440, 1080}, {624, 486, 192, 108}, {1340, 0, 100, 100}},
    };
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(c.name);
        UiScreen screen(c.window);
        expectRect(screen.canvasRect(), c.canvas);
        const UiPlacement root = canvasPlacement(screen);
        const UiPlacement centre = placeRect({{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {192, 108}, {}, {1, 1}}, root.local, root.space);
        // Anchors and pivot at {1, 1} are the top right in canvas terms, so the window rectangle
        // must start at y 0.
        const UiPlacement corner = placeRect({{1, 1}, {1, 1}, {1, 1}, {100, 100}, {}, {1, 1}}, root.local, root.space);
        const RectF a = screen.toWindow(centre.canvasRect());
        const RectF b = screen.toWindow(corner.canvasRect());
        EXPECT_NEAR(a.x, c.centreBox.x, 1e-2f);
        EXPECT_NEAR(a.y, c.centreBox.y, 1e-2f);
        EXPECT_NEAR(a.w, c.centreBox.w, 1e-2f);
        EXPECT_NEAR(a.h, c.centreBox.h, 1e-2f);
        EXPECT_NEAR(b.x, c.cornerBox.x, 1e-2f);
        EXPECT_NEAR(b.y, c.cornerBox.y, 1e-2f);
        EXPECT_NEAR(b.w, c.cornerBox.w, 1e-2f);
        // Touches come back to the same design point.
        const Vec2 back = screen.fromWindow(screen.toWindow(Vec2{300, 200}));
        EXPECT_NEAR(back.x, 300.0f, 1e-3f);
        EXPECT_NEAR(back.y, 200.0f, 1e-3f);
    }
}

TEST(UiLayout, SafeAreaAnchorsFitInsideANotch) {
    UiScreen screen({2400, 1080});
    // A notch of 120 pixels on the left and a 40-pixel bar at the top.
    screen.setSafeArea(RectF{120, 40, 2280, 1040});
    // At this window size a unit is a pixel. The 40 pixels at the top shorten the height to 1040
    // but leave the bottom at 0, because canvas y counts from the bottom.
    expectRect(screen.safeCanvasRect(), {120, 0, 2280, 1040});
    const RectF fromBottom = screen.safeAreaFromBottomLeft();
    // 1080 - 40 - 1040 = 0: the distance from the bottom is what remains below the area.
    EXPECT_FLOAT_EQ(fromBottom.y, 0.0f);
    EXPECT_FLOAT_EQ(fromBottom.h, 1040.0f);
    // A safe area larger than the window is cut to it.
    screen.setSafeArea(RectF{-50, -50, 5000, 5000});
    expectRect(screen.safeCanvasRect(), screen.canvasRect());
}

class UiLayoutTree : public UiFixture {};

TEST_F(UiLayoutTree, ElementsAnchoredToTheSafeAreaStayOutOfTheNotch) {
    ui.setSafeArea(RectF{60, 0, 900, 520});  // window pixels: 60 on the left, 20 at the bottom cut off
    GameObject& root = makeCanvas(1);
    GameObject& inside = makeBox(root, "pause", {100, 100});
    auto& rect = *inside.getComponent<RectTransform>();
    rect.setAnchors({0, 0}, {0, 0});
    rect.setPivot({0, 0});
    rect.setAnchoredPosition({0, 0});
    // From here the anchors refer to the safe area instead of the parent's rectangle, so {0, 0}
    // means its bottom-left corner. In design units that is 60 x 2 = 120 across and 20 x 2 = 40
    // up.
    rect.setAnchorToSafeArea(true);
    GameObject& plain = makeBox(root, "plain", {100, 100});
    plain.getComponent<RectTransform>()->setAnchors({0, 0}, {0, 0});
    plain.getComponent<RectTransform>()->setPivot({0, 0});
    plain.getComponent<RectTransform>()->setAnchoredPosition({0, 0});

    expectRect(*ui.rectOf(inside), {120, 40, 100, 100});
    expectRect(*ui.rectOf(plain), {0, 0, 100, 100});
    // Under a scaled parent the safe area is still where it is on the screen.
    GameObject& panel = makeBox(root, "panel", {1920, 1080});
    // The panel now reaches from -960 to 2880 across, so the safe area has to be brought into its
    // doubled space before the child is anchored. The child's place stays at (120, 40), but its 50
    // units are drawn as 100.
    panel.transform().setLocalScale({2, 2, 1});
    GameObject& child = makeBox(panel, "child", {50, 50});
    child.getComponent<RectTransform>()->setAnchors({0, 0}, {0, 0});
    child.getComponent<RectTransform>()->setPivot({0, 0});
    child.getComponent<RectTransform>()->setAnchorToSafeArea(true);
    expectRect(*ui.rectOf(child), {120, 40, 100, 100});
    // Not under a canvas: no rectangle.
    GameObject& loose = engine.scene().createObject("loose");
    // `rectOf` returns an empty optional here, so it may be dereferenced only for objects under a
    // canvas.
    EXPECT_FALSE(ui.rectOf(loose));
}

}  // namespace
