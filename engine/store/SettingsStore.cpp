#include "engine/store/SettingsStore.h"

#include <sqlite3.h>

#include <array>
#include <chrono>
#include <ctime>
#include <system_error>
#include <utility>

#include "engine/core/Log.h"

namespace engine {

namespace {

SettingsStore* installed = nullptr;

/// Why an open failed: damage to the file (move it aside and start again) or anything else.
enum class OpenFailure { None, Damaged, Other };

struct OpenResult {
    sqlite3* db = nullptr;
    OpenFailure failure = OpenFailure::None;
    std::string reason;
};

bool isDamage(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string describe(sqlite3* db, int code) {
    std::string text = sqlite3_errstr(code);
    if (db) {
        const char* const message = sqlite3_errmsg(db);
        if (message && text != message) text += std::string(": ") + message;
    }
    return text;
}

OpenResult fail(sqlite3* db, int code, std::string_view step) {
    OpenResult result;
    result.failure = isDamage(code) ? OpenFailure::Damaged : OpenFailure::Other;
    result.reason = std::string(step) + ": " + describe(db, code);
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
        out = text ? reinterpret_cast<const char*>(text) : "";
        code = SQLITE_OK;
    } else if (code == SQLITE_DONE) {
        out.clear();
        code = SQLITE_OK;
    }
    sqlite3_finalize(statement);
    return code;
}

OpenResult openDatabase(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    int code = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                               nullptr);
    if (code != SQLITE_OK) return fail(db, code, "open");
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 2000);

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

    std::string check;
    if ((code = singleText(db, "PRAGMA integrity_check", check)) != SQLITE_OK) return fail(db, code, "integrity check");
    if (check != "ok") {
        sqlite3_close_v2(db);
        return OpenResult{nullptr, OpenFailure::Damaged, "integrity check: " + check};
    }

    code = sqlite3_exec(db,
                        "CREATE TABLE IF NOT EXISTS settings ("
                        " key TEXT PRIMARY KEY NOT NULL,"
                        " value TEXT NOT NULL) WITHOUT ROWID",
                        nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) return fail(db, code, "schema");
    return OpenResult{db, OpenFailure::None, {}};
}

std::string timeSuffix() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    std::array<char, 32> text{};
    std::strftime(text.data(), text.size(), "%Y%m%d-%H%M%S", &local);
    return std::string(".corrupt-") + text.data();
}

/// Renames the damaged database and its journal files aside with one free suffix. The journal
/// files go too: a log left beside a fresh database would be replayed into it.
bool moveAside(const std::filesystem::path& file, std::filesystem::path& movedTo, std::string& reason) {
    const std::string base = timeSuffix();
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
    return sqlite3_bind_text(statement, index, text.empty() ? "" : text.data(), static_cast<int>(text.size()),
                             SQLITE_STATIC);
}

/// Resets a statement when the call that used it returns.
struct ResetOnExit {
    sqlite3_stmt* statement;
    ~ResetOnExit() { sqlite3_reset(statement); }
};

}  // namespace

std::unique_ptr<SettingsStore> SettingsStore::open(const std::filesystem::path& folder, std::string* error) {
    const auto failWith = [&](std::string reason) -> std::unique_ptr<SettingsStore> {
        Log::error("settings store: " + reason);
        if (error) *error = std::move(reason);
        return nullptr;
    };

    std::error_code fsError;
    if (!std::filesystem::exists(folder, fsError)) {
        std::filesystem::create_directories(folder, fsError);
        if (fsError) return failWith("could not create " + folder.string() + ": " + fsError.message());
        // The folder holds the key file too: keep it to its user.
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all, fsError);
    }

    const std::filesystem::path file = folder / kFileName;
    OpenResult opened = openDatabase(file);
    if (opened.failure == OpenFailure::Damaged) {
        std::filesystem::path movedTo;
        std::string reason;
        if (!moveAside(file, movedTo, reason)) return failWith(opened.reason + "; " + reason);
        Log::warning("settings store: " + file.string() + " is damaged (" + opened.reason + "); moved it to " +
                     movedTo.string() + " and started a fresh store");
        opened = openDatabase(file);
    }
    if (opened.failure != OpenFailure::None) return failWith("could not open " + file.string() + ": " + opened.reason);

    auto statements = std::make_unique<Statements>();
    const std::pair<sqlite3_stmt**, const char*> sql[] = {
        {&statements->has, "SELECT 1 FROM settings WHERE key = ?1"},
        {&statements->get, "SELECT value FROM settings WHERE key = ?1"},
        {&statements->set,
         "INSERT INTO settings (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value"},
        {&statements->remove, "DELETE FROM settings WHERE key = ?1"},
    };
    for (const auto& [slot, text] : sql) {
        const int code = sqlite3_prepare_v3(opened.db, text, -1, SQLITE_PREPARE_PERSISTENT, slot, nullptr);
        if (code != SQLITE_OK) {
            const std::string reason = describe(opened.db, code);
            statements.reset();
            sqlite3_close_v2(opened.db);
            return failWith("could not prepare a statement on " + file.string() + ": " + reason);
        }
    }
    return std::unique_ptr<SettingsStore>(new SettingsStore(folder, opened.db, std::move(statements)));
}

SettingsStore::SettingsStore(std::filesystem::path folder, sqlite3* db, std::unique_ptr<Statements> statements)
    : folder_(std::move(folder)), db_(db), statements_(std::move(statements)) {}

SettingsStore::~SettingsStore() {
    if (installed == this) installed = nullptr;
    statements_.reset();
    sqlite3_close_v2(db_);
}

SettingsStore* SettingsStore::current() { return installed; }

void SettingsStore::install(SettingsStore* store) { installed = store; }

bool SettingsStore::has(std::string_view key) const {
    if (key.empty()) return false;
    sqlite3_stmt* const statement = statements_->has;
    const ResetOnExit reset{statement};
    bindText(statement, 1, key);
    const int code = sqlite3_step(statement);
    if (code == SQLITE_ROW) return true;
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

bool SettingsStore::remove(std::string_view key) {
    if (key.empty()) return false;
    sqlite3_stmt* const statement = statements_->remove;
    const ResetOnExit reset{statement};
    bindText(statement, 1, key);
    const int code = sqlite3_step(statement);
    if (code == SQLITE_DONE) return true;
    Log::error("settings store: could not remove \"" + std::string(key) + "\": " + describe(db_, code));
    return false;
}

}  // namespace engine
