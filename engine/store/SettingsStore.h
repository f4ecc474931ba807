#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

/// The key-value settings store: text values under text keys, in one SQLite database
/// ("settings.db") in a data folder.
///
/// Every write is one transaction, committed to disk before it returns (WAL journal with
/// synchronous=FULL), so a write survives a kill or a power cut once it has returned and a
/// kill during a write leaves the earlier value. A database file that is not a database or
/// fails the integrity check on open is renamed aside with a time suffix (never deleted), a
/// warning names both paths, and a fresh store is made in its place; every row that still
/// reads is copied into the fresh store first, and the warning says how many. A SQLite file
/// that is not a settings store (other tables) is moved aside the same way, untouched.
/// A path that cannot hold the store (a folder or a dangling link named settings.db, a data
/// folder that is a file or read-only) fails the open with plain words about that path.
///
/// The process's store is opened by the app and installed; tests open their own. Main thread only.
class SettingsStore {
public:
    static constexpr std::string_view kFileName = "settings.db";

    /// Opens (or creates) the store in `folder`, creating the folder too. Absent when the
    /// store cannot be opened; the reason is logged as an error and put in `error` if given.
    static std::unique_ptr<SettingsStore> open(const std::filesystem::path& folder, std::string* error = nullptr);

    /// The store the game's records go to; nullptr until the app installs one.
    static SettingsStore* current();
    /// Installs the process's store (not owned); nullptr uninstalls it.
    static void install(SettingsStore* store);

    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    bool has(std::string_view key) const;
    /// The value under `key`; absent when there is none or it cannot be read (logged).
    std::optional<std::string> get(std::string_view key) const;
    /// Stores `value` under `key`, replacing any earlier value. False (logged, without the
    /// value) when the write did not reach the disk; the earlier value is then kept.
    bool set(std::string_view key, std::string_view value);
    /// Deletes `key`; true also when it did not exist. False (logged) on a failed write.
    bool remove(std::string_view key);

    /// One change of a batch: a value to store, or absent to delete the key.
    struct Change {
        std::string key;
        std::optional<std::string> value;
    };
    /// Applies every change in one transaction: all of them reach the disk or none. False
    /// (logged, without the values) when the transaction did not commit.
    bool apply(const std::vector<Change>& changes);
    /// The keys that start with `prefix`, in key order.
    std::vector<std::string> keysStartingWith(std::string_view prefix) const;
    /// Moves the write-ahead log into the database file and empties the log, so that no
    /// overwritten value is left in either file. False (logged) when it could not.
    bool checkpoint();

    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path file() const { return folder_ / kFileName; }

private:
    struct Statements;
    SettingsStore(std::filesystem::path folder, sqlite3* db, std::unique_ptr<Statements> statements);

    std::filesystem::path folder_;
    sqlite3* db_;
    std::unique_ptr<Statements> statements_;
};

}  // namespace engine
