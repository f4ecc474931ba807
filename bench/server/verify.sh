#!/usr/bin/env bash
# Runs verified per minute by two `runner-server verify` processes sharing one PostgreSQL queue,
# one pinned to each of two cores (taskset), playing replays with the real game binary; and the
# leaderboard answer's p99 with 100000 entries on SQLite and on PostgreSQL. Bounded: RUNS runs
# (default 60) are queued once, and the verifiers are stopped when the queue is empty (or after
# 10 minutes).
#   bench/server/verify.sh REPLAY_FILE [RUNS]        (after a build into build/)
# RUNNER_BENCH_CORES names the two cores (default 0,1); RUNNER_BENCH_RUNNER another game binary.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
bin=$root/build/bin
replay=${1:?a replay file, e.g. one the game wrote under replays/}
runs=${2:-60}
read -r first_core second_core <<<"$(tr ',' ' ' <<<"${RUNNER_BENCH_CORES:-0,1}")"
runner=${RUNNER_BENCH_RUNNER:-$bin/runner}

work=$(mktemp -d)
pg_dir=$(mktemp -d)
verifiers=()
cleanup() {
  for pid in "${verifiers[@]}"; do kill -TERM "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  "$root/tests/server/pg-cluster.sh" stop "$pg_dir" || true
  rm -rf "$work"
}
trap cleanup EXIT
pg_url=$("$root/tests/server/pg-cluster.sh" start "$pg_dir")
psql "$pg_url/postgres" -qc "CREATE DATABASE queue" -c "CREATE DATABASE board" >/dev/null

echo "== leaderboard answers with 100000 entries (request layer, one caller at a time) =="
taskset -c "$first_core,$second_core" "$bin/bench_server_boards" board --db "sqlite:$work/board.db"
taskset -c "$first_core,$second_core" "$bin/bench_server_boards" board --db "$pg_url/board"

echo "== runs verified by two verifier processes on one PostgreSQL queue =="
"$bin/bench_server_boards" queue --db "$pg_url/queue" --replay "$replay" --runs "$runs"
start=$(date +%s.%N)
for core in "$first_core" "$second_core"; do
  taskset -c "$core" "$bin/runner-server" verify --db "$pg_url/queue" --runner "$runner" 2>"$work/verify-$core.log" &
  verifiers+=($!)
done
finished=0
for _ in $(seq 1 6000); do
  finished=$(psql "$pg_url/queue" -tAc "SELECT count(*) FROM runs WHERE state <> 'queued'")
  [ "$finished" -ge "$runs" ] && break
  sleep 0.1
done
end=$(date +%s.%N)
for core in "$first_core" "$second_core"; do
  echo "verifier on core $core: $(grep -c ' verified ' "$work/verify-$core.log" || true) verified, $(grep -c -E ' (differs|refused|limit|failed)' "$work/verify-$core.log" || true) not"
done
psql "$pg_url/queue" -tAc "SELECT state, count(*), sum(attempts) FROM runs GROUP BY state"
awk -v runs="$finished" -v start="$start" -v end="$end" \
  'BEGIN { s = end - start; printf "%d runs finished in %.1f s: %.0f runs a minute\n", runs, s, runs * 60 / s }'
