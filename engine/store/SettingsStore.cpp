/*
 * Keeps string keys and values in one SQLite table and, on opening, replaces a damaged or foreign
 * file with a fresh store. Reads look first at changes not yet on the disk (those held by an open
 * Together, then those left by a failed commit) and only then at the database. Writes end in
 * commit(), a single transaction that also carries whatever failed before, so a failed write stays
 * visible to readers and is tried again. A second file, the last good copy, is rewritten by
 * commits at intervals and on closing, and supplies the rows when open() finds the main file
 * damaged.
 */
#include "engine/store/SettingsStore.h"

#include <sqlite3.h>

#include <array>
#include <chrono>
#include <ctime>
#include <map>
#include <system_error>
#include <utility>

#include "engine/core/Log.h"
#include "engine/store/StoreCopy.h"
#include "engine/store/StorePaths.h"
#include "engine/store/StoreRescue.h"

namespace engine {

namespace {

/// The store's one table.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID";

// Not owned: install() only stores the pointer, and the destructor clears it when the installed
// store goes away.
SettingsStore* installed = nullptr;

/// Why an open failed: damage to the file or a file that is not ours (move it aside and
/// start again), or anything else.
enum class OpenFailure { None, Damaged, Foreign, Other };

// db is set only when failure is None; every failing path has already closed the handle. A failure
// whose code is SQLITE_OK is this code's own verdict rather than an SQLite error, and then reason
// holds the text to show.
struct OpenResult {
    sqlite3* db = nullptr;
    OpenFailure failure = OpenFailure::None;
    std::string reason;
    int code = SQLITE_OK;
    std::string words;  // SQLite's own, for a failure of another kind
    int systemErrno = 0;  // the system's error behind it, when SQLite knows one
};

// Extended result codes keep the primary code in their low byte: SQLITE_CORRUPT_INDEX is 779, and
// 779 & 0xff is 11, SQLITE_CORRUPT. Without the mask such a code would count as Other and the file
// would not be moved aside.
bool isDamage(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Joins the general text of the code with the connection's own message, unless both say the same.
// The message belongs to the latest call on the connection, so this has to run before a rollback
// or a close.
std::string describe(sqlite3* db, int code) {
    std::string text = sqlite3_errstr(code);
    if (db) {
        const char* const message = sqlite3_errmsg(db);
        if (message && text != message) text += std::string(": ") + message;
    }
    return text;
}

// Takes over the handle and closes it, so the caller must not use db afterwards. The message and
// the system error are read first because they live in the connection. A failed open can still
// leave a handle that needs closing; a null one is accepted too.
OpenResult fail(sqlite3* db, int code, std::string_view step) {
    OpenResult result;
    result.failure = isDamage(code) ? OpenFailure::Damaged : OpenFailure::Other;
    result.code = code;
    result.words = describe(db, code);
    result.systemErrno = db ? sqlite3_system_errno(db) : 0;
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
        // Copied here because the column's memory is gone once the statement is finalized.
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
    sqlite3_stmt* statement = nullptr;
    // The escaped underscore matches only a real one, so SQLite's internal tables are skipped
    // while a table called "sqliteX" still counts as foreign.
    int code = sqlite3_prepare_v2(
        db, "SELECT name FROM sqlite_schema WHERE type IN ('table', 'view') AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'",
        -1, &statement, nullptr);
    if (code != SQLITE_OK) return code;
    bool ours = false;
    while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
        const auto* const name = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        if (name && std::string_view(name) == "settings") ours = true;
        else foreign += (foreign.empty() ? "" : ", ") + std::string(name ? name : "");
    }
    sqlite3_finalize(statement);
    if (code != SQLITE_DONE) return code;
    // With "settings" as the only table its columns decide: "key,value" is accepted, while a table
    // with id and value is reported as "settings (id,value)". A file with no tables leaves the
    // result empty and passes as a new store.
    if (ours && foreign.empty()) {
        std::string columns;
        code = sqlite3_prepare_v2(db, "SELECT group_concat(name, ',') FROM pragma_table_info('settings')", -1,
                                  &statement, nullptr);
        if (code != SQLITE_OK) return code;
        if ((code = sqlite3_step(statement)) == SQLITE_ROW) {
            const auto* const text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            columns = text ? text : "";
            // The aggregate answers a single row, so having it counts as finished and the check
            // below treats only real errors as failures.
            code = SQLITE_DONE;
        }
        sqlite3_finalize(statement);
        if (code != SQLITE_DONE) return code;
        if (columns != "key,value") foreign = "settings (" + columns + ")";
    }
    return SQLITE_OK;
}

/// Opens the store's database. A file made by this open (`fresh`) is set up without flushes:
/// an empty store is worth nothing durable, and its first commit makes it so (SettingsStore::commit).
OpenResult openDatabase(const std::filesystem::path& file, bool fresh) {
    sqlite3* db = nullptr;
    // NOMUTEX leaves out SQLite's lock around the connection: a store must not be used from two
    // threads at the same time.
    int code = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                               nullptr);
    if (code != SQLITE_OK) return fail(db, code, "open");
    sqlite3_extended_result_codes(db, 1);
    // Another connection's lock is waited for up to 2000 ms before a call gives up with
    // SQLITE_BUSY.
    sqlite3_busy_timeout(db, 2000);

