#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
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
/// One save path for every record: a write whose value equals what the store last read or
/// wrote under that key is skipped (no transaction, no flush). A write that fails is kept in
/// memory: reads answer it, and it is committed with the next write (in the same transaction,
/// before anything newer) or by retry(), so nothing that failed is lost while the game runs and
/// nothing written later can land without it. Writes made while a Together is alive are
/// committed as one transaction when it ends.
///
/// A last good copy: after a commit that changed something (at most once a copy interval) and
/// on close when the store changed since the last copy, the database is copied with SQLite's
/// online backup to "settings.db.last-good" (written aside and renamed). A damaged store is
/// restored from that copy, then the rows of the damaged file that still read and differ from
/// the copy (written after it) are kept over it; recovery() says what was kept.
///
/// The process's store is opened by the app and installed; tests open their own. Main thread only.
class SettingsStore {
public:
    static constexpr std::string_view kFileName = "settings.db";
    static constexpr std::string_view kCopySuffix = ".last-good";
    /// The least time between two last good copies made after commits.
    static constexpr std::chrono::seconds kCopyInterval{60};
    using Clock = std::chrono::steady_clock;

    /// Opens (or creates) the store in `folder`, creating the folder too. Absent when the
    /// store cannot be opened; the reason is logged as an error and put in `error` if given.
    static std::unique_ptr<SettingsStore> open(const std::filesystem::path& folder, std::string* error = nullptr);

    /// A store that lives in memory only and ends with the process: no folder, no file, no
    /// copy (a replay's playback, which must never touch the player's saves).
    static std::unique_ptr<SettingsStore> openInMemory(std::string* error = nullptr);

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

    /// Commits the changes a failed write kept; true when none is left unsaved.
    bool retry();
    /// The keys whose last change has not reached the disk, in key order.
    std::vector<std::string> unsavedKeys() const;
    /// When a write last failed, on the system clock; absent when none has since the open.
    std::optional<std::chrono::system_clock::time_point> lastFailure() const { return lastFailure_; }
    /// Runs of failures so far: grows by one when a write fails after a success (or first).
    int failureRuns() const { return failureRuns_; }
    /// Transactions committed since the open (skipped writes commit none).
    std::uint64_t commits() const { return commits_; }

    /// While one is alive, the store's writes are held and committed in one transaction when
    /// the outermost ends: a reward's record and the wallet it pays land together or not at all.
    class Together {
    public:
        explicit Together(SettingsStore* store);
        ~Together();
        Together(const Together&) = delete;
        Together& operator=(const Together&) = delete;

    private:
        SettingsStore* store_;
    };

    /// What a restore from the last good copy kept, for the player.
    struct Recovery {
        std::filesystem::path movedTo;     ///< where the damaged file went
        std::size_t fromCopy = 0;          ///< records taken from the last good copy
        std::vector<std::string> newer;    ///< keys kept from the damaged file over the copy
    };
    /// Set when this open restored a damaged store from its last good copy.
    const std::optional<Recovery>& recovery() const { return recovery_; }

    /// The least time between copies made after commits (kCopyInterval unless a test sets it).
    void setCopyInterval(Clock::duration interval) { copyInterval_ = interval; }
    /// Writes the last good copy now; false (logged) when it could not.
    bool writeCopy();
    /// The value under `key` in the last good copy; absent when there is none.
    std::optional<std::string> copiedValue(std::string_view key) const;

    /// Empty for a store in memory.
    const std::filesystem::path& folder() const { return folder_; }
    bool inMemory() const { return folder_.empty(); }
    std::filesystem::path file() const { return folder_ / kFileName; }
    std::filesystem::path copyFile() const { return folder_ / (std::string(kFileName) + std::string(kCopySuffix)); }

private:
    struct Statements;
    SettingsStore(std::filesystem::path folder, sqlite3* db, std::unique_ptr<Statements> statements);
    /// Prepares the store's statements on `db`; SQLite's result code.
    static int prepareStatements(sqlite3* db, Statements& statements);

    /// Commits `changes` after those a failed write kept, skipping what the disk already holds.
    bool commit(std::vector<Change> changes);
    /// A change held back (by a Together or a failed write) for `key`, if any.
    const std::optional<std::string>* heldFor(std::string_view key) const;
    void endTogether();

    std::filesystem::path folder_;
    sqlite3* db_;
    std::unique_ptr<Statements> statements_;
    /// What the disk holds under a key as far as this store last read or wrote (absent: no row).
    mutable std::map<std::string, std::optional<std::string>, std::less<>> known_;
    /// Changes whose write failed, by key: the newest of each.
    std::map<std::string, std::optional<std::string>, std::less<>> unsaved_;
    /// Changes held by a Together that is alive, in order.
    std::vector<Change> held_;
    int togetherDepth_ = 0;
    bool failing_ = false;
    int failureRuns_ = 0;
    std::optional<std::chrono::system_clock::time_point> lastFailure_;
    std::uint64_t commits_ = 0;
    /// Made by this open and not yet durable: its first commit is followed by a checkpoint.
    bool freshFile_ = false;
    bool changedSinceCopy_ = false;
    std::optional<Clock::time_point> lastCopy_;
    Clock::duration copyInterval_ = kCopyInterval;
    std::optional<Recovery> recovery_;
};

}  // namespace engine
