#include "protocol/ContentFolder.h"

#include <gtest/gtest.h>

#include "../TempFolder.h"

namespace {

// A build tree with a program in it, an install prefix with its content, and a bare prefix.
class ContentFolderSearch : public testing::Test {
protected:
    void SetUp() override {
        for (const auto& folder : {root_ / "src/content", root_ / "build/bin", root_ / "build2/bin",
                                   root_ / "prefix/games", root_ / "prefix/share/runner/content", root_ / "bare/games"})
            std::filesystem::create_directories(folder);
    }
    protocol::ContentSearch search(const std::string& overridden, const std::string& executable) const {
        return {.overridden = overridden,
                .executable = executable.empty() ? std::filesystem::path{} : root_ / executable,
                .buildTree = root_ / "build",
                .sourceContent = root_ / "src/content"};
    }
    TempFolder root_{"runner-content-search"};
};

TEST_F(ContentFolderSearch, TakesTheOverrideThenTheInstalledContentThenTheSourceTreeForBuildTreePrograms) {
    const struct {
        const char* overridden;
        const char* executable;
        const char* found;  ///< under the root; an absolute path stands as it is
    } cases[] = {
        // The environment wins wherever the program is.
        {"/elsewhere/content", "prefix/games/runner", "/elsewhere/content"},
        {"/elsewhere/content", "build/bin/runner", "/elsewhere/content"},
        // An installed (or unpacked) program reads the content beside it, from bin/ or games/.
        {"", "prefix/games/runner", "prefix/games/../share/runner/content"},
        {"", "prefix/bin/runner-server", "prefix/bin/../share/runner/content"},
        // A program in its build tree reads the source tree's content.
        {"", "build/bin/runner", "src/content"},
        {"", "build/bin/../bin/runner", "src/content"},
        // Installed without its content it never falls back to the source tree: the path it
        // names is its own install's, which then reports as missing.
        {"", "bare/games/runner", "bare/games/../share/runner/content"},
        // A folder whose name only begins like the build tree's is not in it.
        {"", "build2/bin/runner", "build2/bin/../share/runner/content"},
    };
    for (const auto& c : cases) {
        const std::filesystem::path found = protocol::findContentFolder(search(c.overridden, c.executable));
        const std::filesystem::path expected =
            std::filesystem::path(c.found).is_absolute() ? std::filesystem::path(c.found) : root_.path() / c.found;
        EXPECT_EQ(found.lexically_normal(), expected.lexically_normal()) << c.executable;
    }
}

TEST_F(ContentFolderSearch, ThisProgramInItsBuildTreeFindsTheSourceContent) {
    unsetenv("RUNNER_CONTENT_DIR");
    EXPECT_EQ(std::filesystem::weakly_canonical(protocol::contentFolder()),
              std::filesystem::weakly_canonical(std::filesystem::path(RUNNER_SOURCE_DIR) / "content"));
    setenv("RUNNER_CONTENT_DIR", "/some/content", 1);
    EXPECT_EQ(protocol::contentFolder(), std::filesystem::path("/some/content"));
    unsetenv("RUNNER_CONTENT_DIR");
}

}  // namespace
