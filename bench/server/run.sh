#!/usr/bin/env bash
# Measures the game server on loopback: quest uploads per second and their p99 on SQLite and on
# PostgreSQL, next to cpp-httplib answering a fixed text (the floor), and login p99 with 50
# clients at once. The servers are pinned to two cores (taskset) to stand for a 2-core machine;
# the clients run on other cores. Bounded: each measurement lasts SECONDS (default 5).
#   bench/server/run.sh [SECONDS] [CLIENTS] [SERVER_THREADS]      (after a build into build/)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
bin=$root/build/bin
seconds=${1:-5}
clients=${2:-16}
threads=${3:-32}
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

wait_port() {
  for _ in $(seq 100); do
    if (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; then return 0; fi
    sleep 0.1
  done
  echo "server did not start" >&2; return 1
}
stop_server() { kill -TERM "$server_pid"; wait "$server_pid" || true; server_pid=""; }
load() { taskset -c "$client_cores" "$bin/bench_server_load" load --port "$1" --ca "$work/tls/ca.pem" "${@:2}"; }

serve() {  # serve PORT DB
  taskset -c "$server_cores" "$bin/runner-server" serve --tls "$work/tls" --db "$2" --listen "127.0.0.1:$1" \
    --threads "$threads" --registrations-per-address 1000000 --access-log "$work/access-$1.log" 2>"$work/serve-$1.log" &
  server_pid=$!
  wait_port "$1"
}

echo "== floor: cpp-httplib answering a fixed text, 2 cores =="
taskset -c "$server_cores" "$bin/bench_server_load" floor --tls "$work/tls" --port 18601 --threads "$threads" &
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
  stop_server
}

backend 18602 "sqlite:$work/bench.db" SQLite
backend 18603 "$pg_url/bench" PostgreSQL
