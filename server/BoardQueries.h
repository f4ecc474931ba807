#pragma once

namespace server {

/// The board's queries, each answered from the index board_rank (board, meter, precedence):
/// a line is better than another when (meter, precedence) is greater. Every query of rows
/// selects meter, run_id, name, hash, precedence, in this order. Here so that a test can ask
/// each back end how it plans them.
namespace boardSql {

#define RUNNER_BOARD_ROWS                                                        \
    "SELECT b.meter, b.run_id, a.name, r.hash, b.precedence FROM board_entries b " \
    "JOIN accounts a ON a.id = b.account_id JOIN runs r ON r.id = b.run_id "

namespace sqlite {
inline constexpr const char* top = RUNNER_BOARD_ROWS "WHERE b.board = ?1 ORDER BY b.meter DESC, b.precedence DESC LIMIT ?2";
inline constexpr const char* own = RUNNER_BOARD_ROWS "WHERE b.board = ?1 AND b.account_id = ?2";
inline constexpr const char* better = "SELECT count(*) FROM board_entries WHERE board = ?1 AND (meter, precedence) > (?2, ?3)";
inline constexpr const char* above = RUNNER_BOARD_ROWS
    "WHERE b.board = ?1 AND (b.meter, b.precedence) > (?2, ?3) ORDER BY b.meter, b.precedence LIMIT ?4";
inline constexpr const char* below = RUNNER_BOARD_ROWS
    "WHERE b.board = ?1 AND (b.meter, b.precedence) < (?2, ?3) ORDER BY b.meter DESC, b.precedence DESC LIMIT ?4";
}  // namespace sqlite

namespace postgres {
inline constexpr const char* top =
    RUNNER_BOARD_ROWS "WHERE b.board = $1 ORDER BY b.meter DESC, b.precedence DESC LIMIT $2::bigint";
inline constexpr const char* own = RUNNER_BOARD_ROWS "WHERE b.board = $1 AND b.account_id = $2::bigint";
inline constexpr const char* better =
    "SELECT count(*) FROM board_entries WHERE board = $1 AND (meter, precedence) > ($2::bigint, $3::bigint)";
inline constexpr const char* above = RUNNER_BOARD_ROWS
    "WHERE b.board = $1 AND (b.meter, b.precedence) > ($2::bigint, $3::bigint) ORDER BY b.meter, b.precedence LIMIT $4::bigint";
inline constexpr const char* below = RUNNER_BOARD_ROWS
    "WHERE b.board = $1 AND (b.meter, b.precedence) < ($2::bigint, $3::bigint) "
    "ORDER BY b.meter DESC, b.precedence DESC LIMIT $4::bigint";
}  // namespace postgres

#undef RUNNER_BOARD_ROWS

}  // namespace boardSql

}  // namespace server
