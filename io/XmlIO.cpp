/*
 * Supplies the XmlIO templates with raw text from the current settings store or from files, and
 * writes it back. A missing key or file gives nullopt, which GetPrefs passes on and readFileRecord
 * turns into a fresh record.
 */
#include "io/XmlIO.h"

#include <system_error>

#include "engine/core/Log.h"
#include "engine/platform/DataPaths.h"
#include "engine/platform/Files.h"
#include "engine/store/SettingsStore.h"

std::filesystem::path XmlIO::appFile(std::string_view path, std::string_view extension) {
    // Joined as strings because the path operator / would drop the folder before a rooted path:
    // "/data" and "/save" must give "/data/save.xml".
    return engine::DataPaths::appDataFolder().string() + std::string(path) + std::string(extension);
}

std::filesystem::path XmlIO::userFile(std::string_view path, std::string_view extension) {
    return engine::DataPaths::userDataFolder().string() + std::string(path) + std::string(extension);
}

std::optional<std::string> XmlIO::prefsText(std::string_view key) {
    const engine::SettingsStore* const store = engine::SettingsStore::current();
    if (!store) return std::nullopt;
    return store->get(key);
}

bool XmlIO::setPrefsText(std::string_view key, const std::string& text) {
    engine::SettingsStore* const store = engine::SettingsStore::current();
    if (!store) {
        engine::Log::warning("save store: no settings store is open; \"" + std::string(key) + "\" was not saved");
        return false;
    }
    return store->set(key, text);
}

std::optional<std::string> XmlIO::fileText(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::exists(file, error)) return std::nullopt;
    std::optional<std::string> text = engine::readFile(file);
    // Throwing keeps an unreadable file apart from a missing one, which would yield a default
    // record.
    if (!text) throw XmlReadError("cannot read " + file.string());
    return text;
}

void XmlIO::writeFileText(const std::filesystem::path& file, const std::string& text) {
    std::string error;
    if (!engine::writeFileAtomically(file, text, &error)) engine::Log::error("save store: " + error);
}
