/*
 * Drives a GameMng through activation, its first frame and published game states, and checks the
 * results through its getters. The fixture creates the manager's object inactive, so a test
 * chooses the moment of activation and then advances time with frames(). A listener on the same
 * Eventon<GameState> channel records what is published, which separates the states the manager
 * announces from those it merely takes on.
 */
#include "game/GameMng.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/Eventon.h"
#include "core/Singleton.h"
#include "engine/loop/Engine.h"

namespace {

struct StateListener {
    std::vector<GameState> seen;
    void on(GameState s) { seen.push_back(s); }
};

struct GameMngFixture : ::testing::Test {
    // Declaration order matters: the references below are initialised from engine and
    // managerObject, so engine comes before them and manager last.
    StateListener listener;
    engine::Engine engine;
    engine::GameObject& managerObject = engine.scene().createObject("game", nullptr, false);
    engine::GameObject& uiRoot = engine.scene().createObject("ui");
    GameMng& manager = managerObject.addComponent<GameMng>();

    GameMngFixture() {
        Eventon<GameState>::subscribe(Eventon<GameState>::Delegate::of<&StateListener::on>(&listener));
        manager.elements.emplace_back(uiRoot);
    }
    ~GameMngFixture() override {
        // The channel is reached through static calls and would keep pointing at the listener
        // after the fixture is gone.
        Eventon<GameState>::unsubscribe(Eventon<GameState>::Delegate::of<&StateListener::on>(&listener));
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.step();
    }
};

TEST_F(GameMngFixture, ActivationFixesTheFrameRateAndActivatesElementsAfterAFifthOfASecond) {
    // Starting from 30 makes the 60 read below proof that activation set it.
    engine.time().setTargetFrameRate(30);
    managerObject.setActive(true);
    EXPECT_EQ(engine.time().targetFrameRate(), 60);
    EXPECT_FALSE(uiRoot.activeSelf()) << "elements are held inactive on activation";

    // At 60 frames a second 11 frames are about 0.183 s, just short of the delay.
    frames(11);
    EXPECT_FALSE(uiRoot.activeSelf());
    frames(1);  // 12 frames = 0.2 s
    EXPECT_TRUE(uiRoot.activeSelf());
}

TEST_F(GameMngFixture, RecordsAreThoseOfAFirstLaunchFromTheFirstFrame) {
    managerObject.setActive(true);
    EXPECT_FALSE(manager.getGameData());
    frames(1);
    ASSERT_TRUE(manager.getGameData());
    EXPECT_EQ(manager.getGameData()->tutorial, "jump");
    EXPECT_EQ(manager.getGameData()->players, std::vector<std::int32_t>{0});
    ASSERT_TRUE(manager.getHatData());
    EXPECT_EQ(manager.getHatData()->equips, std::vector<std::int32_t>{0});
    EXPECT_EQ(manager.getGameState(), GameState::none);
}

TEST_F(GameMngFixture, DeactivatedBeforeTheDelayKeepsElementsInactive) {
    managerObject.setActive(true);
    frames(5);
    managerObject.setActive(false);
    frames(30);
    EXPECT_FALSE(uiRoot.activeSelf()) << "the delayed activation ends with its object";
}

TEST_F(GameMngFixture, StateTableFollowsThePublishedStatesAndIntroIsNeverPublished) {
    managerObject.setActive(true);
    frames(1);
    const struct {
        const char* step;
        void (*act)(GameMng&);
        GameState expected;
    } table[] = {
        {"startGame", [](GameMng& m) { m.startGame(); }, GameState::intro},
        {"play published", [](GameMng&) { Eventon<GameState>::Trigger(GameState::play); }, GameState::play},
        {"reset published", [](GameMng&) { Eventon<GameState>::Trigger(GameState::reset); }, GameState::none},
        {"restart", [](GameMng& m) { m.startGame(); }, GameState::intro},
    };
    // Rows share one manager and build on each other: the restart row needs the none left by the
    // reset row.
    for (const auto& row : table) {
        row.act(manager);
        EXPECT_EQ(manager.getGameState(), row.expected) << row.step;
    }
    // The manager entered intro twice, yet the listener saw neither.
    EXPECT_EQ(listener.seen, (std::vector<GameState>{GameState::play, GameState::reset}));
}

TEST_F(GameMngFixture, AnInactiveManagerHearsNoStates) {
    managerObject.setActive(true);
    frames(1);
    managerObject.setActive(false);
    Eventon<GameState>::Trigger(GameState::play);
    EXPECT_EQ(manager.getGameState(), GameState::none);
}

TEST_F(GameMngFixture, ReachedThroughItsSingleton) {
    EXPECT_EQ(Singleton<GameMng>::Ins(), nullptr);
    managerObject.setActive(true);
    EXPECT_EQ(Singleton<GameMng>::Ins(), &manager);
}

}  // namespace