    // Another program's database is looked at before anything here changes it.
    std::string foreign;
    // SQLite reads the file only when a statement needs it, so a file that is no database passes
    // the open above and fails here, as SQLITE_NOTADB.
    if ((code = foreignTables(db, foreign)) != SQLITE_OK) return fail(db, code, "schema");
    if (!foreign.empty()) {
        sqlite3_close_v2(db);
        return OpenResult{nullptr, OpenFailure::Foreign, "it is another program's database (tables " + foreign + ")", SQLITE_OK, {}, 0};
    }

    std::string ignored;
    if (fresh && (code = singleText(db, "PRAGMA synchronous=OFF", ignored)) != SQLITE_OK) return fail(db, code, "synchronous");
    // WAL: a commit appends to the log and fsyncs it once, and a kill at any point leaves
    // either the whole transaction or none of it. FULL makes that fsync part of every commit,
    // so a returned write also survives a power cut.
    std::string mode;
    if ((code = singleText(db, "PRAGMA journal_mode=WAL", mode)) != SQLITE_OK) return fail(db, code, "journal mode");
    if (mode != "wal") {
        // SQLITE_ERROR is not damage, so fail() closes the handle and reports Other, and open()
        // leaves the file where it is.
        OpenResult result = fail(db, SQLITE_ERROR, "journal mode");
        result.reason = "journal mode: the database refused WAL (" + mode + ")";
        return result;
    }
    // A replaced value's bytes are zeroed, not left in free space (the sign record once
    // stood there in clear).
    if ((code = singleText(db, "PRAGMA secure_delete=ON", ignored)) != SQLITE_OK) return fail(db, code, "secure delete");

    std::string check;
    // An intact database answers the single row "ok"; otherwise the first row describes the first
    // problem, and that row is all singleText() reads.
    if ((code = singleText(db, "PRAGMA integrity_check", check)) != SQLITE_OK) return fail(db, code, "integrity check");
    if (check != "ok") {
        sqlite3_close_v2(db);
        return OpenResult{nullptr, OpenFailure::Damaged, "integrity check: " + check, SQLITE_OK, {}, 0};
    }

    code = sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) return fail(db, code, "schema");
    // Has to follow the setup: it ends the flush-free mode of a fresh file, so the commits made
    // through the store are durable.
    if ((code = singleText(db, "PRAGMA synchronous=FULL", ignored)) != SQLITE_OK) return fail(db, code, "synchronous");
    return OpenResult{db, OpenFailure::None, {}, SQLITE_OK, {}, 0};
}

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
    // Gives a local time such as ".corrupt-YYYYmmdd-HHMMSS". If that name is taken, by another
    // move within the same second for instance, "-2", "-3" and so on are tried until one is free.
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
    // The journals take the moved file's full name plus their own ending, so SQLite still finds
    // them beside the database they belong to.
    for (const char* journal : {"-wal", "-shm", "-journal"}) {
        const std::filesystem::path from = file.string() + journal;
        if (std::filesystem::exists(from, error)) std::filesystem::rename(from, movedTo.string() + journal, error);
    }
    return true;
}

}  // namespace

