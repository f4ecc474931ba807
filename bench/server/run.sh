#!/usr/bin/env bash
# Measures the game server on loopback, on SQLite and on PostgreSQL: quest uploads per second and
# their p99 next to the same TLS stack answering a fixed text (the floor); login p99 with 50
# clients at once; uploads while 64 logins wait for their hash; and 50 players signing in and
# uploading while 500 slow clients (25 from each of 127.0.0.2-21) hold connections open.
# The servers are pinned to two cores (taskset) to stand for a 2-core machine; the clients run
# on other cores. Bounded: each measurement lasts SECONDS (default 5).
#   bench/server/run.sh [SECONDS] [CLIENTS] [SERVER_THREADS]      (after a build into build/)
# RUNNER_BENCH_SERVER_BIN names another folder holding runner-server and bench_server_load (the
# floor), to measure another build with the same clients.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
bin=$root/build/bin
seconds=${1:-5}
clients=${2:-16}
threads=${3:-}
server_bin=${RUNNER_BENCH_SERVER_BIN:-$bin}
server_cores=${RUNNER_BENCH_SERVER_CORES:-0,1}
client_cores=${RUNNER_BENCH_CLIENT_CORES:-2-5}

work=$(mktemp -d)
pg_dir=$(mktemp -d)
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then kill -TERM "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  "$root/tests/server/pg-cluster.sh" stop "$pg_dir" || true
  rm -rf "$work"
}
trap cleanup EXIT

"$bin/runner-server" init "$work/tls" >/dev/null
pg_url=$(RUNNER_PG_DURABLE=${RUNNER_PG_DURABLE:-1} "$root/tests/server/pg-cluster.sh" start "$pg_dir")
psql "$pg_url/postgres" -qc "CREATE DATABASE bench" >/dev/null

# shellcheck source=wait-port.sh
. "$root/bench/server/wait-port.sh"
stop_server() { kill -TERM "$server_pid"; wait "$server_pid" || true; server_pid=""; }
load() { taskset -c "$client_cores" "$bin/bench_server_load" load --port "$1" --ca "$work/tls/ca.pem" "${@:2}"; }

# 64 logins and 16 upload clients come from one address: above the default cap on connections
# per address, when the server has one.
# (The usage is read whole first: under pipefail a grep that stops early, or the usage's own
# exit status, would make the test fail.)
usage=$("$server_bin/runner-server" 2>&1 || true)
cap=()
if grep -q -- --connections-per-address <<<"$usage"; then cap=(--connections-per-address 1000); fi
# 16 clients upload as fast as they can on 16 tokens: above the game's pace the upload limit
# would refuse them, when the server has one.
if grep -q -- --quest-uploads-per-token <<<"$usage"; then cap+=(--quest-uploads-per-token 1000000); fi

serve() {  # serve PORT DB
  taskset -c "$server_cores" "$server_bin/runner-server" serve --tls "$work/tls" --db "$2" --listen "127.0.0.1:$1" \
    ${threads:+--threads "$threads"} "${cap[@]}" --registrations-per-address 1000000 --access-log "$work/access-$1.log" 2>"$work/serve-$1.log" &
  server_pid=$!
  wait_port "$1"
}

echo "== floor: the server's TLS stack answering a fixed text, 2 cores =="
taskset -c "$server_cores" "$server_bin/bench_server_load" floor --tls "$work/tls" --port 18601 --threads "${threads:-32}" &
server_pid=$!
wait_port 18601
load 18601 --what floor --clients "$clients" --seconds "$seconds"
stop_server

# Quest uploads, then 50 logins at once, on one store: backend PORT DB-URL NAME
backend() {
  echo "== quest uploads, $3 =="
  serve "$1" "$2"
  load "$1" --what quest --clients "$clients" --seconds "$seconds"
  echo "== logins, 50 clients at once, $3 =="
  load "$1" --what login --clients 50 --seconds 3
  echo "== quest uploads while 64 logins wait for their hash, $3 =="
  # Rounds of 64 logins at once, more than the run needs; stopped when the uploads are measured.
  taskset -c "$client_cores" "$bin/bench_server_load" load --port "$1" --ca "$work/tls/ca.pem" --what login \
    --clients 64 --seconds 60 >/dev/null &
  local logins=$!
  sleep 3
  load "$1" --what quest --clients "$clients" --seconds "$seconds" || true
  kill -TERM "$logins" 2>/dev/null || true
  wait "$logins" 2>/dev/null || true
  echo "== 50 players (login, six uploads, again) beside 500 slow clients, $3 =="
  taskset -c "$client_cores" "$bin/bench_server_slow" --port "$1" --first 2 --addresses 20 --per-address 25 \
    --seconds $((seconds + 8)) &
  local slow=$!
  sleep 3
  load "$1" --what player --clients 50 --seconds "$seconds" || true
  wait "$slow"
  stop_server
}

backend 18602 "sqlite:$work/bench.db" SQLite
backend 18603 "$pg_url/bench" PostgreSQL
