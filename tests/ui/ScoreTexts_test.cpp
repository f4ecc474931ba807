// The score on the screens: the HUD counts this run's coins and gems beside the metres; the
// end screen shows the run's metres and coins, the best distance, and a mark on a new best.
#include "RunScreenFixture.h"

#include <string>

#include "engine/ui/Text.h"
#include "game/Meter.h"

namespace {

using run_screen_test::RunScreenFixture;

constexpr int kSecond = 60;

/// The text drawn by the descendant `name` of `root` ("" when there is none).
std::string textOf(const engine::GameObject& root, const char* path, const char* name) {
    const engine::GameObject* const parent = root.findChild(path);
    const engine::GameObject* const object = parent ? parent->findChild(name) : nullptr;
    const engine::ui::Text* const text = object ? object->getComponent<engine::ui::Text>() : nullptr;
    return text ? text->text() : "";
}

bool markShown(const engine::GameObject& end) {
    const engine::GameObject* const best = end.findChild("best");
    const engine::GameObject* const mark = best ? best->findChild("new") : nullptr;
    return mark && mark->activeInHierarchy();
}

TEST_F(RunScreenFixture, TheHudCountsThisRunsCoinsAndGems) {
    startRun();
    const engine::GameObject& hud = UIPlay::Instance()->gameObject();
    EXPECT_EQ(textOf(hud, "score", "coins"), "0");
    for (int i = 0; i < 3; ++i) manager->collect("coin", 1, false);
    manager->collect("gem", 2, false);
    engine.step();
    EXPECT_EQ(textOf(hud, "score", "coins"), "3");
    EXPECT_EQ(textOf(hud, "score", "gems"), "2");
    EXPECT_EQ(manager->getItem("coin"), 3);
}

TEST_F(RunScreenFixture, TheEndShowsTheRunAndTheBestWithAMarkOnlyOnANewBest) {
    startRun();
    manager->collect("coin", 1, false);
    manager->collect("coin", 1, false);
    frames(300);  // 30 metres
    const int first = roundMeter(runner()->getMeter());
    ASSERT_GT(first, 20);
    runner()->setPlayerState(PlayerState::die);
    frames(4 * kSecond + 5);
    ASSERT_NE(UIEnd::Instance(), nullptr);
    const engine::GameObject& end = UIEnd::Instance()->gameObject();
    EXPECT_EQ(textOf(end, "stats", "meters"), std::to_string(first) + " mét");
    EXPECT_EQ(textOf(end, "stats", "coins"), "2");
    EXPECT_EQ(textOf(end, "best", "text"), "Kỷ lục: " + std::to_string(first) + " mét");
    EXPECT_TRUE(markShown(end)) << "the first run is a new best";

    // A shorter run: the best stays, no mark.
    UIEnd::Instance()->restartGame();
    engine.step();
    UIPlay::show();
    Eventon<GameState>::Trigger(GameState::play);
    frames(60);
    runner()->setPlayerState(PlayerState::die);
    frames(4 * kSecond + 5);
    ASSERT_NE(UIEnd::Instance(), nullptr);
    const engine::GameObject& again = UIEnd::Instance()->gameObject();
    EXPECT_NE(textOf(again, "stats", "meters"), std::to_string(first) + " mét");
    EXPECT_EQ(textOf(again, "stats", "coins"), "0");
    EXPECT_EQ(textOf(again, "best", "text"), "Kỷ lục: " + std::to_string(first) + " mét");
    EXPECT_FALSE(markShown(again));
}

}  // namespace
