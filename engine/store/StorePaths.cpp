/*
 * Looks for obstacles at the store's paths and turns them, or a failed open, into a sentence that
 * tells the player what to do. The two path checks answer absent when they find no obstacle, and
 * test a dangling link first because a status that follows links would report it as a missing
 * path. The code only inspects the disk: it creates, changes and removes nothing. The failure
 * words are chosen from values the caller passes in, with a full disk ranked above the SQLite
 * code.
 */
#include "engine/store/StorePaths.h"

#include <sqlite3.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>

#include <system_error>

namespace engine::store {

namespace {

namespace fs = std::filesystem;

// Creating files in a folder takes search permission as well as write permission, hence both bits.
bool writableByUs(const fs::path& path) { return ::access(path.c_str(), W_OK | X_OK) == 0; }

std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

/// A link whose target does not exist: the words, else absent.
std::optional<std::string> danglingLink(const fs::path& path, std::string_view what) {
    std::error_code error;
    // The first test looks at the link itself and the second follows it, so only a link that leads
    // nowhere passes both.
    if (!fs::is_symlink(fs::symlink_status(path, error)) || fs::exists(path, error)) return std::nullopt;
    const fs::path target = fs::read_symlink(path, error);
    return std::string(what) + " " + quoted(path) + " is a link to " + quoted(target) +
           ", which does not exist: remove the link, or put back what it points to";
}

}  // namespace

std::optional<std::string> folderProblem(const fs::path& folder) {
    if (auto link = danglingLink(folder, "the data folder")) return link;
    std::error_code error;
    const fs::file_status status = fs::status(folder, error);
    if (!fs::exists(status)) {
        // Made on open, unless a file stands where one of its parents should be.
        for (fs::path parent = folder.parent_path(); !parent.empty() && parent != parent.parent_path();
             parent = parent.parent_path()) {
            const fs::file_status above = fs::status(parent, error);
            if (!fs::exists(above)) continue;
            if (fs::is_directory(above)) break;
            return "could not create the data folder " + quoted(folder) + ": " + quoted(parent) +
                   " is a file, not a folder; move that file away, or choose another data folder";
        }
        return std::nullopt;
    }
    if (!fs::is_directory(status))
        return "the data folder " + quoted(folder) +
               " is a file, not a folder: move that file away, or choose another data folder";
    if (!writableByUs(folder))
        return "the data folder " + quoted(folder) +
               " is read-only for this user, so nothing can be saved there: make it writable (chmod u+rwx " +
               quoted(folder) + "), or choose another data folder";
    return std::nullopt;
}

std::optional<std::string> fileProblem(const fs::path& file) {
    if (auto link = danglingLink(file, "the save file")) return link;
    std::error_code error;
    const fs::file_status status = fs::status(file, error);
    if (!fs::exists(status)) return std::nullopt;  // a fresh store is made
    // The status follows links, so a link to a plain file passes. Folders are told apart before
    // the plain file test, which would otherwise give them the words for devices and pipes.
    if (fs::is_directory(status))
        return "the save file " + quoted(file) +
               " is a folder, not a file: move or rename that folder, and the game starts a fresh save";
    if (!fs::is_regular_file(status))
        return "the save file " + quoted(file) +
               " is not a plain file (a device, pipe or socket): remove it, and the game starts a fresh save";
    if (::access(file.c_str(), R_OK | W_OK) != 0)
        return "the save file " + quoted(file) + " is read-only for this user: make it writable (chmod u+rw " +
               quoted(file) + ")";
    return std::nullopt;
}

std::optional<std::uintmax_t> freeBytes(const fs::path& folder) {
    struct statvfs disk {};
    if (::statvfs(folder.c_str(), &disk) != 0) return std::nullopt;
    // Counts the blocks open to unprivileged users, in units of f_frsize: 1000 blocks of 4096
    // bytes give 4096000. The cast comes first so that the product is computed in the wide type.
    return static_cast<std::uintmax_t>(disk.f_bavail) * disk.f_frsize;
}

std::string openFailureWords(const fs::path& file, int sqliteCode, const std::string& sqliteWords, int systemErrno,
                             std::optional<std::uintmax_t> freeBytes) {
    const fs::path folder = file.parent_path();
    // The low byte of an extended SQLite code is its primary code: 1544 is 6 * 256 + 8, so it
    // counts as SQLITE_READONLY (8). Lack of space can surface under other codes, so errno and the
    // free bytes are weighed too, before the switch could advise on permissions or another
    // program. An absent free byte count decides nothing.
    const bool full = (sqliteCode & 0xff) == SQLITE_FULL || systemErrno == ENOSPC || systemErrno == EDQUOT ||
                      (freeBytes && *freeBytes < kFullDiskBytes);
    if (full)
        return "the disk holding " + quoted(file) + " is full (" + sqliteWords +
               "): free some space on it and start again; the save file is kept as it is";
    switch (sqliteCode & 0xff) {
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_CANTOPEN:
            return "the save file " + quoted(file) + " cannot be written (" + sqliteWords +
                   "): make the data folder " + quoted(folder) + " and the file writable, or choose another data folder";
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return "the save file " + quoted(file) + " is held by another program (" + sqliteWords +
                   "): close it and start again";
        default:
            // Not damage (that is moved aside by the store itself): the file may well be whole.
            return "the save file " + quoted(file) + " could not be opened (" + sqliteWords +
                   "); it is kept as it is: check the disk and start again";
    }
}

}  // namespace engine::store
