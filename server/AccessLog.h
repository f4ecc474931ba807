#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <ostream>
#include <string>

namespace server {

/// One request as the access log shows it. Never holds a body, a query or a header, so
/// neither a password nor a token can reach the log.
struct AccessEntry {
    std::chrono::system_clock::time_point time;
    std::string address;
    std::string method;
    std::string path;
    int status = 0;
    double durationMs = 0;
};

/// Writes one JSON object per line:
/// {"time":"2026-12-24T10:00:00.123Z","address":"127.0.0.1","method":"POST","path":"/player/login","status":200,"duration_ms":1.5}
/// Thread-safe; each line is flushed as it is written.
class AccessLog {
public:
    explicit AccessLog(std::ostream& out) : out_(&out) {}
    /// Appends to the file; throws std::runtime_error when it cannot be written.
    explicit AccessLog(std::filesystem::path file);
    void write(const AccessEntry& entry);
    /// Closes the file and opens its path again (after a rotation moved it away); false, with
    /// the old file kept, when the path cannot be opened. Nothing to do for a stream.
    bool reopen();

private:
    std::mutex mutex_;
    const std::filesystem::path path_;
    std::ofstream file_;
    std::ostream* out_;
};

}  // namespace server
