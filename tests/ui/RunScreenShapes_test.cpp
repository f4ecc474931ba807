// The run's screens at every window shape from 4:3 to 19.5:9: a tutorial hint leaves the HUD's
// panels and the rush button in sight with its text on its banner, and the pause counts down in
// the intro's numerals at the intro's place; the intro's doors keep clear of its logo and its
// characters. With RUNNER_PICTURES=DIR each frame is kept there as a picture to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../meta/MetaScreenFixture.h"
#include "engine/ui/Text.h"
#include "game/CameraLead.h"
#include "game/Cfg.h"
#include "ui/UIIntro.h"
#include "ui/UIPause.h"
#include "ui/UIPlay.h"
#include "ui/screens/UITutorial.h"

namespace {

using meta_screen_test::MetaScreenFixture;
using meta_screen_test::Size;

/// Space kept between a hint's banner and the HUD's panels, in design units.
constexpr float kGap = 20.0f;
/// The rush hint sits at most this far from the rush button, in design units.
constexpr float kNearButton = 80.0f;
/// Half the runner's widest picture, in world units (its pictures are 1.1 units wide).
constexpr float kRunnerHalfWidth = 0.55f;

// Holds nothing itself: each test builds its own world from the window size it gets as parameter.
class RunScreenShapes : public ::testing::TestWithParam<Size> {};

/// The descendant of `root` at `path`, names joined by "/".
const engine::GameObject* descendant(const engine::GameObject& root, const std::string& path) {
    const engine::GameObject* object = &root;
    // Takes one name per pass. For "safe/pause" the first pass reads 0 to 4 and the second 5 to
    // 10; start then becomes 11, past the size, and the loop ends. After the last "/" find returns
    // npos, which min cuts to the path's length. A missing child ends the walk with null.
    for (std::size_t start = 0; object && start <= path.size();) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        object = object->findChild(path.substr(start, end - start));
        start = end + 1;
    }
    return object;
}

/// The window rectangle of the descendant `path` of `root`.
engine::RectF windowRect(const MetaScreenFixture& world, const engine::GameObject& root, const char* path) {
    // A missing object or rectangle fails the test but returns an empty rectangle, so the caller's
    // other checks still run. The fatal ASSERT macros would not compile in a function that returns
    // a value.
    const engine::GameObject* const object = descendant(root, path);
    EXPECT_NE(object, nullptr) << path;
    if (!object) return {};
    const auto rect = world.ui.rectOf(*object);
    EXPECT_TRUE(rect.has_value()) << path;
    return rect ? world.ui.screen().toWindow(*rect) : engine::RectF{};
}

// A gap along one axis is enough, and a gap of exactly the asked size counts. With a gap of 20, a
// box from 0 to 100 is apart from one starting at 120; one starting at 119 must be clear of it
// vertically.
bool apart(const engine::RectF& a, const engine::RectF& b, float gap) {
    return a.x + a.w + gap <= b.x || b.x + b.w + gap <= a.x || a.y + a.h + gap <= b.y || b.y + b.h + gap <= a.y;
}

using layout_check::describe;

/// Within by a pixel's slack.
bool inside(const engine::RectF& inner, const engine::RectF& outer) { return layout_check::within(inner, outer, 1.0f); }

