// The snapshot tool: one picture per template, in every format, and the shop's committed
// pictures come out of it again.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "SnapScene.h"
#include "engine/render/Texture2D.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty vector rather than an error.
std::vector<std::uint8_t> readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A temporary folder that lasts as long as the object: mkdtemp fills in the X's of the pattern in
// place and creates the directory, and the destructor deletes it with its contents.
struct Folder {
    fs::path path;
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "runner-snap-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path = pattern;
    }
    ~Folder() { fs::remove_all(path); }
    void write(const std::string& relative, const std::string& text) const {
        // An ofstream does not create directories, so the parents come first.
        fs::create_directories((path / relative).parent_path());
        std::ofstream(path / relative) << text;
    }
};

// A red square with a clear margin of a tenth on each side, so a picture can be checked for colour
// at its centre and for transparency near its corner.
constexpr const char* kSquare =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">)"
    R"(<rect x="10" y="10" width="80" height="80" fill="#ff0000"/></svg>)";

/// A content folder with three small templates and the settings for them.
struct SnapFixture : ::testing::Test {
    // Input and output get separate folders, so a picture found under data shows that the data
    // folder was honoured.
    Folder content;
    Folder data;
    SnapFixture() {
        content.write("sprites/square.svg", kSquare);
        for (const char* name : {"a", "b", "c"})
            content.write(std::string("templates/shots/") + name + ".json",
                          R"({"components": [{"type": "SpriteRenderer", "sprite": "sprites/square.svg"}]})");
    }
    // Rewrites snap.json and runs the tool headless in this process, returning its exit code. The
    // text in more goes in just before the closing brace, so it must begin with a comma.
    int snap(const std::string& img, const std::string& more = "") {
        content.write("snap.json", R"({"img": ")" + img + R"(", "size": [256.7, 128.2], "loadPath": "shots",
            "savePath": "out/", "delay": 0.25, "cameraSize": 0.64, "isAuto": true)" + more + "}");
        return runSnapshot(SnapRun{content.path / "snap.json", content.path, data.path, false});
    }
};

TEST_F(SnapFixture, OnePicturePerTemplateInEveryFormatAtTheWholeSize) {
    struct Case {
        const char* img;
        std::string magic;
    };
    // TGA has no leading signature, so its magic is empty and that comparison passes trivially;
    // the header's size fields are checked instead.
    for (const Case& c : {Case{"png", "\x89PNG"}, Case{"jpg", "\xFF\xD8\xFF"}, Case{"tga", ""}, Case{"exr", "\x76\x2F\x31\x01"}}) {
        SCOPED_TRACE(c.img);
        ASSERT_EQ(snap(c.img), 0);
        for (const char* name : {"a", "b", "c"}) {
            const fs::path file = data.path / "out" / (std::string(name) + "." + c.img);
            ASSERT_TRUE(fs::exists(file)) << file;
            const std::vector<std::uint8_t> bytes = readBytes(file);
            ASSERT_GT(bytes.size(), 18u);
            EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + static_cast<long>(c.magic.size())), c.magic);
            if (std::string(c.img) == "tga") {
                // Width and height are little-endian 16-bit values in the 18-byte TGA header:
                // bytes 0 and 1 give 0 | (1 << 8) = 256.
                EXPECT_EQ(bytes[12] | (bytes[13] << 8), 256) << "width truncated";
                EXPECT_EQ(bytes[14] | (bytes[15] << 8), 128) << "height truncated";
            }
        }
        if (std::string(c.img) == "png") {
            const auto picture = engine::Texture2D::decode(readBytes(data.path / "out/a.png"));
            ASSERT_TRUE(picture);
            EXPECT_EQ(picture->width(), 256);
            EXPECT_EQ(picture->height(), 128);
            const engine::Color centre = picture->pixel(128, 64);
            EXPECT_GT(centre.r, 0.9f);
            EXPECT_LT(centre.g, 0.1f);
            EXPECT_GT(centre.a, 0.9f) << "the template is drawn";
            EXPECT_LT(picture->pixel(2, 2).a, 0.1f) << "around it the background stays clear";
        }
    }
}

// Exit code 0 shows that the tool still goes through every template when it writes nothing.
TEST_F(SnapFixture, WithoutSavingThePathsAreOnlyLogged) {
    ASSERT_EQ(snap("png", R"(, "isSave": false)"), 0);
    EXPECT_FALSE(fs::exists(data.path / "out" / "a.png"));
}

// Standard error is merged into the output so that a failed run's messages reach the assertion
// text. A command that does not exit normally, such as one killed by a signal, gives status -1.
std::string runCommand(const std::string& command, int& status) {
    std::string output;
    FILE* const pipe = popen((command + " 2>&1").c_str(), "r");
    std::array<char, 4096> buffer{};
    while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) output.append(buffer.data(), n);
    const int raw = pclose(pipe);
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return output;
}

// Runs the built program itself, so the command line is covered too, and sends the pictures to a
// temporary folder to leave the committed ones untouched.
TEST(SnapshotTool, ReproducesTheShopsCommittedPictures) {
    const Folder out;
    int status = -1;
    const std::string output = runCommand(std::string(SNAPSHOT_BINARY) + " " RUNNER_SOURCE_DIR "/tools/snapshot/shop.json --content " RUNNER_SOURCE_DIR "/content --data " + out.path.string(), status);
    ASSERT_EQ(status, 0) << output;
    for (const char* name : {"ride_skateboard", "ride_surfboard", "ride_carpet"}) {
        SCOPED_TRACE(name);
        const auto made = engine::Texture2D::decode(readBytes(out.path / "sprites/shop" / (std::string(name) + ".png")));
        const auto committed = engine::Texture2D::decode(readBytes(fs::path(RUNNER_SOURCE_DIR) / "content/sprites/shop" / (std::string(name) + ".png")));
        ASSERT_TRUE(made && committed);
        ASSERT_EQ(made->width(), committed->width());
        ASSERT_EQ(made->height(), committed->height());
        int differing = 0;
        for (int y = 0; y < made->height(); ++y)
            for (int x = 0; x < made->width(); ++x) {
                const engine::Color a = made->pixel(x, y);
                const engine::Color b = committed->pixel(x, y);
                // The four channel differences are added before comparing. With 8-bit channels one
                // step is 1/255, so 12 steps in total (0.047) pass and 13 (0.051) count as
                // different.
                if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) + std::abs(a.a - b.a) > 0.05f) ++differing;
            }
        EXPECT_EQ(differing, 0) << "rebuild with: build/bin/snapshot tools/snapshot/shop.json";
    }
}

}  // namespace
