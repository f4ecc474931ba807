#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "io/XmlForm.h"

/// Keeps records as XML documents (see io/XmlForm.h) under settings-store keys, and in files
/// of the application's data folder and of the per-user data folder.
///
/// Reads answer absent for an empty name (and GetPrefs for a key with no text); a text that is
/// not a document of T throws XmlReadError, which the caller handles: no default is put in
/// its place. Writes do nothing for an empty name or an absent record; a failed write is
/// logged. Main thread only.
class XmlIO {
public:
    /// The record stored under the settings-store key `path`; absent when there is none or
    /// no store is installed.
    template <XmlRecord T>
    static std::optional<T> GetPrefs(std::string_view path) {
        if (path.empty()) return std::nullopt;
        const std::optional<std::string> text = prefsText(path);
        if (!text || text->empty()) return std::nullopt;
        return fromXml<T>(*text);
    }

    /// Stores `obj` under the key `path`, replacing any earlier value. False when it was not
    /// stored (no store, or the store's write failed; logged), or for an empty name.
    template <XmlRecord T>
    static bool SetPrefs(std::string_view path, const T& obj) {
        if (path.empty()) return false;
        return setPrefsText(path, toXml(obj));
    }
    template <XmlRecord T>
    static bool SetPrefs(std::string_view path, const std::optional<T>& obj) {
        return obj && SetPrefs(path, *obj);
    }

    /// The file of the application's data folder named by the folder, `path` and ".xml",
    /// appended as they are (a caller wanting a file inside the folder starts `path` with
    /// "/"). A missing file gives a fresh T.
    template <XmlRecord T>
    static std::optional<T> GetPath(std::string_view path) {
        if (path.empty()) return std::nullopt;
        return readFileRecord<T>(appFile(path, ".xml"));
    }
    template <XmlRecord T>
    static void SetPath(std::string_view path, const std::optional<T>& obj) {
        if (path.empty() || !obj) return;
        writeFileText(appFile(path, ".xml"), toXml(*obj));
    }
    template <XmlRecord T>
    static void SetPath(std::string_view path, const T& obj) {
        SetPath(path, std::optional<T>(obj));
    }

    /// As GetPath, in the per-user data folder.
    template <XmlRecord T>
    static std::optional<T> GetPlatform(std::string_view path) {
        if (path.empty()) return std::nullopt;
        return readFileRecord<T>(userFile(path, ".xml"));
    }
    template <XmlRecord T>
    static void SetPlatform(std::string_view path, const std::optional<T>& obj) {
        if (path.empty() || !obj) return;
        writeFileText(userFile(path, ".xml"), toXml(*obj));
    }
    template <XmlRecord T>
    static void SetPlatform(std::string_view path, const T& obj) {
        SetPlatform(path, std::optional<T>(obj));
    }

    /// A record packed with the application: the file "Resources/" + `path` + ".xml" of the
    /// application's data folder. A missing resource gives a fresh T.
    template <XmlRecord T>
    static std::optional<T> GetResources(std::string_view path) {
        if (path.empty()) return std::nullopt;
        return readFileRecord<T>(appFile("/Resources/" + std::string(path), ".xml"));
    }

    /// The folder path, then `path`, then `extension`, with no separator added.
    static std::filesystem::path appFile(std::string_view path, std::string_view extension);
    static std::filesystem::path userFile(std::string_view path, std::string_view extension);

private:
    static std::optional<std::string> prefsText(std::string_view key);
    static bool setPrefsText(std::string_view key, const std::string& text);
    /// Absent when the file does not exist; throws XmlReadError when it cannot be read.
    static std::optional<std::string> fileText(const std::filesystem::path& file);
    static void writeFileText(const std::filesystem::path& file, const std::string& text);

    template <XmlRecord T>
    static std::optional<T> readFileRecord(const std::filesystem::path& file) {
        const std::optional<std::string> text = fileText(file);
        if (!text) return T{};
        return fromXml<T>(*text);
    }
};
