#!/usr/bin/env bash
# A throwaway PostgreSQL cluster on a Unix socket, for the server tests and benchmarks.
#   pg-cluster.sh start DIR   initdb in DIR, start it, print its URL (postgresql://postgres@%2F...:5432)
#   pg-cluster.sh stop DIR    stop it and remove DIR
# As root (CI) the cluster runs as the "postgres" user, which PostgreSQL requires; DIR is given to it.
# RUNNER_PG_DURABLE=1 keeps fsync on (benchmarks); tests turn it off for speed.
set -euo pipefail
command=$1
dir=$2

bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1 || true)
if [ -z "$bindir" ] || [ ! -x "$bindir/initdb" ]; then
  bindir=$(dirname "$(command -v initdb)")
fi

as_cluster_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

case $command in
start)
  mkdir -p "$dir"
  chmod 700 "$dir"
  if [ "$(id -u)" -eq 0 ]; then chown postgres: "$dir"; fi
  as_cluster_owner "$bindir/initdb" -D "$dir/data" -U postgres -A trust -E UTF8 --no-locale >"$dir/initdb.log" 2>&1 ||
    { cat "$dir/initdb.log" >&2; exit 1; }
  options="-k $dir -c listen_addresses='' -p 5432 -c max_connections=300"
  if [ "${RUNNER_PG_DURABLE:-0}" != 1 ]; then
    options="$options -c fsync=off -c synchronous_commit=off -c full_page_writes=off"
  fi
  as_cluster_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 -o "$options" start >/dev/null ||
    { cat "$dir/server.log" >&2; exit 1; }
  echo "postgresql://postgres@$(printf '%s' "$dir" | sed 's|/|%2F|g'):5432"
  ;;
stop)
  if [ -f "$dir/data/postmaster.pid" ]; then
    as_cluster_owner "$bindir/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null || true
  fi
  rm -rf "$dir"
  ;;
*)
  echo "usage: $0 start|stop DIR" >&2
  exit 2
  ;;
esac