// Finalizing a null statement does nothing, so a set that was only partly prepared can be
// destroyed as well.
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
    // SQLITE_STATIC makes SQLite keep the pointer instead of copying the bytes: the text must stay
    // alive and unchanged until the statement has been stepped. Each use binds its parameters
    // anew, so a pointer left from an earlier call is never read.
    return sqlite3_bind_text(statement, index, text.empty() ? "" : text.data(), static_cast<int>(text.size()),
                             SQLITE_STATIC);
}

/// Resets a statement when the call that used it returns.
struct ResetOnExit {
    sqlite3_stmt* statement;
    ~ResetOnExit() { sqlite3_reset(statement); }
};

}  // namespace

// Needs the settings table to exist, since SQLite resolves names while preparing. It stops at the
// first error; the statements already made belong to the caller's Statements, which finalizes
// them.
int SettingsStore::prepareStatements(sqlite3* db, Statements& statements) {
    const std::pair<sqlite3_stmt**, const char*> sql[] = {
        {&statements.has, "SELECT 1 FROM settings WHERE key = ?1"},
        {&statements.get, "SELECT value FROM settings WHERE key = ?1"},
        {&statements.set,
         "INSERT INTO settings (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value"},
        {&statements.remove, "DELETE FROM settings WHERE key = ?1"},
    };
    for (const auto& [slot, text] : sql)
        if (const int code = sqlite3_prepare_v3(db, text, -1, SQLITE_PREPARE_PERSISTENT, slot, nullptr); code != SQLITE_OK)
            return code;
    return SQLITE_OK;
}

