#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "server/NoNetwork.h"

namespace server {

/// What a replay's player may take. A child past one is stopped and its run refused.
struct SandboxLimits {
    std::chrono::seconds cpu{20};  ///< CPU time (RLIMIT_CPU)
    std::chrono::milliseconds wall{60'000};
    std::size_t memoryBytes = std::size_t{1} << 30;  ///< address space (RLIMIT_AS)
    std::size_t fileBytes = std::size_t{1} << 20;    ///< largest file it may write (RLIMIT_FSIZE)
    int openFiles = 64;                              ///< RLIMIT_NOFILE
    std::size_t outputBytes = 64 * 1024;             ///< what it may print
};

struct SandboxSettings {
    std::filesystem::path runner;  ///< the game's binary
    SandboxLimits limits;
};

/// How a replay's play ended: `verified` (exit 0, the summary says verified), `differs` (3: it
/// played and gave other than it claims), `refused` (2: not a replay this game plays, or the
/// child died of a signal), `limit` (stopped at a limit), `failed` (it could not be played: no
/// binary, another exit code, no summary; the server's fault, not the run's).
enum class PlayOutcome { verified, differs, refused, limit, failed };

struct PlayResult {
    PlayOutcome outcome = PlayOutcome::failed;
    std::int64_t meter = 0;  ///< the played distance, when verified
    std::string detail;      ///< in words, for the log
    NoNetwork network;       ///< how the child was kept off the network
};

/// Plays `replay` with `runner --replay FILE --headless --summary` in a child process: a
/// process group of its own, an empty temporary folder as its home and working folder, a
/// cleared environment, no network (its own namespace where allowed, and a seccomp filter),
/// the limits above, and stdin from /dev/null. The folder is removed after.
PlayResult playReplay(const SandboxSettings& settings, std::string_view replay);

/// The game binary beside this one: `<exe dir>/../games/runner` (the installed layout), else
/// `<exe dir>/runner` (the build tree); the first when neither exists.
std::filesystem::path defaultRunner();

std::string_view outcomeText(PlayOutcome outcome);

}  // namespace server