TEST_P(RunScreenShapes, EachHintLeavesTheHudInSightWithItsTextOnItsBanner) {
    MetaScreenFixture world(GetParam());
    UIPlay::show();
    world.step(2);
    ASSERT_NE(UIPlay::Instance(), nullptr);
    const engine::GameObject& hud = UIPlay::Instance()->gameObject();
    struct Part {
        const char* name;
        engine::RectF rect;
    };
    const Part parts[] = {{"pause", windowRect(world, hud, "safe/pause")},
                          {"metres", windowRect(world, hud, "safe/meter")},
                          {"score", windowRect(world, hud, "safe/score")},
                          {"rush button", windowRect(world, hud, "safe/rush/glow")}};
    const float gap = kGap * world.ui.screen().pixelScale();
    for (const char* hint : {"jump", "rush", "hold"}) {
        SCOPED_TRACE(hint);
        UITutorial::show();
        ASSERT_NE(UITutorial::Instance(), nullptr);
        UITutorial::Instance()->enablePanel(hint);
        world.picture(std::string("hint-") + hint);
        const engine::GameObject& tutorial = UITutorial::Instance()->gameObject();
        const engine::RectF banner = windowRect(world, tutorial, hint);
        for (const Part& part : parts)
            EXPECT_TRUE(apart(banner, part.rect, gap)) << "the banner " << describe(banner) << " crowds the "
                                                       << part.name << " " << describe(part.rect);
        // The camera leads the runner by a fixed distance and shows 10.8 units of height: the
        // runner stays in one column of the window, at any height while it jumps and glides.
        const float perUnit = static_cast<float>(GetParam().height) / 10.8f;
        const float runnerX = static_cast<float>(GetParam().width) / 2.0f - Cfg::cameraPosition.x * perUnit;
        const engine::RectF runner{runnerX - kRunnerHalfWidth * perUnit, 0.0f, 2.0f * kRunnerHalfWidth * perUnit,
                                   static_cast<float>(GetParam().height)};
        EXPECT_TRUE(apart(banner, runner, 0.0f)) << "the banner " << describe(banner) << " covers the runner's column "
                                                 << describe(runner);
        if (std::string(hint) == "rush") {
            const engine::RectF button = parts[3].rect;
            const float across = std::max({button.x - (banner.x + banner.w), banner.x - (button.x + button.w), 0.0f});
            const float down = std::max({button.y - (banner.y + banner.h), banner.y - (button.y + button.h), 0.0f});
            EXPECT_LE(std::max(across, down), kNearButton * world.ui.screen().pixelScale())
                << "the rush hint " << describe(banner) << " sits far from its button " << describe(button);
        }
        int texts = 0;
        for (const engine::ui::Text* text : world.engine->scene().findAll<engine::ui::Text>()) {
            if (text->text().empty() || !text->gameObject().activeInHierarchy()) continue;
            if (text->gameObject().parent() != tutorial.findChild(hint)) continue;
            ++texts;
            // Each line is authored whole: nothing is broken where the author did not break it.
            EXPECT_FALSE(text->style().wrap) << text->text();
            const engine::RectF drawn = text->drawnRect();
            EXPECT_TRUE(inside(drawn, banner)) << text->text() << " drawn at " << describe(drawn)
                                               << " leaves the banner " << describe(banner);
            EXPECT_TRUE(inside(drawn, windowRect(world, *tutorial.findChild(hint), "text")))
                << text->text() << " overflows its box";
        }
        EXPECT_EQ(texts, 1);
        UITutorial::hide();
        world.step(2);
    }
}

TEST_P(RunScreenShapes, ThePauseCountsDownInTheIntrosNumeralsAtTheIntrosPlace) {
    MetaScreenFixture world(GetParam());
    // A notch at the left: panels move into the safe area, the count stays where the intro's is.
    const float notch = 0.05f * static_cast<float>(GetParam().width);
    world.ui.setSafeArea(engine::RectF{notch, 0.0f, static_cast<float>(GetParam().width) - notch,
                                       static_cast<float>(GetParam().height)});
    UIIntro::show();
    world.step(2);
    ASSERT_NE(UIIntro::Instance(), nullptr);
    UIIntro::Instance()->btnStart->click();
    world.picture("intro-count");
    const engine::ui::Text& introNumber = *UIIntro::Instance()->txtDelay;
    ASSERT_EQ(introNumber.text(), "3");
    // The style and the rectangle are copied because the intro is closed before the pause opens,
    // and introNumber must not be used after that.
    const engine::ui::TextStyle introStyle = introNumber.style();
    const engine::RectF introDrawn = introNumber.drawnRect();
    UIIntro::Close();
    world.step(2);

    UIPlay::show();
    UIPause::show();
    world.step(2);
    ASSERT_NE(UIPause::Instance(), nullptr);
    world.picture("pause");
    world.expectTextsInside(UIPause::Instance()->gameObject(), "pause");
    world.expectButtonsInside(UIPause::Instance()->gameObject(), "pause");
    // Closing the pause starts its countdown and does not remove the dialog at once, so Instance()
    // is still used below.
    UIPause::Instance()->btnClose->click();
    world.picture("pause-count");
    const engine::ui::Text& pauseNumber = *UIPause::Instance()->txtDelay;
    ASSERT_EQ(pauseNumber.text(), "3");
    EXPECT_EQ(pauseNumber.style(), introStyle) << "the pause's numerals differ from the intro's";
    const engine::RectF pauseDrawn = pauseNumber.drawnRect();
    EXPECT_NEAR(pauseDrawn.x, introDrawn.x, 1.0f);
    EXPECT_NEAR(pauseDrawn.y, introDrawn.y, 1.0f);
    EXPECT_NEAR(pauseDrawn.w, introDrawn.w, 1.0f);
    EXPECT_NEAR(pauseDrawn.h, introDrawn.h, 1.0f);
    EXPECT_FALSE(UIPause::Instance()->container->activeInHierarchy()) << "the buttons hide behind the count";
    // Enough steps for the count to go from 3 to 2.
    world.step(62);
    world.picture("pause-count-2");
    EXPECT_EQ(pauseNumber.text(), "2");
}