std::unique_ptr<SettingsStore> SettingsStore::open(const std::filesystem::path& folder, std::string* error) {
    const auto failWith = [&](std::string reason) -> std::unique_ptr<SettingsStore> {
        Log::error("settings store: " + reason);
        if (error) *error = std::move(reason);
        return nullptr;
    };

    if (const std::optional<std::string> problem = store::folderProblem(folder)) return failWith(*problem);
    std::error_code fsError;
    // Only a folder made here has its permissions narrowed; an existing one keeps those it has.
    if (!std::filesystem::exists(folder, fsError)) {
        std::filesystem::create_directories(folder, fsError);
        if (fsError)
            return failWith("could not create the data folder '" + folder.string() + "': " + fsError.message() +
                            "; choose a data folder whose parent can be written");
        // The folder holds the key file too: keep it to its user.
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all, fsError);
    }

    const std::filesystem::path file = folder / kFileName;
    const std::filesystem::path copy = folder / (std::string(kFileName) + std::string(kCopySuffix));
    if (const std::optional<std::string> problem = store::fileProblem(file)) return failWith(*problem);
    // A copy cut short by a kill is never used; the next copy is written afresh.
    std::filesystem::remove(copy.string() + ".new", fsError);
    // A file of zero bytes counts as new: SQLite takes it for an empty database, and it holds
    // nothing to lose.
    const auto isNew = [&file] {
        std::error_code ignored;
        return !std::filesystem::exists(file, ignored) || std::filesystem::file_size(file, ignored) == 0;
    };
    // Asked before openDatabase(), which creates the file and would make the answer false.
    bool fresh = isNew();
    OpenResult opened = openDatabase(file, fresh);
    std::vector<Change> rescued;
    std::optional<std::map<std::string, std::string>> copied;
    std::string movedNote;
    std::filesystem::path movedTo;
    bool damaged = false;
    if (opened.failure == OpenFailure::Damaged || opened.failure == OpenFailure::Foreign) {
        damaged = opened.failure == OpenFailure::Damaged;
        // What still reads goes into the fresh store: a few bad pages cost only their rows.
        if (damaged) {
            // Both sources are read into memory before anything moves: the damaged file while its
            // log still lies beside it, and the copy before the first commit to the new store
            // overwrites it.
            for (auto& [key, value] : store::readableRows(file)) rescued.push_back({std::move(key), std::move(value)});
            copied = store::intactRows(copy);
        }
        std::string reason;
        if (!moveAside(file, damaged ? "corrupt" : "foreign", movedTo, reason))
            return failWith(opened.reason + "; " + reason);
        movedNote = file.string() + (damaged ? " is damaged (" : " is not a save file: ") + opened.reason +
                    (damaged ? ")" : "") + "; moved it to " + movedTo.string() + " and started a fresh store";
        // The old file is out of the way, so this is normally a fresh one. The open is repeated
        // just once; a second failure of whatever kind ends in the error below.
        fresh = isNew();
        opened = openDatabase(file, fresh);
    }
    if (opened.failure != OpenFailure::None)
        return failWith(opened.code != SQLITE_OK
                            ? store::openFailureWords(file, opened.code, opened.words, opened.systemErrno,
                                                      store::freeBytes(folder))
                            : "could not open " + file.string() + ": " + opened.reason);

    auto statements = std::make_unique<Statements>();
    if (const int code = prepareStatements(opened.db, *statements); code != SQLITE_OK) {
        const std::string reason = describe(opened.db, code);
        // Finalized before the close: sqlite3_close_v2 keeps a connection alive until its last
        // statement is gone.
        statements.reset();
        sqlite3_close_v2(opened.db);
        return failWith("could not prepare a statement on " + file.string() + ": " + reason);
    }
    std::unique_ptr<SettingsStore> store(new SettingsStore(folder, opened.db, std::move(statements)));
    store->freshFile_ = fresh;
    if (movedNote.empty()) return store;
    if (!damaged) {
        Log::warning("settings store: " + movedNote);
    } else if (copied) {
        // The copy is older than the damaged file: a row that still reads there and differs
        // from the copy was written after it.
        Recovery recovery{movedTo, copied->size(), {}};
        std::vector<Change> restored;
        for (const auto& [key, value] : *copied) restored.push_back({key, value});
        // Say the copy holds a=1 and b=2 and the damaged file still reads a=1, b=3 and c=4. Then a
        // is skipped, while b and c are named as newer and appended. restored now has b twice, and
        // commit() lets the later 3 win. A key that reads only in the copy is restored from it, as
        // its absence cannot tell a removal from a lost page.
        for (Change& row : rescued) {
            const auto found = copied->find(row.key);
            if (found != copied->end() && found->second == *row.value) continue;
            recovery.newer.push_back(row.key);
            restored.push_back(std::move(row));
        }
        std::string newer;
        for (const std::string& key : recovery.newer) newer += (newer.empty() ? "" : ", ") + key;
        // If this write fails the rows are not dropped: commit() keeps them in unsaved_, where
        // reads find them and the next save tries them again. Only recovery_ stays unset.
        const bool kept = store->apply(restored);
        Log::warning("settings store: " + movedNote +
                     (kept ? "; restored " + std::to_string(recovery.fromCopy) + " record(s) from the last good copy " +
                                 copy.string() + " and kept " + std::to_string(recovery.newer.size()) +
                                 " newer record(s) that still read in the damaged file" +
                                 (newer.empty() ? std::string() : " (" + newer + ")")
                           : "; the records of the last good copy could not be saved into it"));
        if (kept) store->recovery_ = std::move(recovery);
    } else {
        const bool kept = rescued.empty() || store->apply(rescued);
        Log::warning("settings store: " + movedNote + (kept ? "; " + std::to_string(rescued.size()) +
                                                                  " record(s) that still read were saved into it"
                                                            : "; the records that still read could not be saved"));
    }
    return store;
}

