/*
 * Saves what still reads from a damaged settings table by walking it in key order from both ends.
 * Both scans fill one map, which merges their rows and hands them back sorted by key.
 */
#include "engine/store/StoreRescue.h"

#include <sqlite3.h>

#include <map>
#include <optional>

namespace engine::store {

namespace {

using Rows = std::map<std::string, std::string>;

std::string columnText(sqlite3_stmt* statement, int column) {
    const auto* const text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    // The length comes from SQLite, so text with a zero byte inside is kept whole.
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column))) : std::string();
}

/// Steps `sql` (bound to `after` when given) and keeps each row until the first error.
/// The key of the last row read, or absent when none was.
std::optional<std::string> scan(sqlite3* db, const char* sql, const std::optional<std::string>& bound, Rows& rows) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return std::nullopt;
    }
    if (bound) sqlite3_bind_text(statement, 1, bound->data(), static_cast<int>(bound->size()), SQLITE_TRANSIENT);
    std::optional<std::string> last;
    // The end of the rows and a read error both just end the loop, so rows gathered before the
    // damage stay.
    while (sqlite3_step(statement) == SQLITE_ROW) {
        if (sqlite3_column_type(statement, 0) != SQLITE_TEXT || sqlite3_column_type(statement, 1) != SQLITE_TEXT) continue;
        std::string key = columnText(statement, 0);
        rows.insert_or_assign(key, columnText(statement, 1));
        last = std::move(key);
    }
    sqlite3_finalize(statement);
    return last;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> readableRows(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    Rows rows;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
        const std::optional<std::string> forward = scan(db, "SELECT key, value FROM settings ORDER BY key", {}, rows);
        // If the forward scan stops after c, the second reads z, y and so on down to the first key
        // above c. In an undamaged table it finds nothing new.
        if (forward)
            scan(db, "SELECT key, value FROM settings WHERE key > ?1 ORDER BY key DESC", forward, rows);
        else
            scan(db, "SELECT key, value FROM settings ORDER BY key DESC", {}, rows);
    }
    // SQLite can hand out a handle even when opening fails, so it is closed on both paths.
    sqlite3_close_v2(db);
    return {rows.begin(), rows.end()};
}

}  // namespace engine::store
