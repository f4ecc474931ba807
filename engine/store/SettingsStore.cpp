/*
 * Keeps text values under text keys in one SQLite database and recovers from a file it cannot use.
 * Opening checks the paths, then has openDatabase() inspect the schema, set the journal rules and
 * test integrity. A damaged or foreign file is renamed aside and the open is tried once more. The
 * finished store owns the connection and four prepared statements, which the single-key methods
 * and apply() bind, step and reset. Failures are logged with SQLite's words before another call on
 * the connection can replace them. Statements must be finalized before the connection closes, and
 * nothing here locks, so calls must not overlap between threads.
 */
#include "engine/store/SettingsStore.h"

#include <sqlite3.h>

#include <array>
#include <chrono>
#include <ctime>
#include <system_error>
#include <utility>

#include "engine/core/Log.h"
#include "engine/store/StorePaths.h"
#include "engine/store/StoreRescue.h"

namespace engine {

namespace {

// Not owned: whoever opened the store keeps it alive, and the destructor clears this pointer if it
// still names the dying store.
SettingsStore* installed = nullptr;

/// Why an open failed: damage to the file or a file that is not ours (move it aside and
/// start again), or anything else.
enum class OpenFailure { None, Damaged, Foreign, Other };

// `db` is set only when `failure` is None; the other results have already closed their connection.
// `code` stays SQLITE_OK when the file was rejected by inspection (foreign tables, a bad integrity
// report) and not by a failing call, and open() chooses its wording by that.
struct OpenResult {
    sqlite3* db = nullptr;
    OpenFailure failure = OpenFailure::None;
    std::string reason;
    int code = SQLITE_OK;
    std::string words;  // SQLite's own, for a failure of another kind
};

// Extended result codes keep the primary code in their low byte, so the mask is needed once they
// are switched on: SQLITE_CORRUPT_INDEX is 779, and 779 & 0xff = 11, which is SQLITE_CORRUPT.
bool isDamage(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Call this before the connection is closed or used again, since sqlite3_errmsg() describes its
// latest call. The detail is added only if it differs from the generic text, so the same words are
// not printed twice.
std::string describe(sqlite3* db, int code) {
    std::string text = sqlite3_errstr(code);
    if (db) {
        const char* const message = sqlite3_errmsg(db);
        if (message && text != message) text += std::string(": ") + message;
    }
    return text;
}

// Takes over `db` and closes it, after describe() has copied the message out. This serves a failed
// sqlite3_open_v2() too, which usually still hands back a connection that must be closed; closing
// a null one does nothing.
OpenResult fail(sqlite3* db, int code, std::string_view step) {
    OpenResult result;
    result.failure = isDamage(code) ? OpenFailure::Damaged : OpenFailure::Other;
    result.code = code;
    result.words = describe(db, code);
    result.reason = std::string(step) + ": " + result.words;
    sqlite3_close_v2(db);
    return result;
}

/// Runs a statement that answers one text row (a pragma) and returns that text.
int singleText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* statement = nullptr;
    int code = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (code != SQLITE_OK) return code;
    code = sqlite3_step(statement);
    if (code == SQLITE_ROW) {
        const unsigned char* const text = sqlite3_column_text(statement, 0);
        // Copied now because the column's memory goes away when the statement is finalized.
        out = text ? reinterpret_cast<const char*>(text) : "";
        code = SQLITE_OK;
    } else if (code == SQLITE_DONE) {
        out.clear();
        code = SQLITE_OK;
    }
    sqlite3_finalize(statement);
    return code;
}

/// The tables of a SQLite file that are not ours: a store holds one table "settings" of
/// text keys and values, or none yet. Empty when the file could be our store.
int foreignTables(sqlite3* db, std::string& foreign) {
    // The return value says whether the schema could be read; the verdict is in `foreign`. Opening
    // a connection does not read the file's header, so a file that is no database first shows
    // itself here, as SQLITE_NOTADB.
    sqlite3_stmt* statement = nullptr;
    int code = sqlite3_prepare_v2(
        db, "SELECT name FROM sqlite_schema WHERE type IN ('table', 'view') AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'",
        -1, &statement, nullptr);
    if (code != SQLITE_OK) return code;
    bool ours = false;
    while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
        const auto* const name = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        // Every other name is collected for the message: tables "settings", "users" and "logs"
        // give "users, logs", and the file is refused although one name matches.
        if (name && std::string_view(name) == "settings") ours = true;
        else foreign += (foreign.empty() ? "" : ", ") + std::string(name ? name : "");
    }
    sqlite3_finalize(statement);
    if (code != SQLITE_DONE) return code;
    // The name alone proves little, so a lone "settings" table must also have exactly the columns
    // key and value, in that order. One with id and name yields "settings (id,name)" and counts as
    // foreign.
    if (ours && foreign.empty()) {
        std::string columns;
        code = sqlite3_prepare_v2(db, "SELECT group_concat(name, ',') FROM pragma_table_info('settings')", -1,
                                  &statement, nullptr);
        if (code != SQLITE_OK) return code;
        if ((code = sqlite3_step(statement)) == SQLITE_ROW) {
            const auto* const text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            columns = text ? text : "";
            // An aggregate without GROUP BY answers one row, so having it is the end of the work;
            // the code is set to SQLITE_DONE to let the check after finalize treat anything else
            // as a failure.
            code = SQLITE_DONE;
        }
        sqlite3_finalize(statement);
        if (code != SQLITE_DONE) return code;
        if (columns != "key,value") foreign = "settings (" + columns + ")";
    }
    return SQLITE_OK;
}

OpenResult openDatabase(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    // NOMUTEX drops SQLite's own lock on the connection, so two threads must not use it at the
    // same time.
    int code = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                               nullptr);
    if (code != SQLITE_OK) return fail(db, code, "open");
    sqlite3_extended_result_codes(db, 1);
    // A lock held by another connection is waited for, up to 2000 ms, before a call gives up with
    // SQLITE_BUSY.
    sqlite3_busy_timeout(db, 2000);