std::unique_ptr<SettingsStore> SettingsStore::openInMemory(std::string* error) {
    sqlite3* db = nullptr;
    int code = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (code == SQLITE_OK)
        code = sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
    auto statements = std::make_unique<Statements>();
    if (code == SQLITE_OK) code = prepareStatements(db, *statements);
    // Shared by all three steps above; db may be null when even the open failed, which describe()
    // and the close both accept.
    if (code != SQLITE_OK) {
        const std::string reason = "could not make a store in memory: " + describe(db, code);
        statements.reset();
        sqlite3_close_v2(db);
        Log::error("settings store: " + reason);
        if (error) *error = reason;
        return nullptr;
    }
    return std::unique_ptr<SettingsStore>(new SettingsStore({}, db, std::move(statements)));
}

SettingsStore::SettingsStore(std::filesystem::path folder, sqlite3* db, std::unique_ptr<Statements> statements)
    : folder_(std::move(folder)), db_(db), statements_(std::move(statements)) {}

// The order matters: pending changes are written first so that the copy includes them, and the
// statements are finalized before the close so that the connection really ends here. A change that
// still cannot be written is lost with the store.
SettingsStore::~SettingsStore() {
    if (installed == this) installed = nullptr;
    retry();
    if (changedSinceCopy_) writeCopy();
    // Nothing was ever committed to a store made by this open: closing needs no flush either.
    if (freshFile_) sqlite3_exec(db_, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    statements_.reset();
    sqlite3_close_v2(db_);
}

SettingsStore* SettingsStore::current() { return installed; }

void SettingsStore::install(SettingsStore* store) { installed = store; }

// Null means no change is waiting for the key; a pointer to an empty optional means a removal is
// waiting. held_ is searched from its end because it may name a key several times, and before
// unsaved_ because its changes are newer. The pointer is good only until either container changes.
const std::optional<std::string>* SettingsStore::heldFor(std::string_view key) const {
    for (auto change = held_.rbegin(); change != held_.rend(); ++change)
        if (change->key == key) return &change->value;
    if (const auto found = unsaved_.find(key); found != unsaved_.end()) return &found->second;
    return nullptr;
}

bool SettingsStore::has(std::string_view key) const {
    if (key.empty()) return false;
    if (const std::optional<std::string>* const held = heldFor(key)) return held->has_value();
    sqlite3_stmt* const statement = statements_->has;
    // A SELECT left standing on its row would keep a read transaction open, which holds back the
    // checkpoint.
    const ResetOnExit reset{statement};
    bindText(statement, 1, key);
    const int code = sqlite3_step(statement);
    if (code == SQLITE_ROW) return true;
    if (code != SQLITE_DONE) Log::error("settings store: could not look up \"" + std::string(key) + "\": " + describe(db_, code));
    return false;
}

std::optional<std::string> SettingsStore::get(std::string_view key) const {
    if (key.empty()) return std::nullopt;
    // A change not yet on the disk is the value: the game goes on from what it wrote.
    if (const std::optional<std::string>* const held = heldFor(key)) return *held;
    sqlite3_stmt* const statement = statements_->get;
    const ResetOnExit reset{statement};
    bindText(statement, 1, key);
    const int code = sqlite3_step(statement);
    if (code == SQLITE_ROW) {
        const auto* const text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        // Taken after the text, so it is the length in bytes of that same text; a value with a
        // zero byte inside comes back whole.
        const int size = sqlite3_column_bytes(statement, 0);
        std::string value = text ? std::string(text, static_cast<std::size_t>(size)) : std::string();
        // known_ remembers what the disk holds, absence included. It does not answer reads;
        // commit() uses it to leave out writes that would change nothing.
        known_.insert_or_assign(std::string(key), value);
        return value;
    }
    if (code == SQLITE_DONE) known_.insert_or_assign(std::string(key), std::nullopt);
    else Log::error("settings store: could not read \"" + std::string(key) + "\": " + describe(db_, code));
    return std::nullopt;
}

bool SettingsStore::set(std::string_view key, std::string_view value) {
    if (key.empty()) return false;
    return apply({Change{std::string(key), std::string(value)}});
}

bool SettingsStore::remove(std::string_view key) {
    if (key.empty()) return false;
    return apply({Change{std::string(key), std::nullopt}});
}

// A batch is taken whole or refused whole: one empty key stops it before anything is held or
// written. Inside a Together, true means only that the changes are held; whether they reach the
// disk is decided when the outermost Together ends.
bool SettingsStore::apply(const std::vector<Change>& changes) {
    for (const Change& change : changes)
        if (change.key.empty()) {
            Log::error("settings store: a change without a key was refused");
            return false;
        }
    if (togetherDepth_ > 0) {
        held_.insert(held_.end(), changes.begin(), changes.end());
        return true;
    }
    return commit(changes);
}

// Inside a Together this does nothing and reports true, leaving the old failures to the commit at
// its end. Otherwise the empty list makes commit() try just what is in unsaved_.
bool SettingsStore::retry() { return togetherDepth_ > 0 || unsaved_.empty() || commit({}); }

// Lists what a failed commit left behind; changes still held by a Together are not among them.
std::vector<std::string> SettingsStore::unsavedKeys() const {
    std::vector<std::string> keys;
    for (const auto& [key, value] : unsaved_) keys.push_back(key);
    return keys;
}

bool SettingsStore::commit(std::vector<Change> changes) {
    // What failed before goes first, then the newer changes: the newest of each key stays.
    std::map<std::string, std::optional<std::string>, std::less<>> wanted = unsaved_;
    for (Change& change : changes) wanted.insert_or_assign(std::move(change.key), std::move(change.value));
    std::vector<std::pair<const std::string*, const std::optional<std::string>*>> writes;
    // If the disk is known to hold a=1, a write of a=2 failed and a=1 is then set again, nothing
    // is left to write and the stale a=2 is dropped below. A key whose stored state is not known
    // is always written.
    for (const auto& [key, value] : wanted) {
        const auto known = known_.find(key);
        if (known == known_.end() || known->second != value) writes.emplace_back(&key, &value);
    }
    if (writes.empty()) {
        unsaved_.clear();
        failing_ = false;
        return true;
    }

    const auto run = [&](const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); };
    // IMMEDIATE takes the write lock at once, so a lock held elsewhere shows up here, after the
    // busy timeout, and not halfway through the rows.
    int code = run("BEGIN IMMEDIATE");
    for (std::size_t i = 0; code == SQLITE_OK && i < writes.size(); ++i) {
        const std::string& key = *writes[i].first;
        const std::optional<std::string>& value = *writes[i].second;
        sqlite3_stmt* const statement = value ? statements_->set : statements_->remove;
        const ResetOnExit reset{statement};
        bindText(statement, 1, key);
        if (value) bindText(statement, 2, *value);
        code = sqlite3_step(statement);
        if (code == SQLITE_DONE) code = SQLITE_OK;
    }
    if (code == SQLITE_OK) code = run("COMMIT");
    if (code != SQLITE_OK) {
        std::string keys;
        for (const auto& write : writes) keys += (keys.empty() ? "" : ", ") + *write.first;
        // Logged before the rollback, which would replace the connection's error message.
        Log::error("settings store: could not write " + keys + " (kept in memory, tried again with the next save): " +
                   describe(db_, code));
        // Some errors end the transaction by themselves, and BEGIN may never have started one; a
        // rollback is due only while one is open.
        if (!sqlite3_get_autocommit(db_)) run("ROLLBACK");
        // The merged set takes the place of the old one, so older failures and the new changes
        // wait together. failureRuns_ counts stretches, not attempts: three failures in a row add
        // one.
        unsaved_ = std::move(wanted);
        if (!failing_) ++failureRuns_;
        failing_ = true;
        lastFailure_ = std::chrono::system_clock::now();
        return false;
    }
    ++commits_;
    // Updated only after COMMIT succeeded, so known_ never runs ahead of the disk.
    for (auto& [key, value] : wanted) known_.insert_or_assign(key, std::move(value));
    unsaved_.clear();
    failing_ = false;
    changedSinceCopy_ = true;
    // A store made by this open reaches the disk whole with its first commit: its file, not only the log.
    if (std::exchange(freshFile_, false)) checkpoint();
    // The first commit of an opened store makes a copy straight away, later ones only once
    // copyInterval_ has passed. A failed copy or checkpoint is logged and does not turn the
    // committed write into a failure.
    if (!lastCopy_ || Clock::now() - *lastCopy_ >= copyInterval_) writeCopy();
    return true;
}

