#!/bin/sh
# Runs every libFuzzer target of a fuzz build for a bounded time, each seeded from seeds/<target>/.
# Usage: run_fuzz_targets.sh BUILD_DIR [SECONDS_PER_TARGET]   (BUILD_DIR configured with -DBRINDLEWORK_FUZZ=ON)
set -eu
build_dir=$1
seconds=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)
status=0
for source in "$here"/*.cpp; do
  target=$(basename "$source" .cpp)
  binary="$build_dir/host/$target"
  [ -x "$binary" ] || { echo "missing $binary" >&2; status=1; continue; }
  corpus=$(mktemp -d)
  seeds="$here/seeds/$target"
  [ -d "$seeds" ] || seeds=
  echo "== $target ($seconds s)"
  "$binary" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=1 "$corpus" $seeds || status=1
  rm -rf "$corpus"
done
exit $status