    // Another program's database is looked at before anything here changes it.
    std::string foreign;
    if ((code = foreignTables(db, foreign)) != SQLITE_OK) return fail(db, code, "schema");
    if (!foreign.empty()) {
        sqlite3_close_v2(db);
        return OpenResult{nullptr, OpenFailure::Foreign, "it is another program's database (tables " + foreign + ")", SQLITE_OK, {}};
    }

    // WAL: a commit appends to the log and fsyncs it once, and a kill at any point leaves
    // either the whole transaction or none of it. FULL makes that fsync part of every commit,
    // so a returned write also survives a power cut.
    std::string mode;
    if ((code = singleText(db, "PRAGMA journal_mode=WAL", mode)) != SQLITE_OK) return fail(db, code, "journal mode");
    if (mode != "wal") {
        OpenResult result = fail(db, SQLITE_ERROR, "journal mode");
        result.reason = "journal mode: the database refused WAL (" + mode + ")";
        return result;
    }
    std::string ignored;
    if ((code = singleText(db, "PRAGMA synchronous=FULL", ignored)) != SQLITE_OK) return fail(db, code, "synchronous");
    // A replaced value's bytes are zeroed, not left in free space (the sign record once
    // stood there in clear).
    if ((code = singleText(db, "PRAGMA secure_delete=ON", ignored)) != SQLITE_OK) return fail(db, code, "secure delete");

    // A sound file answers the single row "ok"; otherwise there is a row for each problem found,
    // and singleText() keeps the first, which ends up in the log as the reason.
    std::string check;
    if ((code = singleText(db, "PRAGMA integrity_check", check)) != SQLITE_OK) return fail(db, code, "integrity check");
    if (check != "ok") {
        sqlite3_close_v2(db);
        return OpenResult{nullptr, OpenFailure::Damaged, "integrity check: " + check, SQLITE_OK, {}};
    }

    code = sqlite3_exec(db,
                        "CREATE TABLE IF NOT EXISTS settings ("
                        " key TEXT PRIMARY KEY NOT NULL,"
                        " value TEXT NOT NULL) WITHOUT ROWID",
                        nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) return fail(db, code, "schema");
    return OpenResult{db, OpenFailure::None, {}, SQLITE_OK, {}};
}

// Local time to the second, in the form ".corrupt-YYYYMMDD-HHMMSS". Two calls within one second
// give the same suffix, which moveAside() resolves with a number.
std::string timeSuffix(std::string_view kind) {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    std::array<char, 32> text{};
    std::strftime(text.data(), text.size(), "%Y%m%d-%H%M%S", &local);
    return "." + std::string(kind) + "-" + text.data();
}

