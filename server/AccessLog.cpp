/*
 * Appends requests as JSON lines to a given stream or to a file the log opens itself. In the file
 * case out_ points at file_, so reopen can move a new stream into file_ and write goes on
 * unchanged. The mutex covers the swap and the output, while formatting happens outside it.
 */
#include "server/AccessLog.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <ctime>
#include <stdexcept>

namespace server {

namespace {

std::string isoTime(const std::chrono::system_clock::time_point time) {
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
    const std::time_t seconds = static_cast<std::time_t>(millis / 1000);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[40];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &parts);
    std::snprintf(text + length, sizeof text - length, ".%03dZ", static_cast<int>(millis % 1000));
    return text;
}

}  // namespace

// Members are initialised in declaration order, so path_ is already set when file_ opens it.
AccessLog::AccessLog(std::filesystem::path file) : path_(std::move(file)), file_(path_, std::ios::app), out_(&file_) {
    if (!file_) throw std::runtime_error("cannot write " + path_.string());
}

bool AccessLog::reopen() {
    if (path_.empty()) return true;
    // Opened before the old stream is touched, so a failure leaves logging as it was.
    std::ofstream fresh(path_, std::ios::app);
    if (!fresh) return false;
    const std::lock_guard lock(mutex_);
    file_ = std::move(fresh);
    return true;
}

void AccessLog::write(const AccessEntry& entry) {
    nlohmann::ordered_json line;
    line["time"] = isoTime(entry.time);
    line["address"] = entry.address;
    line["method"] = entry.method;
    line["path"] = entry.path;
    line["status"] = entry.status;
    line["duration_ms"] = std::round(entry.durationMs * 1000.0) / 1000.0;
    // Invalid UTF-8 is replaced; the default handler would throw.
    const std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    const std::lock_guard lock(mutex_);
    *out_ << text << '\n';
    out_->flush();
}

}  // namespace server
