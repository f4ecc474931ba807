#pragma once

// Waits on a child process for a bounded time: a test never hangs on a program that does not end.

#include <chrono>
#include <csignal>
#include <optional>
#include <sys/types.h>
#include <sys/wait.h>
#include <thread>

namespace child_wait {

/// The child's wait status once it ends within `limit`; nullopt when it did not, after it was
/// killed and reaped.
inline std::optional<int> waitBounded(const pid_t pid, const std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (true) {
        const pid_t got = ::waitpid(pid, &status, WNOHANG);
        if (got == pid) return status;
        if (got < 0) return std::nullopt;  // not our child any more
        if (std::chrono::steady_clock::now() >= end) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return std::nullopt;
}

/// The longest a test waits for a program it started to end by itself.
constexpr std::chrono::milliseconds kChildLimit{std::chrono::minutes(3)};

}  // namespace child_wait
