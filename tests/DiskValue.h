#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

/// The value under `key` as the store's database file holds it, read through a connection of
/// its own: what reached the disk, not what the store keeps in memory for a failed write.
inline std::optional<std::string> diskValue(const std::filesystem::path& db, std::string_view key) {
    sqlite3* connection = nullptr;
    std::optional<std::string> value;
    if (sqlite3_open_v2(db.c_str(), &connection, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(connection, "SELECT value FROM settings WHERE key = ?1", -1, &statement, nullptr) ==
            SQLITE_OK) {
            sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(statement) == SQLITE_ROW)
                value = std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)),
                                    static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)));
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close_v2(connection);
    return value;
}
