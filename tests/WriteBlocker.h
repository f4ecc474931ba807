#pragma once

#include <sqlite3.h>

#include <filesystem>

/// A second connection to the store's database that holds its write lock: every write of the
/// game's store then fails (after SQLite's wait), as on a store that cannot be written.
class WriteBlocker {
public:
    explicit WriteBlocker(const std::filesystem::path& db) {
        sqlite3_open(db.c_str(), &db_);
        sqlite3_busy_timeout(db_, 2000);
        locked_ = sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~WriteBlocker() {
        if (locked_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
    }
    WriteBlocker(const WriteBlocker&) = delete;
    WriteBlocker& operator=(const WriteBlocker&) = delete;
    bool locked() const { return locked_; }

private:
    sqlite3* db_ = nullptr;
    bool locked_ = false;
};
