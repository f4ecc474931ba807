#!/usr/bin/env bash
# Several game servers on one PostgreSQL behind HAProxy, on loopback: a bounded burst of players
# (register, sign in, uploads) while one server is killed (SIGKILL) and another started; then
# every acknowledged upload must be in `runner-server stats` exactly once.
# HAProxy terminates TLS, adds X-Forwarded-For and connects to the servers over TLS from
# 127.0.0.50, the one address the servers trust for it (so limits count the players' address).
#   bench/server/balancer.sh [CLIENTS] [UPLOADS_PER_CLIENT] [FORM]     (after a build into build/)
# FORM: six (default; the upload with request id and day, resent with the same id) or four.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
bin=$root/build/bin
clients=${1:-32}
uploads=${2:-60}
form=${3:-six}
front=18720
ports=(18721 18722 18723 18724)  # the last starts mid-burst

work=$(mktemp -d)
pg_dir=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  "$root/tests/server/pg-cluster.sh" stop "$pg_dir" >/dev/null || true
  rm -rf "$work" "$pg_dir"
}
trap cleanup EXIT

# shellcheck source=wait-port.sh
. "$root/bench/server/wait-port.sh"

pg_url=$("$root/tests/server/pg-cluster.sh" start "$pg_dir")
psql "$pg_url/postgres" -qc "CREATE DATABASE burst" >/dev/null
db=$pg_url/burst
"$bin/runner-server" init "$work/tls" >/dev/null
cat "$work/tls/server.pem" "$work/tls/server-key.pem" >"$work/front.pem"

serve() {  # serve INDEX
  "$bin/runner-server" serve --tls "$work/tls" --db "$db" --listen "127.0.0.1:${ports[$1]}" \
    --trusted-proxy 127.0.0.50 --registrations-per-address 100000 \
    --access-log "$work/access-$1.log" 2>"$work/serve-$1.log" &
  server_pid[$1]=$!
  pids+=("$!")
  wait_port "${ports[$1]}"
}
declare -a server_pid
for i in 0 1 2; do serve "$i"; done

cat >"$work/haproxy.cfg" <<CFG
global
    maxconn 4000
defaults
    mode http
    timeout connect 2s
    timeout client 15s
    timeout server 15s
    option redispatch
    retries 2
frontend game
    bind 127.0.0.1:$front ssl crt $work/front.pem
    default_backend servers
backend servers
    balance roundrobin
    option forwardfor
    option httpchk GET /readyz
    http-check expect status 200
    default-server ssl verify required ca-file $work/tls/ca.pem source 127.0.0.50 check inter 200ms fall 1 rise 1
    server s0 127.0.0.1:${ports[0]}
    server s1 127.0.0.1:${ports[1]}
    server s2 127.0.0.1:${ports[2]}
    server s3 127.0.0.1:${ports[3]}
CFG
haproxy -f "$work/haproxy.cfg" 2>"$work/haproxy.log" &
pids+=("$!")
wait_port "$front"
sleep 0.5  # the first health checks

"$bin/bench_server_burst" --port "$front" --ca "$work/tls/ca.pem" --clients "$clients" --uploads "$uploads" \
  --form "$form" --totals "$work/acknowledged.txt" >"$work/burst.json" &
burst=$!
sleep 1.5
echo "killing server 0 (pid ${server_pid[0]}) mid-burst; starting server 3"
kill -KILL "${server_pid[0]}"
serve 3
burst_status=0
wait "$burst" || burst_status=$?
cat "$work/burst.json"

"$bin/runner-server" stats --db "$db" |
  sed -E 's/^\{"uid": "([^"]+)", "quest": ([0-9]+), "day": "([^"]+)", "total": ([0-9]+)\}$/\1 \2 \3 \4/' |
  sort >"$work/stored.txt"
sort "$work/acknowledged.txt" >"$work/expected.txt"
acknowledged=$(awk '{s += $4} END {print s + 0}' "$work/expected.txt")
stored=$(awk '{s += $4} END {print s + 0}' "$work/stored.txt")
echo "{\"amount_acknowledged\": $acknowledged, \"amount_in_stats\": $stored}"
if [ "$burst_status" -ne 0 ] || ! diff -q "$work/expected.txt" "$work/stored.txt" >/dev/null; then
  echo "MISMATCH: acknowledged uploads and stats differ (or uploads went unanswered)" >&2
  diff "$work/expected.txt" "$work/stored.txt" | head -20 >&2 || true
  exit 1
fi
echo "every acknowledged upload is in stats exactly once"
