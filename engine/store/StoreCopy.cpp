/*
 * Copies an open SQLite database into a single file, and reads such a file back by one key or as a
 * whole. The two readers open the file read-only and answer absent on failure without saying why,
 * while a failed copy is put into words for the caller. No state is kept between calls: each
 * function closes the handle it opened, and the source connection stays the caller's.
 */
#include "engine/store/StoreCopy.h"

#include <sqlite3.h>

#include <system_error>

namespace engine::store {

namespace {

// The text is fetched before its byte count, since the fetch may convert the value and the count
// must describe the result. Using the count keeps zero bytes inside a value; SQL NULL reads as an
// empty string.
std::string columnText(sqlite3_stmt* statement, int column) {
    const auto* const text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column))) : std::string();
}

}  // namespace

bool backupTo(sqlite3* source, const std::filesystem::path& target, std::string& error) {
    const std::filesystem::path aside = target.string() + ".new";
    std::error_code ignored;
    // A file left by an interrupted copy would otherwise be opened as an existing database.
    std::filesystem::remove(aside, ignored);
    sqlite3* copy = nullptr;
    int code = sqlite3_open_v2(aside.c_str(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                               nullptr);
    if (code == SQLITE_OK) {
        // A plain rollback file flushed on commit: the copy is one file, whole once renamed.
        code = sqlite3_exec(copy, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    }
    if (code == SQLITE_OK) {
        sqlite3_backup* const backup = sqlite3_backup_init(copy, "main", source, "main");
        if (!backup) {
            code = sqlite3_errcode(copy);
        } else {
            // One call with -1 copies all pages, so success here is SQLITE_DONE, not SQLITE_OK. A
            // step's own failure wins over the result of finish: after SQLITE_BUSY finish can
            // return SQLITE_OK, which alone would pass for a complete copy.
            code = sqlite3_backup_step(backup, -1);
            const int finished = sqlite3_backup_finish(backup);
            code = code == SQLITE_DONE ? finished : code;
        }
    }
    // Taken before the close, because the message belongs to the handle.
    if (code != SQLITE_OK) error = copy ? sqlite3_errmsg(copy) : sqlite3_errstr(code);
    sqlite3_close_v2(copy);
    if (code != SQLITE_OK) {
        std::filesystem::remove(aside, ignored);
        return false;
    }
    std::error_code renamed;
    std::filesystem::rename(aside, target, renamed);
    if (renamed) {
        error = "could not rename " + aside.string() + ": " + renamed.message();
        std::filesystem::remove(aside, ignored);
        return false;
    }
    return true;
}

std::optional<std::string> copiedValue(const std::filesystem::path& copy, std::string_view key) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(copy, error)) return std::nullopt;
    sqlite3* db = nullptr;
    std::optional<std::string> value;
    if (sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = ?1", -1, &statement, nullptr) == SQLITE_OK) {
            // An empty view may hold a null pointer, which would bind SQL NULL and match no row.
            sqlite3_bind_text(statement, 1, key.empty() ? "" : key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            if (sqlite3_step(statement) == SQLITE_ROW) value = columnText(statement, 0);
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close_v2(db);
    return value;
}

std::optional<std::map<std::string, std::string>> intactRows(const std::filesystem::path& copy) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(copy, error)) return std::nullopt;
    sqlite3* db = nullptr;
    std::optional<std::map<std::string, std::string>> rows;
    if (sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        bool whole = false;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            whole = columnText(statement, 0) == "ok";
        sqlite3_finalize(statement);
        statement = nullptr;
        if (whole && sqlite3_prepare_v2(db, "SELECT key, value FROM settings", -1, &statement, nullptr) == SQLITE_OK) {
            // Set before the loop, so an intact but empty table gives an empty map, not absent.
            rows.emplace();
            int code = SQLITE_OK;
            while ((code = sqlite3_step(statement)) == SQLITE_ROW) rows->emplace(columnText(statement, 0), columnText(statement, 1));
            // A read that stops early drops the rows already gathered: the caller gets the whole
            // table or nothing.
            if (code != SQLITE_DONE) rows.reset();
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close_v2(db);
    return rows;
}

}  // namespace engine::store
