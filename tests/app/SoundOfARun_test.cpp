// What a bot's run sounds like, read back from the samples SDL's disk audio driver wrote: the
// theme under the run, each action's sound at the place its frame stands for, the saved
// volumes scaling what is heard, and no sample pinned at full scale.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "GameBinary.h"
#include "engine/store/SettingsStore.h"
#include "io/XmlForm.h"
#include "services/AudioData.h"
#include "tests/TempFolder.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRate = 44100;
constexpr double kFramesPerSecond = 60.0;
// A voice starts in the mixing chunk after its play; the driver may hold one more.
constexpr std::size_t kMostLag = 3 * 1024;

/// One line of the game's --sound-log.
struct Start {
    long frame = 0;
    std::size_t at = 0;  ///< output sample frame when it was started
    std::string clip;
    float volume = 0.0f;
    bool loop = false;
};

/// A recorded run: its left channel as floats of full scale 1, both channels as written, its
/// sound log and the run.
struct Recording {
    std::vector<float> left;
    std::vector<std::int16_t> interleaved;
    std::vector<Start> starts;
    game_binary::Run run;

    const Start* first(const std::string& clip) const {
        for (const Start& s : starts)
            if (s.clip == clip) return &s;
        return nullptr;
    }
};

Recording record(const TempFolder& folder, const std::string& name) {
    const fs::path raw = folder / (name + ".raw");
    const fs::path log = folder / (name + ".log");
    Recording r;
    r.run = game_binary::run("env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + raw.string() + " " + RUNNER_BINARY +
                             " --headless --real-time --autoplay --seed 31 --frames 1500 --window 480x270 --summary" +
                             " --sound-log " + log.string() + " --data-dir " + (folder / (name + "-data")).string());
    std::ifstream samples(raw, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(samples)), std::istreambuf_iterator<char>());
    r.interleaved.resize(bytes.size() / sizeof(std::int16_t));
    std::memcpy(r.interleaved.data(), bytes.data(), r.interleaved.size() * sizeof(std::int16_t));
    for (std::size_t i = 0; i + 1 < r.interleaved.size(); i += 2) r.left.push_back(r.interleaved[i] / 32768.0f);
    std::ifstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream in(line);
        Start s;
        int loop = 0;
        if (in >> s.frame >> s.at >> s.clip >> s.volume >> loop) {
            s.loop = loop != 0;
            r.starts.push_back(s);
        }
    }
    return r;
}