// A null store is allowed and makes the object do nothing. Scopes may nest: only the outermost one
// commits.
SettingsStore::Together::Together(SettingsStore* store) : store_(store) {
    if (store_) ++store_->togetherDepth_;
}

SettingsStore::Together::~Together() {
    if (store_) store_->endTogether();
}

void SettingsStore::endTogether() {
    if (--togetherDepth_ > 0) return;
    // held_ is emptied before the commit runs. No result reaches the caller here: a failure shows
    // in unsavedKeys() and is tried again by later commits.
    commit(std::exchange(held_, {}));
}

bool SettingsStore::writeCopy() {
    if (inMemory()) return true;  // nothing on a disk to keep a copy of
    std::string reason;
    // Set before the attempt, so a copy that fails waits for the next interval instead of being
    // tried at every commit. changedSinceCopy_ stays set in that case, and the destructor tries
    // once more.
    lastCopy_ = Clock::now();
    if (!store::backupTo(db_, copyFile(), reason)) {
        Log::error("settings store: could not write the last good copy " + copyFile().string() + ": " + reason);
        return false;
    }
    changedSinceCopy_ = false;
    return true;
}

// Reads the copy's file, so the answer can be older than what get() returns.
std::optional<std::string> SettingsStore::copiedValue(std::string_view key) const {
    if (inMemory()) return std::nullopt;
    return store::copiedValue(copyFile(), key);
}

