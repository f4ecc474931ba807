#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

const char* toString(LogLevel level);

/// Receives every log line. Installed with Log::setSink; the default writes to stderr.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void write(LogLevel level, std::string_view message) = 0;
};

/// The engine's log. Thread-safe; the sink is called under a lock.
class Log {
public:
    static void info(std::string_view message) { write(LogLevel::Info, message); }
    static void warning(std::string_view message) { write(LogLevel::Warning, message); }
    static void error(std::string_view message) { write(LogLevel::Error, message); }
    static void write(LogLevel level, std::string_view message);

    /// Installs a sink (nullptr restores stderr) and returns the previous one.
    static LogSink* setSink(LogSink* sink);

    /// Lines below this level are dropped before they reach the sink.
    static void setMinimumLevel(LogLevel level);
};

struct LogLine {
    LogLevel level;
    std::string message;
};

/// Captures the log while alive, for tests; restores the previous sink on destruction.
class CapturedLog final : public LogSink {
public:
    CapturedLog();
    ~CapturedLog() override;
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    void write(LogLevel level, std::string_view message) override;
    std::vector<LogLine> lines() const;
    bool contains(std::string_view text) const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<LogLine> lines_;
    LogSink* previous_;
};

}  // namespace engine
