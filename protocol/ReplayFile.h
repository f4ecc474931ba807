#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace protocol {

/// A run as a file: what it started from, the player's inputs by step, and what the run
/// claims it gave. The game writes one for every run; the game and the server play it
/// again to check the claim. The byte layout is in docs/replay-format.md.
///
/// Steps count from the step the run was started (`startGame`), which is step 0.

/// What a recorded input was.
enum class ReplayInput : std::uint8_t {
    press = 0,    ///< the jump input went down
    release = 1,  ///< the jump input was let go
    rush = 2,     ///< the rush was fired
    pause = 3,    ///< the pause dialog stopped game time (time scale 0)
    resume = 4,   ///< game time ran again after the pause (time scale back to 1)
    play = 5,     ///< the count-down ended: `play` was published
    closeHint = 6,  ///< the hint was closed without doing what it shows (the back key)
};
inline constexpr std::uint8_t kReplayInputCount = 7;

/// Where in its step an input came: before the physics step (with the input poll, as a
/// button's click) or after it (the updates and routines, as a key or a count-down).
enum class ReplayStage : std::uint8_t { beforePhysics = 0, afterPhysics = 1 };

struct ReplayEvent {
    std::uint32_t step = 0;
    ReplayInput input = ReplayInput::press;
    ReplayStage stage = ReplayStage::afterPhysics;
    friend bool operator==(const ReplayEvent&, const ReplayEvent&) = default;
};

/// Everything the run's outcome depends on besides the inputs.
struct ReplayStart {
    std::uint32_t randomSeed = 0;     ///< the engine's random generator: its seed ...
    std::uint64_t randomDraws = 0;    ///< ... and the numbers drawn from it since, at startGame
    ReplayStage stage = ReplayStage::afterPhysics;  ///< where in its step startGame ran
    std::int32_t character = 0;       ///< the character in use (index in the catalogue)
    std::int32_t hat = 0;             ///< the hat worn (index in the hat catalogue)
    std::int32_t vehicle = -1;        ///< the vehicle ridden from the start; -1 for none
    std::string tutorial;             ///< the tutorial flag ("jump", "rush", "hold", "done")
    std::int32_t combo = -1;          ///< the only combo laid (a test's choice); -1 for the draw
    float startSpeed = 0.12f;         ///< the runner's speed at the start of the run
    bool reducedMotion = false;       ///< camera shake and hit flashes off
    friend bool operator==(const ReplayStart&, const ReplayStart&) = default;
};

/// What the run gave, as the recording game saw it (or as a playback did).
struct ReplayOutcome {
    std::int32_t meter = 0;
    std::int32_t coins = 0;
    std::int32_t gems = 0;
    std::int32_t deaths = 0;
    std::int32_t deathStep = -1;  ///< the step of the death; -1 for a run that did not die
    std::uint32_t endStep = 0;    ///< the step the outcome was taken at (the death, or the run's end) ...
    ReplayStage endStage = ReplayStage::beforePhysics;  ///< ... and where in it
    friend bool operator==(const ReplayOutcome&, const ReplayOutcome&) = default;
};

using ContentHash = std::array<std::uint8_t, 32>;

struct Replay {
    static constexpr std::uint8_t kFormatVersion = 1;
    /// The largest file the reader takes; ten minutes of play make a few KiB.
    static constexpr std::size_t kMaxBytes = 1u << 20;
    static constexpr std::size_t kMaxEvents = 1u << 20;
    static constexpr std::size_t kMaxTextBytes = 64;
    /// A day of play: no claim lies beyond it, so a playback is bounded too.
    static constexpr std::uint32_t kMaxSteps = 60u * 60u * 60u * 24u;
    /// More draws than any session makes (a draw a course): restoring them is cheap.
    static constexpr std::uint64_t kMaxDraws = 1ull << 28;

    std::uint8_t formatVersion = kFormatVersion;
    std::string gameVersion;  ///< the game's version, as `runner --version` prints it
    ContentHash contentHash{};  ///< BLAKE2b-256 of the content the simulation reads
    ReplayStart start;
    std::vector<ReplayEvent> events;  ///< in step order
    ReplayOutcome claim;
    friend bool operator==(const Replay&, const Replay&) = default;
};

/// The file's bytes. A replay that breaks the reader's bounds (too many events, a text too
/// long, events out of order) is written anyway; the reader refuses it.
std::vector<std::uint8_t> writeReplay(const Replay& replay);

struct ReplayRead {
    std::optional<Replay> replay;
    std::string error;  ///< why the bytes were refused, in words; empty when read
    /// The file was whole and sound but of another format version.
    bool otherFormat = false;
};

/// Reads a replay's bytes; never throws, never reads past the end.
ReplayRead readReplay(std::span<const std::uint8_t> bytes);

/// The checksum a file ends with (CRC-32, the zip and PNG one), of the bytes before it.
std::uint32_t replayChecksum(std::span<const std::uint8_t> bytes);

}  // namespace protocol