/// Renames the damaged database and its journal files aside with one free suffix. The journal
/// files go too: a log left beside a fresh database would be replayed into it.
bool moveAside(const std::filesystem::path& file, std::string_view kind, std::filesystem::path& movedTo,
               std::string& reason) {
    // If the first name is taken, "-2" is appended, then "-3" and so on, so an earlier file set
    // aside is not overwritten. The database is renamed first: if that fails, the journal files
    // have not been touched and still sit beside the file they belong to.
    const std::string base = timeSuffix(kind);
    std::string suffix = base;
    std::error_code error;
    for (int n = 2; std::filesystem::exists(file.string() + suffix, error); ++n) suffix = base + "-" + std::to_string(n);
    movedTo = file.string() + suffix;
    std::filesystem::rename(file, movedTo, error);
    if (error) {
        reason = "could not move " + file.string() + " aside: " + error.message();
        return false;
    }
    for (const char* journal : {"-wal", "-shm", "-journal"}) {
        const std::filesystem::path from = file.string() + journal;
        if (std::filesystem::exists(from, error)) std::filesystem::rename(from, movedTo.string() + journal, error);
    }
    return true;
}

}  // namespace

// Lives as long as the connection and must go before it. Finalizing a null statement does nothing,
// so a set that was only partly prepared can be destroyed as well.
struct SettingsStore::Statements {
    sqlite3_stmt* has = nullptr;
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* set = nullptr;
    sqlite3_stmt* remove = nullptr;

    ~Statements() {
        for (sqlite3_stmt* statement : {has, get, set, remove}) sqlite3_finalize(statement);
    }
};

namespace {

/// Binds text by pointer and length: an empty view may have no pointer, which SQLite would
/// take for NULL.
int bindText(sqlite3_stmt* statement, int index, std::string_view text) {
    // SQLITE_STATIC means SQLite keeps the pointer and makes no copy, so `text` must stay alive
    // until the statement has been stepped. Resetting does not clear bindings; each user therefore
    // binds all its parameters again before stepping.
    return sqlite3_bind_text(statement, index, text.empty() ? "" : text.data(), static_cast<int>(text.size()),
                             SQLITE_STATIC);
}

/// Resets a statement when the call that used it returns.
struct ResetOnExit {
    // Without the reset, a SELECT that stopped on its row would keep its read transaction open and
    // hold on to an old view of the database. A value being returned is built before this
    // destructor runs, so get() can copy from the row.
    sqlite3_stmt* statement;
    ~ResetOnExit() { sqlite3_reset(statement); }
};

}  // namespace

