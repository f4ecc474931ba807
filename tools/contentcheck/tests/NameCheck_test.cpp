// The content check passes the shipped content and names each kind of missing name.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The exit code stays -1 when the command could not be started or did not exit normally, so it
// equals neither the 0 nor the 1 that the tests expect.
struct Result {
    int exitCode = -1;
    std::string output;
};

// Runs the built contentcheck on a folder through the shell. Standard error is merged into the
// pipe, so the output holds usage errors as well as the problem list.
Result runCheck(const fs::path& dir) {
    Result result;
    const std::string command = std::string(CONTENTCHECK_BINARY) + " " + dir.string() + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    std::array<char, 4096> buffer{};
    while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) result.output.append(buffer.data(), n);
    // pclose waits for the command to end and returns a wait status, from which the exit code has
    // to be extracted. A command killed by a signal has none and counts as -1.
    const int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// A missing or malformed file makes the parser throw, which fails the test that asked for it.
nlohmann::json readJson(const fs::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in);
}

// The stream is a temporary, so the file is flushed and closed when the statement ends, before any
// check reads it.
void writeJson(const fs::path& file, const nlohmann::json& value) { std::ofstream(file) << value.dump(1); }

TEST(ContentCheck, ShippedContentIsGood) {
    const Result r = runCheck(RUNNER_SOURCE_DIR "/content");
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

// Each case does one kind of damage to a fresh copy of the shipped content and expects the report
// to mention it. The shipped folder itself is only read.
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
             // The clip is picked by its position, so reordering the clips in the shipped file
             // would rename another one and this case would no longer match its message. The
             // chaser and platform cases below depend on positions in the same way.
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
             // The JSON stays valid and nothing is missing; the check must object to the extra
             // field by its name.
             hat["components"][0]["bounce"] = 2;
             writeJson(d / "templates/run/hat.json", hat);
         },
         "bounce"},
    };
    for (const auto& c : cases) {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        const fs::path dir = fs::path(::testing::TempDir()) / ("contentcheck-" + std::to_string(::getpid()));
        // The copy fails on files that already exist, so whatever an aborted run left behind has
        // to go first.
        fs::remove_all(dir);
        fs::copy(source, dir, fs::copy_options::recursive);
        c.breakIt(dir);
        const Result r = runCheck(dir);
        // Exactly 1 is expected: 0 means good content and 2 means a wrong call or folder, so
        // neither can pass for a reported problem.
        EXPECT_EQ(r.exitCode, 1) << c.what << "\n" << r.output;
        EXPECT_NE(r.output.find(c.mentions), std::string::npos) << c.what << "\n" << r.output;
        fs::remove_all(dir);
    }
}

// Starts the real game on a content folder, without a window and for two frames, so that a game
// which does start also ends. The variable in front of the command is set for that one process,
// and the data folder keeps its saved files apart from the content.
Result runGame(const fs::path& contentDir, const fs::path& dataDir) {
    Result result;
    const std::string command = "RUNNER_CONTENT_DIR=" + contentDir.string() + " " + RUNNER_BINARY +
                                " --headless --frames 2 --window 320x180 --data-dir " + dataDir.string() + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    std::array<char, 4096> buffer{};
    while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) result.output.append(buffer.data(), n);
    const int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Keeps the tool and the game in agreement: for the same damaged folder both must exit with 1 and
