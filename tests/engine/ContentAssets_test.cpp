/*
 * Checks the asset cache and the check of all content on files written under the fixture's root.
 * The cache tests ask for one path several times, compare the returned pointers and use the
 * fixture's load count to see whether the loader ran again. Failures collect in the library's
 * error list over the whole test, so the expected sizes build on earlier calls.
 */
#include <gtest/gtest.h>

#include "ContentFixture.h"

namespace content_test {
namespace {

/// A second asset type read from the same files, to show the cache keeps types apart.
struct FakeClip {
    std::size_t bytes = 0;
};

using ContentAssets = ContentFixture;

TEST_F(ContentAssets, TheSamePathGivesTheSamePointerAndLoadsOnce) {
    write("sprites/coin.txt", "gold");
    write("sprites/gem.txt", "cyan");
    // Stores the file's size as the content, so "gold" has to give 4 bytes.
    library_.assets().addLoader<FakeClip>([](const std::filesystem::path& file) {
        return std::make_shared<const FakeClip>(FakeClip{static_cast<std::size_t>(std::filesystem::file_size(file))});
    });
    AssetStore& assets = library_.assets();

    const auto coin = assets.load<FakeSprite>("sprites/coin.txt");
    ASSERT_TRUE(coin);
    EXPECT_EQ(coin->text, "gold");
    EXPECT_EQ(assets.load<FakeSprite>("sprites/coin.txt"), coin);
    // No folder called other is written, so the path has to be reduced as text and not by walking
    // the disk.
    EXPECT_EQ(assets.load<FakeSprite>("sprites/./other/../coin.txt"), coin) << "paths are normalised";
    EXPECT_EQ(assets.load<FakeSprite>("sprites/./other/../coin.txt"), coin) << "and a spelling asked again too";
    EXPECT_EQ(spriteLoads_, 1);

    EXPECT_NE(assets.load<FakeSprite>("sprites/gem.txt"), coin);
    EXPECT_EQ(spriteLoads_, 2);
    const auto clip = assets.load<FakeClip>("sprites/coin.txt");
    ASSERT_TRUE(clip) << "another type has its own entry";
    EXPECT_EQ(clip->bytes, 4u);
    EXPECT_TRUE(library_.errors().empty()) << allErrors();
}

TEST_F(ContentAssets, AFailureIsKeptAndReportedOnceAgainstTheFile) {
    write("sprites/bad.txt", "broken");
    AssetStore& assets = library_.assets();
    EXPECT_FALSE(assets.load<FakeSprite>("sprites/bad.txt"));
    // The second call returns the kept failure: the loader ran once and one error stands.
    EXPECT_FALSE(assets.load<FakeSprite>("sprites/bad.txt"));
    EXPECT_EQ(spriteLoads_, 1);
    ASSERT_EQ(library_.errors().size(), 1u) << allErrors();
    EXPECT_EQ(library_.errors()[0].file, (root_ / "sprites/bad.txt").generic_string());
    EXPECT_NE(library_.errors()[0].problem.find("not a sprite"), std::string::npos);

    std::string problem;
    EXPECT_FALSE(assets.find<FakeSprite>("sprites/none.txt", problem));
    EXPECT_EQ(problem, "missing asset file 'sprites/none.txt'");
    // Cleared so that the text left by the first call cannot pass for the second answer.
    problem.clear();
    EXPECT_FALSE(assets.find<FakeSprite>("sprites/none.txt", problem));
    EXPECT_EQ(problem, "missing asset file 'sprites/none.txt'") << "asked again";
    EXPECT_EQ(library_.errors().size(), 1u) << "find() leaves the reporting to its caller";
    EXPECT_FALSE(assets.load<FakeSprite>("sprites/none.txt"));
    EXPECT_FALSE(assets.load<FakeSprite>("sprites/none.txt"));
    // One error from bad.txt plus one for none.txt: the first load() reports the failure that
    // find() had already met, and the second adds nothing.
    EXPECT_EQ(library_.errors().size(), 2u) << "load() reports a kept failure once, however it is found";
}

TEST_F(ContentAssets, CheckAllLoadsEveryTemplateAndDeclaredConfig) {
    struct Tuning {
        float speed = 0.0f;
        static constexpr auto fields() { return std::tuple{reflect::field("speed", &Tuning::speed)}; }
    };
    write("templates/run/good.json", R"({"components": [{"type": "Marker"}]})");
    write("templates/run/deep/bad.json", R"({"components": [{"type": "Missing"}]})");
    write("templates/ui/bad.json", R"({"layer": "top"})");
    write("config/tuning.json", R"({"speed": "fast"})");
    // Valid JSON, but only tuning is declared below, so this file is reported for having no
    // declared config.
    write("config/forgotten.json", "{}");
    library_.addConfig<Tuning>("tuning");

    const ContentErrors& errors = library_.checkAll();
    std::vector<std::string> files;
    // Cuts the root and the slash after it, leaving paths relative to the content folder.
    for (const ContentError& error : errors) files.push_back(error.file.substr(root_.generic_string().size() + 1));
    // The order is part of the check: templates first, then the declared config, then the
    // undeclared file. The good template is absent.
    EXPECT_EQ(files, (std::vector<std::string>{"templates/run/deep/bad.json", "templates/ui/bad.json",
                                               "config/tuning.json", "config/forgotten.json"}))
        << allErrors();
    EXPECT_TRUE(library_.loadTemplate("run/good"));
}

}  // namespace
}  // namespace content_test
