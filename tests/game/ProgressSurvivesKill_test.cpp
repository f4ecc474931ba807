// Progress bought, earned and chosen in one process is there after that process is killed.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

#include "../ChildWait.h"
#include "engine/loop/Engine.h"
#include "engine/store/SettingsStore.h"
#include "game/GameMng.h"

namespace {

namespace fs = std::filesystem;

// One process's use of the game over a given folder. The store is installed before the engine
// exists because the manager reads its records through it on the first step.
struct Session {
    std::unique_ptr<engine::SettingsStore> store;
    std::unique_ptr<engine::Engine> engine;
    GameMng* manager = nullptr;

    explicit Session(const fs::path& folder) : store(engine::SettingsStore::open(folder)) {
        engine::SettingsStore::install(store.get());
        engine = std::make_unique<engine::Engine>();
        manager = &engine->scene().createObject("game").addComponent<GameMng>();
        engine->step();  // the records load on the first frame
    }
    // The engine goes first, while the store is still installed, and the store itself is destroyed
    // last, after it has been uninstalled.
    ~Session() {
        engine.reset();
        engine::SettingsStore::install(nullptr);
    }
};

TEST(ProgressSurvivesKill, WalletHatsAndCharacterAreThereAfterSigkill) {
    const fs::path folder = fs::temp_directory_path() / ("runner-progress-" + std::to_string(::getpid()));
    // Process ids are reused, so a folder left by an earlier run could have the same name.
    fs::remove_all(folder);

    // Forked before this process opens a session, so the child shares no open store or engine with
    // it.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Session session(folder);
        GameMng& m = *session.manager;
        m.collect("coin", 120, true);     // earned
        m.collect("gem", 7, false);
        m.collect("coin", -100, true);    // paid for the hat below
        m.unlockHat(3);                   // bought and worn
        m.selectPlayer(2);                // chosen
        m.setTutorial("done");
        m.collect("coin", 0, true);       // the end screen's save
        std::raise(SIGKILL);              // no clean shutdown
    }
    // The wait has a limit, so a child that hangs fails the test instead of blocking it.
    const std::optional<int> ended = child_wait::waitBounded(child, child_wait::kChildLimit);
    ASSERT_TRUE(ended) << "the child did not end";
    // Death by this very signal shows that the child got through every step above; an earlier
    // crash or exit would end differently.
    ASSERT_TRUE(WIFSIGNALED(*ended) && WTERMSIG(*ended) == SIGKILL);

    Session restarted(folder);
    const GameMng& m = *restarted.manager;
    // 120 earned less 100 paid.
    EXPECT_EQ(m.getItem("coin"), 20);
    EXPECT_EQ(m.getItem("gem"), 7);
    EXPECT_TRUE(m.isHat(3));
    EXPECT_EQ(m.getUsingHat(), 3);
    EXPECT_TRUE(m.isPlayer(2));
    EXPECT_EQ(m.getUsingPlayer(), 2);
    EXPECT_EQ(m.getTutorial(), "done");
    fs::remove_all(folder);
}

}  // namespace