/// A clip of the shipped content in the output's format, left channel.
std::vector<float> clipSamples(const std::string& clip) {
    const std::string file = std::string(RUNNER_SOURCE_DIR) + "/content/sounds/" + clip + ".wav";
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(file.c_str(), &spec, &buffer, &length)) return {};
    SDL_AudioCVT cvt;
    SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, 2, kRate);
    std::vector<Uint8> converted(static_cast<std::size_t>(length) * static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
    std::memcpy(converted.data(), buffer, length);
    SDL_FreeWAV(buffer);
    cvt.buf = converted.data();
    cvt.len = static_cast<int>(length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return {};
    const std::size_t bytes = cvt.needed ? static_cast<std::size_t>(cvt.len_cvt) : length;
    std::vector<float> left;
    const auto* const samples = reinterpret_cast<const std::int16_t*>(converted.data());
    for (std::size_t i = 0; i + 1 < bytes / sizeof(std::int16_t); i += 2) left.push_back(samples[i] / 32768.0f);
    return left;
}

/// Where `clip` (from its sample `offset`, repeating when it loops) best matches the output
/// near `at`: the lag, how alike the two are (normalised correlation) and the gain that fits.
struct Match {
    std::size_t lag = 0;
    double likeness = -1.0;
    double gain = 0.0;
};

Match match(const std::vector<float>& out, std::size_t at, const std::vector<float>& clip, std::size_t length,
            std::size_t offset = 0) {
    Match best;
    if (clip.empty()) return best;
    for (std::size_t lag = 0; lag <= kMostLag; ++lag) {
        double xc = 0.0, xx = 0.0, cc = 0.0;
        for (std::size_t k = 0; k < length && at + lag + k < out.size(); ++k) {
            const double x = out[at + lag + k];
            const double c = clip[(offset + k) % clip.size()];
            xc += x * c;
            xx += x * x;
            cc += c * c;
        }
        if (xx <= 0.0 || cc <= 0.0) continue;
        const double likeness = xc / std::sqrt(xx * cc);
        if (likeness > best.likeness) best = {lag, likeness, xc / cc};
    }
    return best;
}

struct Action {
    const char* what;
    std::string clip;
};

const std::vector<Action> kActions = {
    {"a jump", "lan_jump"}, {"a coin", "collect"}, {"a rush", "rush"}, {"a death", "crash"}};

Match themeAfter(const Recording& r, const Start& theme, const std::vector<float>& clip, double seconds) {
    const auto from = static_cast<std::size_t>(seconds * kRate);
    return match(r.left, theme.at + from, clip, kRate / 2, from);
}

/// The longest run of samples of one channel at full scale.
int longestFullScaleRun(const std::vector<std::int16_t>& interleaved) {
    int longest = 0;
    for (int channel = 0; channel < 2; ++channel) {
        int run = 0;
        for (std::size_t i = static_cast<std::size_t>(channel); i < interleaved.size(); i += 2) {
            run = interleaved[i] >= 32767 || interleaved[i] <= -32768 ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    return longest;
}

class SoundOfARun : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new TempFolder("runner-sound");
        full_ = new Recording(record(*folder_, "full"));
        // The same run with the volumes a player saved: sound at a half, theme at a quarter.
        {
            const std::unique_ptr<engine::SettingsStore> store =
                engine::SettingsStore::open(*folder_ / "quiet-data");
            ASSERT_TRUE(store);
            ASSERT_TRUE(store->set("audio_data", toXml(AudioData{0.5f, 1.0f, 0.25f})));
        }
        quiet_ = new Recording(record(*folder_, "quiet"));
    }
    static void TearDownTestSuite() {
        delete quiet_;
        delete full_;
        delete folder_;
    }
    static inline TempFolder* folder_ = nullptr;
    static inline Recording* full_ = nullptr;
    static inline Recording* quiet_ = nullptr;
};

TEST_F(SoundOfARun, TheThemePlaysUnderTheRunAndTheSplashIsSilent) {
    const Recording& r = *full_;
    ASSERT_EQ(r.run.exitCode, 0) << r.run.output;
    ASSERT_FALSE(r.starts.empty()) << r.run.output;
    const Start* const theme = r.first("beach_theme");
    ASSERT_TRUE(theme) << "the first course is the beach's";
    EXPECT_TRUE(theme->loop);
    ASSERT_GT(r.left.size(), theme->at + 12 * kRate) << "the recording covers the run";

    // Before the first sound the game starts (the splash) nothing is heard.
    double before = 0.0;
    for (std::size_t i = 0; i < r.starts.front().at && i < r.left.size(); ++i) before = std::max(before, double(std::abs(r.left[i])));
    EXPECT_LT(before, 1e-3);

    // Each time a course lays the theme it plays from its start, through the run.
    const std::vector<float> clip = clipSamples("beach_theme");
    ASSERT_FALSE(clip.empty());
    std::vector<std::size_t> themeStarts;
    for (const Start& s : r.starts)
        if (s.clip == "beach_theme" || s.clip == "street_theme") themeStarts.push_back(s.at);
    themeStarts.push_back(r.left.size());
    int checked = 0;
    for (const Start& s : r.starts) {
        if (s.clip != "beach_theme") continue;
        const std::size_t next = *std::upper_bound(themeStarts.begin(), themeStarts.end(), s.at);
        for (const double seconds : {0.5, 2.0, 4.0}) {
            if (s.at + static_cast<std::size_t>((seconds + 0.6) * kRate) > next) break;
            const Match heard = themeAfter(r, s, clip, seconds);
            // The effects over it make the likeness lower than 1; the tune at another place of
            // itself (a third of a second on) is far less alike.
            const auto from = static_cast<std::size_t>(seconds * kRate);
            const Match elsewhere = match(r.left, s.at + from, clip, kRate / 2, from + kRate / 3);
            EXPECT_GT(heard.likeness, 0.3) << seconds << " s after the theme's start at frame " << s.frame;
            EXPECT_GT(heard.likeness, 2 * elsewhere.likeness) << seconds << " s after the theme's start at frame " << s.frame;
            EXPECT_NEAR(heard.gain, 1.0, 0.2) << seconds << " s after the theme's start at frame " << s.frame;
            ++checked;
        }
    }
    EXPECT_GE(checked, 3);
}

TEST_F(SoundOfARun, EachActionIsHeardWhereItsFrameIs) {
    const Recording& r = *full_;
    ASSERT_EQ(r.run.exitCode, 0) << r.run.output;
    for (const Action& action : kActions) {
        SCOPED_TRACE(action.what);
        const Start* const start = r.first(action.clip);
        ASSERT_TRUE(start) << "the run has " << action.what << "; a longer run may be needed";
        // The frames and the output keep step: the frame's time after its course's theme
        // started is where the sound is.
        const Start* theme = nullptr;
        for (const Start& s : r.starts)
            if (s.loop && s.frame <= start->frame) theme = &s;
        ASSERT_TRUE(theme) << "a theme plays under " << action.what;
        const double expected = static_cast<double>(theme->at) / kRate + (start->frame - theme->frame) / kFramesPerSecond;
        EXPECT_NEAR(static_cast<double>(start->at) / kRate, expected, 0.25) << "frame " << start->frame;
        const std::vector<float> clip = clipSamples(action.clip);
        ASSERT_FALSE(clip.empty());
        const Match heard = match(r.left, start->at, clip, std::min<std::size_t>(clip.size(), kRate / 4));
        // Searched only within a few mixing chunks of the logged place.
        EXPECT_GT(heard.likeness, 0.5) << "at sample " << start->at;
    }
}

TEST_F(SoundOfARun, TheSavedVolumesScaleWhatIsHeard) {
    ASSERT_EQ(full_->run.exitCode, 0) << full_->run.output;
    ASSERT_EQ(quiet_->run.exitCode, 0) << quiet_->run.output;
    const Start* const loud = full_->first("beach_theme");
    const Start* const soft = quiet_->first("beach_theme");
    ASSERT_TRUE(loud && soft);
    const std::vector<float> theme = clipSamples("beach_theme");
    const double themeRatio = themeAfter(*quiet_, *soft, theme, 4.0).gain / themeAfter(*full_, *loud, theme, 4.0).gain;
    EXPECT_NEAR(themeRatio, 0.25, 0.05) << "the theme at a quarter";

    const std::vector<float> jump = clipSamples("lan_jump");
    const Start* const loudJump = full_->first("lan_jump");
    const Start* const softJump = quiet_->first("lan_jump");
    ASSERT_TRUE(loudJump && softJump);
    const double jumpRatio = match(quiet_->left, softJump->at, jump, jump.size()).gain /
                             match(full_->left, loudJump->at, jump, jump.size()).gain;
    EXPECT_NEAR(jumpRatio, 0.5, 0.1) << "the sounds at a half";
}

TEST_F(SoundOfARun, NothingClips) {
    for (const Recording* r : {full_, quiet_}) {
        ASSERT_FALSE(r->interleaved.empty()) << r->run.output;
        EXPECT_LE(longestFullScaleRun(r->interleaved), 2);
    }
}

}  // namespace
