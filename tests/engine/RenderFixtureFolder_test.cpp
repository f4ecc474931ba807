// The render tests' art folder: the same test run at once by two processes (two build trees
// on one machine, a repeated run) must not clear or remove the other's art and frames.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "RenderFixture.h"

namespace {

std::string contentOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(RenderFixtureFolder, FoldersMadeForTheSameTestKeepEachOthersFiles) {
    render_test::TempDir first;
    const auto kept = first.write("frame1.png", "first's frame");
    std::filesystem::path secondPath;
    {
        std::optional<render_test::TempDir> second;
        second.emplace();  // made while the first is in use, as a second process would
        secondPath = second->path();
        EXPECT_NE(secondPath, first.path());
        second->write("frame1.png", "second's frame");
        EXPECT_EQ(contentOf(kept), "first's frame");
    }
    EXPECT_FALSE(std::filesystem::exists(secondPath)) << "removed with its object";
    ASSERT_TRUE(std::filesystem::exists(kept)) << "the other's removal left this one's files";
    EXPECT_EQ(contentOf(kept), "first's frame");
}

}  // namespace
