/*
 * Makes and removes the database that one test runs on. The constructor either settles on an
 * SQLite path in the object's own folder or creates a PostgreSQL database through an
 * administrative connection. An empty url_ means the database cannot be used and reason_ says why.
 * A name left in name_ means there is a database for the destructor to drop.
 */
#include "TestDatabase.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sodium.h>

#include <cstdlib>

namespace {

/// Runs one statement on a fresh connection; the error text, or empty on success.
std::string runAdmin(const std::string& url, const std::string& sql) {
    PGconn* const db = PQconnectdb(url.c_str());
    std::string error;
    // The connection object must be finished even when connecting failed, and its error text
    // copied before that.
    if (PQstatus(db) != CONNECTION_OK) {
        error = PQerrorMessage(db);
    } else {
        PGresult* const result = PQexec(db, sql.c_str());
        if (PQresultStatus(result) != PGRES_COMMAND_OK) error = PQerrorMessage(db);
        PQclear(result);
    }
    PQfinish(db);
    return error;
}

}  // namespace

TestDatabase::TestDatabase(const std::string& backend) {
    if (backend == "sqlite") {
        url_ = "sqlite:" + (folder_ / "runner.db").string();
        return;
    }
    const char* const base = std::getenv("RUNNER_TEST_POSTGRES_URL");
    if (!base) {
        reason_ = "RUNNER_TEST_POSTGRES_URL is not set (./test sets it)";
        return;
    }
    if (!*base) ADD_FAILURE() << "RUNNER_TEST_POSTGRES_URL is empty: the PostgreSQL test cluster did not start";
    if (sodium_init() < 0) ADD_FAILURE() << "libsodium";
    // Random names let several runs share one cluster, and digits and underscores need no quoting
    // in SQL.
    name_ = "t_" + std::to_string(randombytes_random()) + "_" + std::to_string(randombytes_random());
    adminUrl_ = std::string(base) + "/postgres";
    const std::string error = runAdmin(adminUrl_, "CREATE DATABASE " + name_);
    if (!error.empty()) {
        ADD_FAILURE() << "cannot make a test database on " << base << ": " << error;
        // Without a name the destructor does not try to drop a database that was not made.
        name_.clear();
        reason_ = "no test database";
        return;
    }
    url_ = std::string(base) + "/" + name_;
}

TestDatabase::~TestDatabase() {
    // FORCE ends connections that are still open, which would otherwise make the drop fail.
    if (!name_.empty()) runAdmin(adminUrl_, "DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
}
