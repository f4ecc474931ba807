#pragma once

#include <memory>
#include <string>

#include "../TempFolder.h"

/// A fresh, empty database of one back end for one test: "sqlite" (a file in a temporary
/// folder) or "postgresql" (a new database in the cluster named by $RUNNER_TEST_POSTGRES_URL,
/// dropped at the end). ./test always sets that variable; a test run by hand without it skips
/// the PostgreSQL cases, while a set but unusable value fails them.
class TestDatabase {
public:
    explicit TestDatabase(const std::string& backend);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    /// False when the back end is not available here (the caller skips).
    bool available() const { return !url_.empty(); }
    /// Why it is not available.
    const std::string& reason() const { return reason_; }
    /// The --db URL of the database.
    const std::string& url() const { return url_; }

private:
    TempFolder folder_;
    std::string url_;
    std::string reason_;
    std::string adminUrl_;  // postgresql only: the cluster's "postgres" database
    std::string name_;      // postgresql only: the database made for this test
};

/// The back ends every server test runs on.
inline const char* const backends[] = {"sqlite", "postgresql"};
