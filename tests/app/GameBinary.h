#pragma once

// Runs the real game binary (or any program) the way a person or CI would, and reads the
// summary it prints on its last line.

#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace game_binary {

struct Run {
    int exitCode = -1;
    std::string output;    ///< standard output and error together
    nlohmann::json summary;  ///< the last line read as JSON; discarded when it is not JSON
};

/// The last non-empty line of `text`.
inline std::string lastLine(const std::string& text) {
    const auto end = text.find_last_not_of('\n');
    if (end == std::string::npos) return "";
    const auto found = text.rfind('\n', end);
    const auto start = found == std::string::npos ? 0 : found + 1;
    return text.substr(start, end - start + 1);
}

/// Runs `command` through the shell with its error output joined to the output; a program
/// still running after three minutes is stopped (exit code 124 or -1).
inline Run run(const std::string& command) {
    Run result;
    FILE* const pipe = popen(("timeout -k 10 180 " + command + " 2>&1").c_str(), "r");
    if (!pipe) return result;
    std::array<char, 4096> buffer{};
    while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) result.output.append(buffer.data(), n);
    const int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.summary = nlohmann::json::parse(lastLine(result.output), nullptr, false);
    return result;
}

}  // namespace game_binary
