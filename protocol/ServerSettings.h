#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace protocol {

/// The deployment settings shared by the game and the game server (content/config/server.json):
///
///     {"baseUrl": "https://127.0.0.1:8443", "checksum": "482915736",
///      "caFile": "", "storeUrl": "https://..."}
///
/// baseUrl and checksum are required; caFile and storeUrl may be missing or empty.
struct ServerSettings {
    std::string baseUrl;   ///< https only, without a trailing "/"
    std::string checksum;  ///< nine decimal digits, sent with every request
    std::string caFile;    ///< a CA file for a self-hosted server; empty: the system's CAs
    std::string storeUrl;  ///< the rating's store page; empty or https
};

/// The settings, or nothing and the reason.
struct SettingsRead {
    std::optional<ServerSettings> settings;
    std::string error;
};

/// Reads the settings from JSON text. Unknown members, members of the wrong type, a base
/// address or store page that is not https and a checksum that is not nine digits are refused.
SettingsRead parseServerSettings(std::string_view json);

/// Reads the settings file; an unreadable file is refused with its path in the error.
SettingsRead readServerSettings(const std::filesystem::path& file);

/// "https://" followed by a host (and optionally a port and a path), nothing else.
bool isHttpsUrl(std::string_view url);

/// Exactly nine ASCII digits.
bool isChecksum(std::string_view text);

}  // namespace protocol
