// Runs the soundgen binary and checks what it writes against what the game needs.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One row per clip: the file name without ".wav", the exact rate, and inclusive bounds on its
// length.
struct ExpectedClip {
    std::string name;
    int sampleRate;
    double minSeconds;
    double maxSeconds;
};

const std::vector<ExpectedClip>& expectedClips() {
    static const std::vector<ExpectedClip> clips = {
        {"click", 44100, 0.02, 0.15},        {"collect", 44100, 0.2, 0.8},
        {"magnet", 44100, 0.4, 1.2},         {"rush", 44100, 0.4, 1.2},
        {"crash", 44100, 0.3, 1.0},          {"collision", 44100, 0.1, 0.5},
        {"bone_break", 44100, 0.2, 0.8},     {"plat_run_on", 44100, 0.3, 1.0},
        {"chainsaw", 44100, 1.0, 1.4},       {"cheer", 44100, 1.3, 1.8},
        {"baby_crying", 44100, 1.3, 1.8},    {"lan_jump", 44100, 0.1, 0.4},
        {"minh_jump", 44100, 0.1, 0.4},      {"khoa_jump", 44100, 0.1, 0.4},
        {"lan_get_hit", 44100, 0.15, 0.5},   {"minh_get_hit", 44100, 0.15, 0.5},
        {"khoa_get_hit", 44100, 0.15, 0.5},  {"beach_theme", 44100, 16.0, 24.0},
        {"street_theme", 44100, 16.0, 24.0},
    };
    return clips;
}

bool isTheme(const std::string& name) { return name.ends_with("_theme"); }

std::vector<std::uint8_t> readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The bytes promote to int before shifting, so only the top one needs the cast: a value of 128 or
// more shifted by 24 would reach int's sign bit. Nothing checks the range; the caller must make
// sure that at + 3 lies inside b.
std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::uint16_t le16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
std::string tag(const std::vector<std::uint8_t>& b, std::size_t at) { return {b.begin() + at, b.begin() + at + 4}; }

struct Wav {
    int sampleRate = 0;
    std::vector<int> samples;
    // A Wav that parseWav gave up on has no samples and rate 0, so this is 0.0 / 0, a NaN, which
    // fails both the lower and the upper length check.
    double seconds() const { return static_cast<double>(samples.size()) / sampleRate; }
};

// Parses the canonical 44-byte-header form soundgen writes; fails the test on anything else.
Wav parseWav(const fs::path& path) {
    const std::vector<std::uint8_t> b = readBytes(path);
    Wav wav;
    EXPECT_GE(b.size(), 44u) << path;
    // The ASSERT macros return void and cannot be used in a function that returns a value, so
    // EXPECT records the failure and this return keeps the fixed-offset reads below inside the
    // buffer.
    if (b.size() < 44) return wav;
    EXPECT_EQ(tag(b, 0), "RIFF");
    EXPECT_EQ(le32(b, 4), b.size() - 8) << "RIFF size";
    EXPECT_EQ(tag(b, 8), "WAVE");
    EXPECT_EQ(tag(b, 12), "fmt ");
    EXPECT_EQ(le32(b, 16), 16u) << "fmt chunk size";
    EXPECT_EQ(le16(b, 20), 1) << "PCM";
    EXPECT_EQ(le16(b, 22), 1) << "mono";
    wav.sampleRate = static_cast<int>(le32(b, 24));
    EXPECT_EQ(le32(b, 28), static_cast<std::uint32_t>(wav.sampleRate) * 2) << "byte rate";
    EXPECT_EQ(le16(b, 32), 2) << "block align";
    EXPECT_EQ(le16(b, 34), 16) << "bits per sample";
    EXPECT_EQ(tag(b, 36), "data");
    const std::uint32_t dataBytes = le32(b, 40);
    EXPECT_EQ(dataBytes, b.size() - 44) << "data size";
    EXPECT_EQ(dataBytes % 2, 0u);
    // The loop is bounded by the real file size rather than by dataBytes, so a wrong size field
    // fails its check above without causing a read past the end. An odd last byte is skipped.
    for (std::size_t i = 44; i + 1 < b.size(); i += 2)
        wav.samples.push_back(static_cast<std::int16_t>(le16(b, i)));
    return wav;
}