// print every text in the case's mentions.
TEST(ContentCheck, TheGameRefusesToStartOnEveryProblemContentcheckReports) {
    const fs::path source = RUNNER_SOURCE_DIR "/content";
    // Reads a file, lets the case change the parsed value and writes the whole file back. The
    // cases capture this helper by reference, so they have to run inside this test.
    const auto editJson = [](const fs::path& file, const std::function<void(nlohmann::json&)>& edit) {
        auto json = readJson(file);
        edit(json);
        writeJson(file, json);
    };
    const struct {
        const char* what;
        std::function<void(const fs::path&)> breakIt;
        std::vector<std::string> mentions;
        // The default lets a case leave this out; an empty text skips the count of lines.
        std::string toldOnce = {};  ///< a text on exactly one line of the check's report
    } cases[] = {
        {"an empty combo list",
         [&](const fs::path& d) { editJson(d / "config/mdl.json", [](auto& j) { j["combos"] = nlohmann::json::array(); }); },
         {"config/mdl.json: no combo"}},
        {"an unknown course piece",
         [&](const fs::path& d) { editJson(d / "config/mdl.json", [](auto& j) { j["combos"][0]["mdls"][1] = "no_such_piece"; }); },
         {"config/mdl.json combo 0", "'no_such_piece'"}},
        {"a combo of three pieces",
         [&](const fs::path& d) {
             editJson(d / "config/mdl.json", [](auto& j) {
                 // Trims from the end until three are left, one under the four that a combo needs,
                 // however many the shipped combo has.
                 auto& pieces = j["combos"][1]["mdls"];
                 while (pieces.size() > 3) pieces.erase(pieces.size() - 1);
             });
         },
         {"config/mdl.json combo 1", "fewer than four pieces"}},
        {"no characters",
         [&](const fs::path& d) { editJson(d / "config/player.json", [](auto& j) { j["players"] = nlohmann::json::array(); }); },
         {"config/player.json: no character"}},
        {"a collider of size -1",
         [&](const fs::path& d) { editJson(d / "templates/runner/lan.json", [](auto& j) { j["components"][1]["size"] = {-1, 1.4}; }); },
         {"templates/runner/lan.json", "BoxCollider2D", "field 'size'", "must lie within"}},
        {"a collider of radius 1e30",
         [&](const fs::path& d) { editJson(d / "templates/run/hat.json", [](auto& j) { j["components"][1]["radius"] = 1e30; }); },
         {"templates/run/hat.json", "CircleCollider2D", "field 'radius'", "must lie within"}},
        {"children nested 10000 deep",
         [&](const fs::path& d) {
             // The text is assembled by hand, with as many closings as openings, so the file is
             // well-formed JSON and its depth is the only thing to object to. Each round adds an
             // object and an array.
             std::string deep;
             for (int i = 0; i < 10000; ++i) deep += R"({"name": "n", "children": [)";
             deep += R"({"name": "leaf"})";
             for (int i = 0; i < 10000; ++i) deep += "]}";
             std::ofstream(d / "templates/fx/fx_deep.json") << deep;
         },
         {"templates/fx/fx_deep.json", "nested deeper than"}},
        {"a scale of 0",
         [&](const fs::path& d) { editJson(d / "templates/run/hat.json", [](auto& j) { j["transform"]["scale"] = {0, 0, 1}; }); },
         {"templates/run/hat.json", "scale", "not 0"}},
        {"the intro's layout deleted", [](const fs::path& d) { fs::remove(d / "templates/ui/UIIntro.json"); },
         {"templates/ui/UIIntro.json: missing", "the screen UIIntro"}},
        {"a hat without a price",
         [&](const fs::path& d) { editJson(d / "config/hat.json", [](auto& j) { j["equips"][1].erase("price"); }); },
         {"config/hat.json equips[1]: field 'price' is missing"}},
        {"a hat at -200 coins",
         [&](const fs::path& d) { editJson(d / "config/hat.json", [](auto& j) { j["equips"][2]["price"] = -200; }); },
         {"config/hat.json", "equips[2].price", "must lie within 0.."}},
        {"two vehicles of one name",
         [&](const fs::path& d) {
             // Copies the first name over the second. The report is expected to blame the later
             // entry and to point back to the earlier one.
             editJson(d / "config/vehicle.json", [](auto& j) { j["limitEquips"][1]["equip"] = j["limitEquips"][0]["equip"]; });
         },
         {"config/vehicle.json limitEquips[1]: field 'equip' is 'Ván Trượt', as in limitEquips[0]"}},
        {"two characters of one runner",
         [&](const fs::path& d) { editJson(d / "config/player.json", [](auto& j) { j["players"][2]["pTemplate"] = "lan"; }); },
         {"config/player.json players[2]: field 'pTemplate' is 'lan', as in players[0]"}},
        {"a sound file deleted", [](const fs::path& d) { fs::remove(d / "sounds/crash.wav"); },
         {"sound 'crash': sounds/crash.wav (or .ogg) is missing"}},
        {"a picture used by hundreds of tiles deleted",
         [](const fs::path& d) { fs::remove(d / "sprites/platforms/field/ground_fill.svg"); },
         {"sprites/platforms/field/ground_fill.svg: the file is missing;", "places ask for it"},
         "missing asset file 'sprites/platforms/field/ground_fill.svg'"},
    };
    const fs::path dir = fs::path(::testing::TempDir()) / ("contentcheck-game-" + std::to_string(::getpid()));
    for (const auto& c : cases) {
        // Adds the case's description to every failure message in this round of the loop.
        SCOPED_TRACE(c.what);
        // Clears the content and the game's data together, so nothing saved during one case
        // reaches the next.
        fs::remove_all(dir);
        // The copy creates only the last folder of its target path, so the parent has to exist
        // already.
        fs::create_directories(dir);
        fs::copy(source, dir / "content", fs::copy_options::recursive);
        c.breakIt(dir / "content");
        const Result checked = runCheck(dir / "content");
        const Result game = runGame(dir / "content", dir / "data");
        EXPECT_EQ(checked.exitCode, 1) << checked.output;
        EXPECT_EQ(game.exitCode, 1) << game.output;
        // An exit code of 1 alone could have another cause; this text shows that the game refused
        // on purpose.
        EXPECT_NE(game.output.find("not starting"), std::string::npos) << game.output;
        for (const std::string& part : c.mentions) {
            EXPECT_NE(checked.output.find(part), std::string::npos) << part << "\n" << checked.output;
            EXPECT_NE(game.output.find(part), std::string::npos) << part << "\n" << game.output;
        }
        if (!c.toldOnce.empty()) {
            std::istringstream lines(checked.output);
            int told = 0;
            // Counts lines, not occurrences: each line that holds the text adds one. A plain
            // search would also accept a report that repeats the missing picture for every tile
            // using it.
            for (std::string line; std::getline(lines, line);) told += line.find(c.toldOnce) != std::string::npos;
            EXPECT_EQ(told, 1) << checked.output;
        }
    }
    fs::remove_all(dir);
}

}  // namespace