TEST_P(RunScreenShapes, TheIntrosSixDoorsStayInsideApartAndClearOfTheLogoAndTheCharacters) {
    MetaScreenFixture world(GetParam());
    UIIntro::show();
    world.step(2);
    ASSERT_NE(UIIntro::Instance(), nullptr);
    const engine::GameObject& intro = UIIntro::Instance()->gameObject();
    world.picture("intro-doors");
    const float gap = kGap * world.ui.screen().pixelScale();
    // The logo keeps its shape inside its box: the part it draws is what must stay clear.
    const engine::RectF logoBox = windowRect(world, intro, "container/logo");
    constexpr float kLogoAspect = 1000.0f / 360.0f;
    const float logoWidth = std::min(logoBox.w, logoBox.h * kLogoAspect);
    const engine::RectF logo{logoBox.x + (logoBox.w - logoWidth) / 2.0f, logoBox.y, logoWidth, logoBox.h};
    // Behind the intro the chaser stands on the ground 4 to 5 units behind the runner (its two
    // placements), its picture 1.8 units wide and 3 tall above its feet; the camera leads the
    // runner (2.5 units where the screen is wide enough) and shows 10.8 of height.
    const float perUnit = static_cast<float>(GetParam().height) / 10.8f;
    const float middle = static_cast<float>(GetParam().width) / 2.0f;
    const float groundFromTop = static_cast<float>(GetParam().height) / 2.0f + 3.5f * perUnit;
    const float lead = cameraLeadFor({static_cast<float>(GetParam().width), static_cast<float>(GetParam().height)});
    const engine::RectF chaser{middle - (lead + 5.0f + 0.9f) * perUnit, groundFromTop - 3.0f * perUnit,
                               (1.0f + 1.8f) * perUnit, 3.0f * perUnit};
    EXPECT_GE(chaser.x, 0.0f) << "the chaser is cut by the left edge: " << describe(chaser);
    const std::vector<const char*> doors{"container/setting", "container/mission", "container/sevenDay",
                                         "container/shop",    "container/spin",    "container/board"};
    const engine::RectF window{0.0f, 0.0f, static_cast<float>(GetParam().width), static_cast<float>(GetParam().height)};
    for (std::size_t i = 0; i < doors.size(); ++i) {
        const engine::RectF rect = windowRect(world, intro, doors[i]);
        EXPECT_TRUE(layout_check::within(rect, window, 0.0f)) << doors[i] << " " << describe(rect) << " leaves the window";
        for (std::size_t j = i + 1; j < doors.size(); ++j) {
            const engine::RectF other = windowRect(world, intro, doors[j]);
            EXPECT_TRUE(apart(rect, other, gap)) << doors[i] << " " << describe(rect) << " crowds " << doors[j] << " "
                                                 << describe(other);
        }
        for (const char* panel : {"container/records", "container/startButton"}) {
            const engine::RectF kept = windowRect(world, intro, panel);
            EXPECT_TRUE(apart(rect, kept, gap)) << doors[i] << " " << describe(rect) << " crowds " << panel << " "
                                                << describe(kept);
        }
    }
    for (const char* door : {"container/setting", "container/mission", "container/sevenDay", "container/shop",
                             "container/spin", "container/board", "container/mission/questDone"}) {
        const engine::RectF rect = windowRect(world, intro, door);
        EXPECT_TRUE(apart(rect, chaser, gap)) << door << " " << describe(rect) << " covers the chaser "
                                              << describe(chaser);
        EXPECT_TRUE(apart(rect, logo, gap)) << door << " " << describe(rect) << " touches the logo " << describe(logo);
        for (const char* character : {"container/characters/lan", "container/characters/khoa"}) {
            const engine::RectF portrait = windowRect(world, intro, character);
            EXPECT_TRUE(apart(rect, portrait, gap)) << door << " " << describe(rect) << " crowds " << character << " "
                                                    << describe(portrait);
        }
    }
}