// The arguments go into the shell command as they are, so the caller decides the quoting: an empty
// string passes no argument, "a b" passes two, and a path needs its own single quotes.
int runSoundgen(const std::string& arguments) {
    const std::string command = std::string("'") + SOUNDGEN_BINARY + "' " + arguments + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    // std::system returns a wait status, not an exit code. An abnormal end becomes -1, which
    // matches none of the codes the tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Returns a set, because directory order is unspecified. It does not descend into subfolders, and
// a missing directory makes the iterator throw.
std::set<std::string> wavNamesIn(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().extension() == ".wav") names.insert(entry.path().stem().string());
    return names;
}

int peakOf(const std::vector<int>& samples) {
    int peak = 0;
    for (const int v : samples) peak = std::max(peak, std::abs(v));
    return peak;
}

// Runs the tool once for the whole suite, and the tests then only read its output, so they can run
// in any order. The exit code is kept in a static and checked again before each test.
class SoundgenOutput : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = fs::temp_directory_path() / ("soundgen_test_" + std::to_string(::getpid()));
        // Clears whatever an earlier process with the same id may have left, since a stale .wav
        // would upset the comparison of names. It also means that soundgen has to create the
        // directory itself.
        fs::remove_all(dir_);
        exitCode_ = runSoundgen("'" + dir_.string() + "'");
    }
    static void TearDownTestSuite() { fs::remove_all(dir_); }

    // A fatal failure in SetUp skips the test body, so a failed run is not followed by a flood of
    // errors about missing files.
    void SetUp() override { ASSERT_EQ(exitCode_, 0) << "soundgen failed"; }

    static fs::path clip(const std::string& name) { return dir_ / (name + ".wav"); }
    static fs::path committed(const std::string& name) {
        return fs::path(RUNNER_SOURCE_DIR) / "content" / "sounds" / (name + ".wav");
    }

    static inline fs::path dir_;
    static inline int exitCode_ = -1;
};

TEST_F(SoundgenOutput, WritesExactlyTheClipsTheGameAsksFor) {
    std::set<std::string> expected;
    for (const ExpectedClip& c : expectedClips()) expected.insert(c.name);
    // Comparing whole sets catches an extra clip as well as a missing one. The second check holds
    // the committed folder to the same list, so a new clip has to be added in both places.
    EXPECT_EQ(wavNamesIn(dir_), expected);
    EXPECT_EQ(wavNamesIn(fs::path(RUNNER_SOURCE_DIR) / "content" / "sounds"), expected);
}

TEST_F(SoundgenOutput, EveryClipIsAWellFormedWavOfTheRightLength) {
    for (const ExpectedClip& c : expectedClips()) {
        SCOPED_TRACE(c.name);
        const Wav wav = parseWav(clip(c.name));
        EXPECT_EQ(wav.sampleRate, c.sampleRate);
        EXPECT_GE(wav.seconds(), c.minSeconds);
        EXPECT_LE(wav.seconds(), c.maxSeconds);
    }
}

TEST_F(SoundgenOutput, EveryClipIsAudibleAndStaysBelowFullScale) {
    constexpr int kCeiling = 29205;  // -1 dBFS, rounded up
    for (const ExpectedClip& c : expectedClips()) {
        SCOPED_TRACE(c.name);
        const Wav wav = parseWav(clip(c.name));
        ASSERT_FALSE(wav.samples.empty());
        const int peak = peakOf(wav.samples);
        EXPECT_LE(peak, kCeiling);
        // Integer division makes this limit 4095.
        EXPECT_GE(peak, 32767 / 8) << "quieter than -18 dBFS at its peak";
        double sum = 0.0;
        for (const int v : wav.samples) sum += static_cast<double>(v) * v;
        // The root mean square must exceed 327, about one percent of full scale. A clip with a
        // single loud spike in long silence passes the peak check but fails here.
        EXPECT_GT(std::sqrt(sum / wav.samples.size()), 32767 / 100) << "mostly silent";
    }
}

