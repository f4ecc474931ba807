#!/usr/bin/env bash
# Runs one libFuzzer target of build-fuzz/ for a bounded time from its committed seeds.
# Usage: fuzz/run.sh record_reader|content_loader|replay_reader SECONDS [extra libFuzzer flags...]
# New inputs it finds go to build-fuzz/corpus/TARGET (kept between runs, never into the
# repository), crashes to build-fuzz/crashes/. Exits non-zero when the target fails.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
target=$1; seconds=$2; shift 2
case "$target" in
  record_reader) seeds="$root/fuzz/corpus/records" ;;
  content_loader) seeds="$root/fuzz/corpus/templates" ;;
  replay_reader) seeds="$root/fuzz/corpus/replays" ;;
  *) echo "unknown fuzz target '$target'" >&2; exit 2 ;;
esac
found="$root/build-fuzz/corpus/$target"
crashes="$root/build-fuzz/crashes/$target"
mkdir -p "$found" "$crashes"
"$root/build-fuzz/bin/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$crashes/" "$@" "$found" "$seeds"