// A tap that just misses a door (within the margin round it) starts nothing; one farther out,
// towards the middle of the screen, starts the count-down.
TEST_P(RunScreenShapes, ATapBesideADoorDoesNotStartTheRun) {
    MetaScreenFixture world(GetParam());
    const float margin = UIIntro::kDoorMargin;
    EXPECT_EQ(margin, 16.0f);
    struct Door {
        const char* path;
        engine::Vec2 towardsMiddle;  ///< the side facing the middle of the screen
    };
    for (const Door& door : {Door{"container/setting", {-1, 0}}, Door{"container/mission", {1, 0}},
                             Door{"container/sevenDay", {1, 0}}, Door{"container/shop", {1, 0}},
                             Door{"container/spin", {-1, 0}}, Door{"container/board", {-1, 0}}}) {
        SCOPED_TRACE(door.path);
        const auto tap = [&](engine::Vec2 canvas) {
            world.input.injectTouchDown(0, world.ui.screen().toWindow(canvas));
            world.step();
            world.input.injectTouchUp(0);
            world.step();
        };
        UIIntro::show();
        world.step(2);
        UIIntro* const intro = UIIntro::Instance();
        ASSERT_NE(intro, nullptr);
        const engine::GameObject* const object = descendant(intro->gameObject(), door.path);
        ASSERT_NE(object, nullptr);
        const engine::ui::UiRect r = *world.ui.rectOf(*object);
        const engine::Vec2 centre = r.centre();
        // Just outside each edge, inside the margin.
        const float in = margin - 4.0f;
        for (const engine::Vec2 beside : {engine::Vec2{r.x - in, centre.y}, engine::Vec2{r.x + r.w + in, centre.y},
                                          engine::Vec2{centre.x, r.y - in}, engine::Vec2{centre.x, r.y + r.h + in}}) {
            tap(beside);
            ASSERT_NE(UIIntro::Instance(), nullptr);
            EXPECT_TRUE(intro->container->activeSelf()) << "a tap at (" << beside.x << ", " << beside.y << ") beside "
                                                        << describe(world.ui.screen().toWindow(r)) << " started the run";
            EXPECT_EQ(intro->txtDelay->text(), "");
        }
        const float out = margin + 8.0f;
        const engine::Vec2 farther{door.towardsMiddle.x > 0 ? r.x + r.w + out : r.x - out, centre.y};
        tap(farther);
        EXPECT_FALSE(intro->container->activeSelf()) << "a tap clear of the door starts the count-down";
        EXPECT_EQ(intro->txtDelay->text(), "3");
        UIIntro::Close();
        world.step(2);
    }
}

// The first two sizes share the 16:9 shape at different scales; the others are 19.5:9 and 4:3. A
// size added here runs through all the tests above.
INSTANTIATE_TEST_SUITE_P(FourToThreeUpToNineteenAndAHalfToNine, RunScreenShapes,
                         ::testing::Values(Size{1920, 1080}, Size{1280, 720}, Size{2340, 1080}, Size{1600, 1200}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores and must
                             // be unique, hence forms like "1920x1080".
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
