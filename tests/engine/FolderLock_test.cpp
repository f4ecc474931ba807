// One process at a time holds a data folder; the system frees it when that process dies.
#include "engine/platform/FolderLock.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "../TempFolder.h"

namespace {

using engine::FolderLock;

// Forks a child that takes the lock and reports over a pipe, so the parent can try the same folder
// while another live process holds it, and again after that process is killed.
TEST(FolderLock, HeldByOneProcessUntilItDies) {
    TempFolder temp;
    const std::filesystem::path folder = temp / "data";  // made by the lock
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const FolderLock::Result held = FolderLock::acquire(folder);
        const char answer = held.outcome == FolderLock::Outcome::Held ? 'y' : 'n';
        // _exit leaves without running the destructors and exit handlers the child inherited from
        // the test process.
        if (write(ready[1], &answer, 1) != 1) _exit(1);
        pause();  // until killed: the lock goes with the process
        _exit(0);
    }
    char answer = 0;
    // Blocks until the child has answered, so the parent's attempt cannot come before the child's.
    ASSERT_EQ(read(ready[0], &answer, 1), 1);
    ASSERT_EQ(answer, 'y');

    const FolderLock::Result refused = FolderLock::acquire(folder);
    EXPECT_EQ(refused.outcome, FolderLock::Outcome::HeldElsewhere);
    EXPECT_EQ(refused.lock, nullptr);
    EXPECT_NE(refused.error.find(FolderLock::fileName()), std::string::npos) << refused.error;

    kill(child, SIGKILL);
    // Once the killed child is reaped its descriptors are closed, so the next acquire does not
    // race with its death.
    waitpid(child, nullptr, 0);
    const FolderLock::Result taken = FolderLock::acquire(folder);
    ASSERT_EQ(taken.outcome, FolderLock::Outcome::Held) << taken.error;
    // taken is still in scope and keeps its hold during this second attempt.
    EXPECT_EQ(FolderLock::acquire(folder).outcome, FolderLock::Outcome::HeldElsewhere)
        << "a second hold in the same process is refused too";
    close(ready[0]);
    close(ready[1]);
}

TEST(FolderLock, AFolderThatCannotHoldTheFileIsUnavailableNotHeldElsewhere) {
    TempFolder temp;
    const std::filesystem::path file = temp / "plain-file";
    { std::FILE* const f = std::fopen(file.c_str(), "w"); ASSERT_NE(f, nullptr); std::fclose(f); }
    // The path names a regular file, so no lock file can be created inside it.
    const FolderLock::Result result = FolderLock::acquire(file);
    EXPECT_EQ(result.outcome, FolderLock::Outcome::Unavailable);
    EXPECT_FALSE(result.error.empty());
}

}  // namespace