// Effects fade in and out; themes join end to start with a step no bigger than the music makes.
TEST_F(SoundgenOutput, ClipsHaveNoClickAtTheirEnds) {
    for (const ExpectedClip& c : expectedClips()) {
        SCOPED_TRACE(c.name);
        const Wav wav = parseWav(clip(c.name));
        // With at least three samples, front() and back() exist and the list of steps below cannot
        // be empty.
        ASSERT_GT(wav.samples.size(), 2u);
        if (isTheme(c.name)) {
            std::vector<int> steps;
            for (std::size_t i = 1; i < wav.samples.size(); ++i)
                steps.push_back(std::abs(wav.samples[i] - wav.samples[i - 1]));
            std::sort(steps.begin(), steps.end());
            // The 99th percentile of the steps between neighbouring samples: of 1000 sorted steps,
            // the one at index 990. Using the maximum instead would let one sharp drum hit excuse
            // an audible jump at the loop point.
            const int typicalLargeStep = steps[steps.size() * 99 / 100];
            EXPECT_LE(std::abs(wav.samples.front() - wav.samples.back()), typicalLargeStep);
        } else {
            // 100 of 32767 is about 0.3 percent of full scale.
            EXPECT_LE(std::abs(wav.samples.front()), 100);
            EXPECT_LE(std::abs(wav.samples.back()), 100);
        }
    }
}

// Zero crossings per second track the pitch of these simple tones.
TEST_F(SoundgenOutput, RunnerVoicesGoFromLanHighestToKhoaLowest) {
    // Counts sign changes, with zero taken as positive, and divides by the length so that clips of
    // different durations compare fairly. A plain 440 Hz tone gives about 880, two per cycle; the
    // factor of two cancels in the comparisons below.
    const auto crossingsPerSecond = [](const std::string& path) {
        const Wav wav = parseWav(path);
        int crossings = 0;
        for (std::size_t i = 1; i < wav.samples.size(); ++i)
            if ((wav.samples[i - 1] < 0) != (wav.samples[i] < 0)) ++crossings;
        return crossings / wav.seconds();
    };
    for (const std::string action : {"_jump", "_get_hit"}) {
        SCOPED_TRACE(action);
        const double lan = crossingsPerSecond(clip("lan" + action));
        const double minh = crossingsPerSecond(clip("minh" + action));
        const double khoa = crossingsPerSecond(clip("khoa" + action));
        // Each voice must lie more than ten percent above the next, so a barely measurable
        // difference does not pass.
        EXPECT_GT(lan, minh * 1.1);
        EXPECT_GT(minh, khoa * 1.1);
    }
}

// A change to the tool must come with the regenerated clips.
TEST_F(SoundgenOutput, MatchesTheCommittedClipsByteForByte) {
    for (const ExpectedClip& c : expectedClips()) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(fs::exists(committed(c.name))) << "run: build/bin/soundgen content/sounds";
        // Comparing inside EXPECT_TRUE makes a mismatch print the hint below instead of the
        // contents of two files.
        EXPECT_TRUE(readBytes(clip(c.name)) == readBytes(committed(c.name)))
            << "content/sounds is stale; run: build/bin/soundgen content/sounds";
    }
}

TEST(SoundgenCommandLine, RejectsAMissingOrUnwritableOutputDirectory) {
    EXPECT_EQ(runSoundgen(""), 2);
    // Without quotes the shell splits this into two arguments, which is a usage error just like
    // none at all.
    EXPECT_EQ(runSoundgen("a b"), 2);
    const fs::path file = fs::temp_directory_path() / ("soundgen_not_a_dir_" + std::to_string(::getpid()));
    // The temporary stream closes at the end of this statement, so the file is on disk before the
    // tool runs. A regular file where the directory should be must give exit code 1, not the usage
    // code 2.
    std::ofstream(file) << "x";
    EXPECT_EQ(runSoundgen("'" + file.string() + "'"), 1);
    fs::remove(file);
}

}  // namespace
