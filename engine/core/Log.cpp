/*
 * Sends log lines through one process-wide state to the installed sink, or to stderr when there is
 * none. Level, sink and output are guarded by one mutex. CapturedLog swaps itself in as the sink
 * for its lifetime and keeps its lines under a mutex of its own.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace engine {

namespace {

class StderrSink final : public LogSink {
public:
    void write(LogLevel level, std::string_view message) override {
        // A string_view need not end in a null, so its length is passed as the precision.
        std::fprintf(stderr, "[%s] %.*s\n", toString(level), static_cast<int>(message.size()), message.data());
    }
};

struct LogState {
    std::mutex mutex;
    StderrSink fallback;
    LogSink* sink = nullptr;
    LogLevel minimum = LogLevel::Info;
};

LogState& state() {
    static LogState instance;
    return instance;
}

}  // namespace

const char* toString(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

void Log::write(LogLevel level, std::string_view message) {
    LogState& s = state();
    // The lock is held during the sink's call, so a sink must not log in turn: it would deadlock.
    const std::lock_guard lock(s.mutex);
    if (level < s.minimum) return;
    (s.sink ? *s.sink : static_cast<LogSink&>(s.fallback)).write(level, message);
}

LogSink* Log::setSink(LogSink* sink) {
    LogState& s = state();
    // Waits for a write in progress, so once this returns the old sink gets no more calls from the
    // log.
    const std::lock_guard lock(s.mutex);
    LogSink* const previous = s.sink;
    s.sink = sink;
    return previous;
}

void Log::setMinimumLevel(LogLevel level) {
    LogState& s = state();
    const std::lock_guard lock(s.mutex);
    s.minimum = level;
}

CapturedLog::CapturedLog() : previous_(Log::setSink(this)) {}

// Nested captures must end in reverse order of creation, as each puts back the sink it found.
CapturedLog::~CapturedLog() { Log::setSink(previous_); }

void CapturedLog::write(LogLevel level, std::string_view message) {
    const std::lock_guard lock(mutex_);
    lines_.push_back({level, std::string(message)});
}

std::vector<LogLine> CapturedLog::lines() const {
    const std::lock_guard lock(mutex_);
    return lines_;
}

bool CapturedLog::contains(std::string_view text) const {
    const std::lock_guard lock(mutex_);
    for (const LogLine& line : lines_)
        if (line.message.find(text) != std::string::npos) return true;
    return false;
}

void CapturedLog::clear() {
    const std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace engine