std::vector<std::string> SettingsStore::keysStartingWith(std::string_view prefix) const {
    std::vector<std::string> keys;
    sqlite3_stmt* statement = nullptr;
    // Bytes compared exactly: no LIKE wildcard in a key can widen the match.
    int code = sqlite3_prepare_v2(db_, "SELECT key FROM settings WHERE substr(CAST(key AS BLOB), 1, ?2) = CAST(?1 AS BLOB) ORDER BY key", -1,
                                  &statement, nullptr);
    if (code == SQLITE_OK) {
        bindText(statement, 1, prefix);
        // The length is in bytes, matching substr() on a BLOB; on TEXT it would count characters,
        // and a prefix such as "é" is one character but two bytes.
        sqlite3_bind_int64(statement, 2, static_cast<sqlite3_int64>(prefix.size()));
        while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
            const auto* const text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            keys.emplace_back(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)));
        }
    }
    sqlite3_finalize(statement);
    if (code != SQLITE_DONE) Log::error("settings store: could not list keys: " + describe(db_, code));
    // Changes not yet on the disk count as made.
    std::map<std::string, bool> merged;
    for (std::string& key : keys) merged.emplace(std::move(key), true);
    const auto hold = [&](const std::string& key, const std::optional<std::string>& value) {
        if (key.starts_with(prefix)) merged.insert_or_assign(key, value.has_value());
    };
    for (const auto& [key, value] : unsaved_) hold(key, value);
    for (const Change& change : held_) hold(change.key, change.value);
    keys.clear();
    for (auto& [key, present] : merged)
        if (present) keys.push_back(key);
    return keys;
}

bool SettingsStore::checkpoint() {
    if (inMemory()) return true;
    int logFrames = 0, moved = 0;
    // TRUNCATE moves the whole log into the database file and cuts the log to zero bytes, waiting
    // for other connections up to the busy timeout. If it fails, the commits are still in the log
    // and nothing is lost.
    const int code = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logFrames, &moved);
    if (code == SQLITE_OK) return true;
    Log::error("settings store: could not fold the log into " + file().string() + ": " + describe(db_, code));
    return false;
}

}  // namespace engine
