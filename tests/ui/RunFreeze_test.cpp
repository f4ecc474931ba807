// Who stands still for which screen: every screen (and the run's own pauses) against every
// mover, through the real screens, in one table.

#include <string>

#include "RunScreenFixture.h"
#include "game/GameMng.h"
#include "game/MrDeadline.h"
#include "game/Parallax.h"
#include "game/ThemeParallax.h"
#include "ui/UIEnd.h"
#include "ui/UIPause.h"
#include "ui/UIPlay.h"
#include "ui/screens/UITutorial.h"

namespace {

using run_screen_test::RunScreenFixture;

/// What each mover did over a few frames.
struct Moved {
    bool runner;      // went forward
    bool chase;       // the chaser spent stay-close time
    bool chaserStep;  // the chaser stepped
    bool background;  // a drifting layer drifted
    bool theme;       // a theme layer scrolled
    bool jump;        // a Space press made a jump

    friend bool operator==(const Moved&, const Moved&) = default;
};

std::ostream& operator<<(std::ostream& out, const Moved& m) {
    return out << "{runner " << m.runner << ", chase " << m.chase << ", chaser step " << m.chaserStep
               << ", background " << m.background << ", theme " << m.theme << ", jump " << m.jump << "}";
}

struct FreezeFixture : RunScreenFixture {
    Parallax* drift = nullptr;
    engine::Transform* themeLayer = nullptr;

    FreezeFixture() { layouts.insert(layouts.end(), {"ui/UITutorial", "ui/UIIntro"}); }

    /// The run with the HUD open, a drifting layer and a theme layer, the intro state on.
    void openWithMovers() {
        openRun();
        engine::GameObject& drifting = engine.scene().createObject("drifting");
        drift = &drifting.addComponent<Parallax>();
        drift->speed = 0.05f;
        engine::GameObject& backdrop = engine.scene().createObject("backdrop");
        themeLayer = &engine.scene().createObject("layer", &backdrop.transform()).transform();
        backdrop.addComponent<ThemeParallax>().layers = {ThemeLayer{themeLayer, 0.05f}};
        UIPlay::show();
        engine.step();
    }
    void play() {
        Eventon<GameState>::Trigger(GameState::play);
        engine.step();
    }

    Moved watch() {
        const MrDeadline* const chaser = Singleton<MrDeadline>::Ins();
        const float runnerX = runner()->transform().position().x;
        const float chaseLeft = chaser->getCurrentChaseDuration();
        const float chaserX = chaser->transform().position().x;
        const float driftX = drift->transform().localPosition().x;
        const float themeX = themeLayer->localPosition().x;
        const int jumps = runner()->getJump();
        frames(3);
        Moved moved{runner()->transform().position().x != runnerX, chaser->getCurrentChaseDuration() != chaseLeft,
                    chaser->transform().position().x != chaserX, drift->transform().localPosition().x != driftX,
                    themeLayer->localPosition().x != themeX, false};
        key("Space", true);
        key("Space", false);
        moved.jump = runner()->getJump() != jumps;
        return moved;
    }
};

struct Case {
    const char* held;
    void (*hold)(FreezeFixture&);
    Moved moved;
};

const Case kCases[] = {
    {"nothing", [](FreezeFixture& f) { f.play(); }, {true, true, true, true, true, true}},
    // The intro state stands for the intro dialog; the chaser and the layers wait for play.
    {"intro", [](FreezeFixture&) {}, {false, false, false, false, false, true}},
    {"stuck",
     [](FreezeFixture& f) {
         f.play();
         // Far ahead, the course grows a piece a frame until the combo is used up.
         const engine::Vec3 at = f.runner()->transform().position();
         f.runner()->transform().setPosition({at.x + 1000.0f, at.y, 0.0f});
         for (int i = 0; i < 12 && !f.manager->IsStuck(); ++i) f.engine.step();
         ASSERT_TRUE(f.manager->IsStuck());
     },
     {false, false, false, false, false, false}},
    // A hint stops the chaser's step, not its chase.
    {"tutorial",
     [](FreezeFixture& f) {
         f.play();
         UITutorial::show();
         ASSERT_NE(UITutorial::Instance(), nullptr);
     },
     {false, true, false, false, false, true}},
    // The HUD takes no jump during the pause: a press would jump on resume.
    {"pause",
     [](FreezeFixture& f) {
         f.play();
         UIPause::show();
         ASSERT_NE(UIPause::Instance(), nullptr);
     },
     {false, false, false, false, false, false}},
    // The end opens after a death; of the movers it stops the chaser and the theme.
    {"end",
     [](FreezeFixture& f) {
         f.play();
         UIEnd::show();
         ASSERT_NE(UIEnd::Instance(), nullptr);
     },
     {true, false, false, true, false, true}},
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.held; }

struct EveryScreen : FreezeFixture, ::testing::WithParamInterface<Case> {};

TEST_P(EveryScreen, StopsExactlyItsMovers) {
    const Case& c = GetParam();
    openWithMovers();
    c.hold(*this);
    if (HasFatalFailure()) return;
    EXPECT_EQ(watch(), c.moved);
}

INSTANTIATE_TEST_SUITE_P(RunFreeze, EveryScreen, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.held); });

}  // namespace