std::unique_ptr<SettingsStore> SettingsStore::open(const std::filesystem::path& folder, std::string* error) {
    // Logs first, because the text is then moved into the caller's string.
    const auto failWith = [&](std::string reason) -> std::unique_ptr<SettingsStore> {
        Log::error("settings store: " + reason);
        if (error) *error = std::move(reason);
        return nullptr;
    };

    // Runs before the folder is created, so that a file or dead link in the way is named in plain
    // words instead of a bare system error.
    if (const std::optional<std::string> problem = store::folderProblem(folder)) return failWith(*problem);
    std::error_code fsError;
    if (!std::filesystem::exists(folder, fsError)) {
        std::filesystem::create_directories(folder, fsError);
        if (fsError)
            return failWith("could not create the data folder '" + folder.string() + "': " + fsError.message() +
                            "; choose a data folder whose parent can be written");
        // The folder holds the key file too: keep it to its user.
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all, fsError);
    }

    const std::filesystem::path file = folder / kFileName;
    if (const std::optional<std::string> problem = store::fileProblem(file)) return failWith(*problem);
    OpenResult opened = openDatabase(file);
    std::vector<Change> rescued;
    std::string movedNote;
    bool damaged = false;
    // These two failures are about the content of the file, so a new file can cure them; any other
    // failure leaves the file where it is and ends the open below. Rows are rescued from a damaged
    // file only, and before it is moved, while it still has its name.
    if (opened.failure == OpenFailure::Damaged || opened.failure == OpenFailure::Foreign) {
        damaged = opened.failure == OpenFailure::Damaged;
        // What still reads goes into the fresh store: a few bad pages cost only their rows.
        if (damaged)
            for (auto& [key, value] : store::readableRows(file)) rescued.push_back({std::move(key), std::move(value)});
        std::filesystem::path movedTo;
        std::string reason;
        // Stops here if the file could not be moved, since opening again would meet the same file.
        // There is no connection to close: a failed openDatabase() has done that.
        if (!moveAside(file, damaged ? "corrupt" : "foreign", movedTo, reason))
            return failWith(opened.reason + "; " + reason);
        movedNote = file.string() + (damaged ? " is damaged (" : " is not a save file: ") + opened.reason +
                    (damaged ? ")" : "") + "; moved it to " + movedTo.string() + " and started a fresh store";
        opened = openDatabase(file);
    }
    // Covers both the first attempt and the one after a move. A SQLite code gets advice suited to
    // its kind; SQLITE_OK means the file was rejected by inspection, and the reason already says
    // why.
    if (opened.failure != OpenFailure::None)
        return failWith(opened.code != SQLITE_OK ? store::openFailureWords(file, opened.code, opened.words)
                                                 : "could not open " + file.string() + ": " + opened.reason);

    auto statements = std::make_unique<Statements>();
    const std::pair<sqlite3_stmt**, const char*> sql[] = {
        {&statements->has, "SELECT 1 FROM settings WHERE key = ?1"},
        {&statements->get, "SELECT value FROM settings WHERE key = ?1"},
        {&statements->set,
         "INSERT INTO settings (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value"},
        {&statements->remove, "DELETE FROM settings WHERE key = ?1"},
    };
    // PERSISTENT tells SQLite that the statements will be kept for long and reused many times.
    for (const auto& [slot, text] : sql) {
        const int code = sqlite3_prepare_v3(opened.db, text, -1, SQLITE_PREPARE_PERSISTENT, slot, nullptr);
        if (code != SQLITE_OK) {
            // The reason is taken while the connection is open, and the statements are finalized
            // before it closes; otherwise sqlite3_close_v2() would keep the connection alive until
            // the last one was gone.
            const std::string reason = describe(opened.db, code);
            statements.reset();
            sqlite3_close_v2(opened.db);
            return failWith("could not prepare a statement on " + file.string() + ": " + reason);
        }
    }
    std::unique_ptr<SettingsStore> store(new SettingsStore(folder, opened.db, std::move(statements)));
    if (!movedNote.empty()) {
        if (!damaged) {
            Log::warning("settings store: " + movedNote);
        } else {
            // All rescued rows go in as one transaction, so a failure saves none of them; the
            // fresh store is still returned, and the warning tells which of the two happened.
            const bool copied = rescued.empty() || store->apply(rescued);
            Log::warning("settings store: " + movedNote + (copied ? "; " + std::to_string(rescued.size()) +
                                                                        " record(s) that still read were saved into it"
                                                                  : "; the records that still read could not be saved"));
        }
    }
    return store;
}

SettingsStore::SettingsStore(std::filesystem::path folder, sqlite3* db, std::unique_ptr<Statements> statements)
    : folder_(std::move(folder)), db_(db), statements_(std::move(statements)) {}

SettingsStore::~SettingsStore() {
    // Only the installed store uninstalls itself, so closing another one leaves current() as it
    // was.
    if (installed == this) installed = nullptr;
    statements_.reset();
    sqlite3_close_v2(db_);
}

SettingsStore* SettingsStore::current() { return installed; }

void SettingsStore::install(SettingsStore* store) { installed = store; }

bool SettingsStore::has(std::string_view key) const {
    // An empty key is never stored, as set() and apply() refuse it, so there is nothing to look
    // up.
    if (key.empty()) return false;
    sqlite3_stmt* const statement = statements_->has;
    const ResetOnExit reset{statement};
    bindText(statement, 1, key);
    const int code = sqlite3_step(statement);
    if (code == SQLITE_ROW) return true;
    // A failed lookup also answers false, like a missing key; only the log tells them apart.
    if (code != SQLITE_DONE) Log::error("settings store: could not look up \"" + std::string(key) + "\": " + describe(db_, code));
    return false;
}

std::optional<std::string> SettingsStore::get(std::string_view key) const {
    if (key.empty()) return std::nullopt;
    sqlite3_stmt* const statement = statements_->get;
    const ResetOnExit reset{statement};
    bindText(statement, 1, key);
    const int code = sqlite3_step(statement);
    if (code == SQLITE_ROW) {
        const auto* const text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        // Asked for after the text, so that it counts the bytes of that same UTF-8 form. Using the
        // length keeps zero bytes inside a value, and an empty value comes back as an empty
        // string, not as absent.
        const int size = sqlite3_column_bytes(statement, 0);
        return text ? std::string(text, static_cast<std::size_t>(size)) : std::string();
    }
    if (code != SQLITE_DONE) Log::error("settings store: could not read \"" + std::string(key) + "\": " + describe(db_, code));
    return std::nullopt;
}

