// The content check passes the shipped content and names each kind of missing name.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct Result {
    int exitCode = -1;
    std::string output;
};

Result runCheck(const fs::path& dir) {
    Result result;
    const std::string command = std::string(CONTENTCHECK_BINARY) + " " + dir.string() + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    std::array<char, 4096> buffer{};
    while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) result.output.append(buffer.data(), n);
    const int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

nlohmann::json readJson(const fs::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in);
}

void writeJson(const fs::path& file, const nlohmann::json& value) { std::ofstream(file) << value.dump(1); }

TEST(ContentCheck, ShippedContentIsGood) {
    const Result r = runCheck(RUNNER_SOURCE_DIR "/content");
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST(ContentCheck, EachMissingNameIsReported) {
    const fs::path source = RUNNER_SOURCE_DIR "/content";
    const struct {
        const char* what;
        std::function<void(const fs::path&)> breakIt;
        const char* mentions;
    } cases[] = {
        {"a course piece", [](const fs::path& d) { fs::remove(d / "templates/course/beach_gap.json"); }, "'beach_gap'"},
        {"a theme",
         [](const fs::path& d) {
             auto mdl = readJson(d / "config/mdl.json");
             mdl["combos"][1]["theme"] = "no_such_theme";
             writeJson(d / "config/mdl.json", mdl);
         },
         "'no_such_theme'"},
        {"an effect", [](const fs::path& d) { fs::remove(d / "templates/fx/fx_cry.json"); }, "'fx_cry'"},
        {"a preview", [](const fs::path& d) { fs::remove(d / "templates/runner/minh_ui.json"); }, "'minh_ui'"},
        {"a character's sound", [](const fs::path& d) { fs::remove(d / "sounds/khoa_jump.wav"); }, "'khoa_jump'"},
        {"a game sound", [](const fs::path& d) { fs::remove(d / "sounds/chainsaw.wav"); }, "'chainsaw'"},
        {"a runner state",
         [](const fs::path& d) {
             auto anim = readJson(d / "anim/lan.json");
             anim["clips"][3]["name"] = "Stumble";  // was "Hit"
             writeJson(d / "anim/lan.json", anim);
         },
         "no state 'Hit'"},
        {"a chaser state",
         [](const fs::path& d) {
             auto anim = readJson(d / "anim/mr_deadline.json");
             anim["clips"][1]["name"] = "Run";  // was "Move2"
             writeJson(d / "anim/mr_deadline.json", anim);
         },
         "no state 'Move2'"},
        {"a platform state",
         [](const fs::path& d) {
             auto anim = readJson(d / "anim/crab.json");
             anim["clips"][1]["name"] = "anim_knocked";  // was "anim_hit"
             writeJson(d / "anim/crab.json", anim);
         },
         "no state 'anim_hit'"},
        {"an unknown field",
         [](const fs::path& d) {
             auto hat = readJson(d / "templates/run/hat.json");
             hat["components"][0]["bounce"] = 2;
             writeJson(d / "templates/run/hat.json", hat);
         },
         "bounce"},
    };
    for (const auto& c : cases) {
        const fs::path dir = fs::path(::testing::TempDir()) / ("contentcheck-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::copy(source, dir, fs::copy_options::recursive);
        c.breakIt(dir);
        const Result r = runCheck(dir);
        EXPECT_EQ(r.exitCode, 1) << c.what << "\n" << r.output;
        EXPECT_NE(r.output.find(c.mentions), std::string::npos) << c.what << "\n" << r.output;
        fs::remove_all(dir);
    }
}

}  // namespace
