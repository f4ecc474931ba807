#include "server/Migrations.h"

#include <array>

namespace server {

namespace {

// Accounts: the name as typed and its uniqueness key; the password only as an Argon2id string.
// Tokens: only their SHA-256, with the expiry in Unix seconds. Quest totals: per account,
// quest (1 to 6) and UTC day.
constexpr std::array steps = {
    Migration{
        .version = 1,
        .sqlite = R"sql(
CREATE TABLE accounts (
    id INTEGER PRIMARY KEY,
    uid TEXT NOT NULL UNIQUE,
    name TEXT NOT NULL,
    name_key TEXT NOT NULL UNIQUE,
    password_hash TEXT NOT NULL,
    email TEXT NOT NULL,
    created_at INTEGER NOT NULL
);
CREATE TABLE tokens (
    token_hash TEXT PRIMARY KEY,
    account_id INTEGER NOT NULL REFERENCES accounts(id),
    expires_at INTEGER NOT NULL
);
CREATE INDEX tokens_by_account ON tokens(account_id);
CREATE TABLE quest_totals (
    account_id INTEGER NOT NULL REFERENCES accounts(id),
    quest INTEGER NOT NULL,
    day TEXT NOT NULL,
    total INTEGER NOT NULL,
    PRIMARY KEY (account_id, quest, day)
);
)sql",
        .postgres = R"sql(
CREATE TABLE accounts (
    id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    uid TEXT NOT NULL UNIQUE,
    name TEXT NOT NULL,
    name_key TEXT NOT NULL UNIQUE,
    password_hash TEXT NOT NULL,
    email TEXT NOT NULL,
    created_at BIGINT NOT NULL
);
CREATE TABLE tokens (
    token_hash TEXT PRIMARY KEY,
    account_id BIGINT NOT NULL REFERENCES accounts(id),
    expires_at BIGINT NOT NULL
);
CREATE INDEX tokens_by_account ON tokens(account_id);
CREATE TABLE quest_totals (
    account_id BIGINT NOT NULL REFERENCES accounts(id),
    quest INTEGER NOT NULL,
    day TEXT NOT NULL,
    total BIGINT NOT NULL,
    PRIMARY KEY (account_id, quest, day)
);
)sql",
    },
    // Accounts can be banned. Applied uploads keep their ids two days, so a resent one is not
    // counted twice. PostgreSQL numbers tokens in issue order (SQLite has the rowid) and keeps
    // the rate-limit counters every server process shares (SQLite keeps them in its process).
    Migration{
        .version = 2,
        .sqlite = R"sql(
ALTER TABLE accounts ADD COLUMN banned INTEGER NOT NULL DEFAULT 0;
CREATE TABLE applied_requests (
    account_id INTEGER NOT NULL REFERENCES accounts(id),
    request TEXT NOT NULL,
    applied_at INTEGER NOT NULL,
    PRIMARY KEY (account_id, request)
);
CREATE INDEX applied_requests_by_time ON applied_requests(applied_at);
)sql",
        .postgres = R"sql(
ALTER TABLE accounts ADD COLUMN banned BOOLEAN NOT NULL DEFAULT false;
ALTER TABLE tokens ADD COLUMN issued BIGINT GENERATED ALWAYS AS IDENTITY;
CREATE TABLE applied_requests (
    account_id BIGINT NOT NULL REFERENCES accounts(id),
    request TEXT NOT NULL,
    applied_at BIGINT NOT NULL,
    PRIMARY KEY (account_id, request)
);
CREATE INDEX applied_requests_by_time ON applied_requests(applied_at);
CREATE TABLE limit_counters (
    key TEXT PRIMARY KEY,
    window_start BIGINT NOT NULL,
    count INTEGER NOT NULL
);
)sql",
    },
    // Runs sent to be checked, with their replay, in a queue the verifiers share: a run is taken
    // by setting its lease, and taken again once the lease has run out. A verified run gets a
    // number in the order of verification (the tie-break of equal distances). A board keeps each
    // account's best verified run per period ("all", "day:2027-01-15", "week:<its Monday>"),
    // ranked from the index on (board, meter, precedence): precedence is minus that number, so
    // "better" is one row-value comparison.
    Migration{
        .version = 3,
        .sqlite = R"sql(
CREATE TABLE runs (
    id INTEGER PRIMARY KEY,
    account_id INTEGER NOT NULL REFERENCES accounts(id),
    replay BLOB NOT NULL,
    hash TEXT NOT NULL,
    sent_at INTEGER NOT NULL,
    state TEXT NOT NULL DEFAULT 'queued',
    lease_until INTEGER NOT NULL DEFAULT 0,
    attempts INTEGER NOT NULL DEFAULT 0,
    meter INTEGER NOT NULL DEFAULT 0,
    verified_at INTEGER,
    verified_order INTEGER UNIQUE
);
CREATE INDEX runs_by_account ON runs(account_id, id);
CREATE INDEX runs_queued ON runs(lease_until, id) WHERE state = 'queued';
CREATE TABLE board_entries (
    board TEXT NOT NULL,
    account_id INTEGER NOT NULL REFERENCES accounts(id),
    run_id INTEGER NOT NULL REFERENCES runs(id),
    meter INTEGER NOT NULL,
    precedence INTEGER NOT NULL,
    PRIMARY KEY (board, account_id)
);
CREATE INDEX board_rank ON board_entries(board, meter, precedence);
)sql",
        .postgres = R"sql(
CREATE TABLE runs (
    id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    account_id BIGINT NOT NULL REFERENCES accounts(id),
    replay BYTEA NOT NULL,
    hash TEXT NOT NULL,
    sent_at BIGINT NOT NULL,
    state TEXT NOT NULL DEFAULT 'queued',
    lease_until BIGINT NOT NULL DEFAULT 0,
    attempts INTEGER NOT NULL DEFAULT 0,
    meter BIGINT NOT NULL DEFAULT 0,
    verified_at BIGINT,
    verified_order BIGINT UNIQUE
);
CREATE SEQUENCE runs_verified_order;
CREATE INDEX runs_by_account ON runs(account_id, id);
CREATE INDEX runs_queued ON runs(lease_until, id) WHERE state = 'queued';
CREATE TABLE board_entries (
    board TEXT NOT NULL,
    account_id BIGINT NOT NULL REFERENCES accounts(id),
    run_id BIGINT NOT NULL REFERENCES runs(id),
    meter BIGINT NOT NULL,
    precedence BIGINT NOT NULL,
    PRIMARY KEY (board, account_id)
);
CREATE INDEX board_rank ON board_entries(board, meter, precedence);
)sql",
    },
};

}  // namespace

std::span<const Migration> migrations() { return steps; }

int latestSchemaVersion() { return steps.back().version; }

}  // namespace server
