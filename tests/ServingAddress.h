#pragma once

#include <cctype>
#include <optional>
#include <string>

/// The port of the first "serving https://127.0.0.1:PORT" line runner-server wrote to `log`.
/// (No std::regex: GCC 12's regex trips -Wmaybe-uninitialized in the sanitizer build.)
inline std::optional<int> servingPort(const std::string& log) {
    static const std::string prefix = "serving https://127.0.0.1:";
    const std::size_t at = log.find(prefix);
    if (at == std::string::npos) return std::nullopt;
    std::size_t end = at + prefix.size();
    int port = 0;
    bool digits = false;
    for (; end < log.size() && std::isdigit(static_cast<unsigned char>(log[end])); ++end) {
        port = port * 10 + (log[end] - '0');
        digits = true;
    }
    if (!digits || end >= log.size() || !std::isspace(static_cast<unsigned char>(log[end]))) return std::nullopt;
    return port;
}
