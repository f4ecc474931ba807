/*
 * Reads the deployment settings and refuses the whole text at the first thing wrong.
 * readServerSettings loads the file and passes its text to parseServerSettings, which looks for
 * unknown members, then for missing or mistyped ones, and then checks the values with isHttpsUrl
 * and isChecksum. A result carries either settings or an error.
 */
#include "protocol/ServerSettings.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>

namespace protocol {

namespace {

// Serves both as the list of allowed names and as the order in which members are read.
constexpr std::array<std::string_view, 4> knownMembers = {"baseUrl", "checksum", "caFile", "storeUrl"};

bool isAsciiDigit(const char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool isHttpsUrl(const std::string_view url) {
    constexpr std::string_view scheme = "https://";
    if (!url.starts_with(scheme)) return false;
    const std::string_view rest = url.substr(scheme.size());
    const std::string_view host = rest.substr(0, rest.find_first_of("/:?#"));
    if (host.empty()) return false;
    // No spaces, controls, user info or fragments: a plain address.
    return std::none_of(rest.begin(), rest.end(), [](const char c) {
        // Unsigned, so that bytes from 0x80 up don't compare as negative and get refused as
        // controls.
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7F || c == '@' || c == '#' || c == '\\';
    });
}

bool isChecksum(const std::string_view text) {
    return text.size() == 9 && std::all_of(text.begin(), text.end(), isAsciiDigit);
}

SettingsRead parseServerSettings(const std::string_view text) {
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) return {.settings = {}, .error = "not a JSON object"};
    for (const auto& [key, value] : json.items())
        if (std::find(knownMembers.begin(), knownMembers.end(), key) == knownMembers.end())
            return {.settings = {}, .error = "unknown member '" + key + "'"};
    ServerSettings settings;
    for (const std::string_view name : knownMembers) {
        const auto it = json.find(name);
        if (it == json.end()) {
            if (name == "baseUrl" || name == "checksum")
                return {.settings = {}, .error = "missing member '" + std::string(name) + "'"};
            continue;
        }
        if (!it->is_string()) return {.settings = {}, .error = "'" + std::string(name) + "' is not a text"};
        std::string value = it->get<std::string>();
        // The last branch takes whatever name is left, so a new known member needs its own branch
        // or it lands in storeUrl.
        if (name == "baseUrl") settings.baseUrl = std::move(value);
        else if (name == "checksum") settings.checksum = std::move(value);
        else if (name == "caFile") settings.caFile = std::move(value);
        else settings.storeUrl = std::move(value);
    }
    while (settings.baseUrl.ends_with('/')) settings.baseUrl.pop_back();
    if (!isHttpsUrl(settings.baseUrl))
        return {.settings = {}, .error = "'baseUrl' is not an https:// address"};
    if (!isChecksum(settings.checksum)) return {.settings = {}, .error = "'checksum' is not nine digits"};
    if (!settings.storeUrl.empty() && !isHttpsUrl(settings.storeUrl))
        return {.settings = {}, .error = "'storeUrl' is not an https:// address"};
    return {.settings = std::move(settings), .error = {}};
}

SettingsRead readServerSettings(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {.settings = {}, .error = file.string() + ": cannot be read"};
    std::ostringstream text;
    text << in.rdbuf();
    SettingsRead read = parseServerSettings(text.str());
    if (!read.settings) read.error = file.string() + ": " + read.error;
    return read;
}

}  // namespace protocol