bool SettingsStore::set(std::string_view key, std::string_view value) {
    if (key.empty()) return false;
    sqlite3_stmt* const statement = statements_->set;
    const ResetOnExit reset{statement};
    bindText(statement, 1, key);
    bindText(statement, 2, value);
    // One statement in autocommit mode: one transaction, committed before step returns.
    const int code = sqlite3_step(statement);
    if (code == SQLITE_DONE) return true;
    Log::error("settings store: could not write \"" + std::string(key) + "\": " + describe(db_, code));
    return false;
}

bool SettingsStore::apply(const std::vector<Change>& changes) {
    if (changes.empty()) return true;
    const auto run = [&](const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); };
    // IMMEDIATE takes the write lock at once, so a busy database is noticed before any change has
    // been made.
    int code = run("BEGIN IMMEDIATE");
    // Changes run in order, so a later one for the same key wins: storing "a" and then deleting
    // "a" leaves no "a". The first failure ends the loop and skips the COMMIT.
    for (std::size_t i = 0; code == SQLITE_OK && i < changes.size(); ++i) {
        const Change& change = changes[i];
        // One empty key gives up the whole batch, including the changes already run, which the
        // ROLLBACK below undoes.
        if (change.key.empty()) {
            code = SQLITE_MISUSE;
            break;
        }
        // An empty string is a value and is stored; only an absent value deletes.
        sqlite3_stmt* const statement = change.value ? statements_->set : statements_->remove;
        const ResetOnExit reset{statement};
        bindText(statement, 1, change.key);
        if (change.value) bindText(statement, 2, *change.value);
        code = sqlite3_step(statement);
        // Success is SQLITE_DONE for a step but SQLITE_OK for the loop and the COMMIT test.
        if (code == SQLITE_DONE) code = SQLITE_OK;
    }
    if (code == SQLITE_OK) code = run("COMMIT");
    if (code == SQLITE_OK) return true;
    Log::error("settings store: could not write " + std::to_string(changes.size()) +
               " change(s) together: " + describe(db_, code));
    // Some errors end the transaction by themselves, and BEGIN may have failed too; autocommit is
    // off only while one is open. The message is logged first because ROLLBACK would replace it.
    if (!sqlite3_get_autocommit(db_)) run("ROLLBACK");
    return false;
}

std::vector<std::string> SettingsStore::keysStartingWith(std::string_view prefix) const {
    std::vector<std::string> keys;
    sqlite3_stmt* statement = nullptr;
    // Bytes compared exactly: no LIKE wildcard in a key can widen the match.
    int code = sqlite3_prepare_v2(db_, "SELECT key FROM settings WHERE substr(CAST(key AS BLOB), 1, ?2) = CAST(?1 AS BLOB) ORDER BY key", -1,
                                  &statement, nullptr);
    if (code == SQLITE_OK) {
        bindText(statement, 1, prefix);
        // The length is in bytes because substr() on a BLOB counts bytes: a prefix of one two-byte
        // letter passes 2. An empty prefix passes 0 and matches every key.
        sqlite3_bind_int64(statement, 2, static_cast<sqlite3_int64>(prefix.size()));
        while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
            const auto* const text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            keys.emplace_back(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)));
        }
    }
    sqlite3_finalize(statement);
    // An error partway through still returns the keys read so far, so a short list can also mean a
    // failed read.
    if (code != SQLITE_DONE) Log::error("settings store: could not list keys: " + describe(db_, code));
    return keys;
}

bool SettingsStore::checkpoint() {
    int logFrames = 0, moved = 0;
    // TRUNCATE copies the whole log into the database and then cuts the log file to zero length.
    // It needs other connections to let go of the log, and reports SQLITE_BUSY if they do not
    // within the busy timeout.
    const int code = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logFrames, &moved);
    if (code == SQLITE_OK) return true;
    Log::error("settings store: could not fold the log into " + file().string() + ": " + describe(db_, code));
    return false;
}

bool SettingsStore::remove(std::string_view key) {
    if (key.empty()) return false;
    sqlite3_stmt* const statement = statements_->remove;
    const ResetOnExit reset{statement};
    bindText(statement, 1, key);
    // A DELETE that matches no row also ends in SQLITE_DONE, which is why a missing key counts as
    // removed.
    const int code = sqlite3_step(statement);
    if (code == SQLITE_DONE) return true;
    Log::error("settings store: could not remove \"" + std::string(key) + "\": " + describe(db_, code));
    return false;
}

}  // namespace engine
