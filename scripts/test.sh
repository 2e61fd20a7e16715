#!/usr/bin/env bash
# Builds everything (installing what is missing) and runs every test: host unit tests, interface
# unit tests and type check, lint and format checks, bounded fuzz runs, and the end-to-end tests in
# the real window.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
scripts/install-deps.sh --test
scripts/build.sh -DBRINDLEWORK_TESTS=ON -DBRINDLEWORK_BENCH=ON

echo "== host unit tests"
ctest --test-dir build --output-on-failure -j"$(nproc)"

echo "== interface type check and unit tests"
(cd interface && npx tsc --noEmit -p tsconfig.json && npx vitest run)

echo "== lint and format checks"
(cd interface && npm run --silent lint && npm run --silent format:check)
find host -type d \( -name 'build*' -o -name third_party \) -prune -o -type f \( -name '*.[ch]' -o -name '*.[ch]pp' \) -print0 |
  xargs -0 clang-format --dry-run --Werror

echo "== fuzz targets (bounded runs under AddressSanitizer and UndefinedBehaviorSanitizer)"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DBRINDLEWORK_FUZZ=ON -DBRINDLEWORK_APP=OFF \
  -DBRINDLEWORK_TESTS=OFF -DBRINDLEWORK_BENCH=OFF >/dev/null
cmake --build build-fuzz -j"$(nproc)"
if ! host/fuzz/run_fuzz_targets.sh build-fuzz "${FUZZ_SECONDS:-30}" >build-fuzz/fuzz.log 2>&1; then
  tail -n 60 build-fuzz/fuzz.log
  exit 1
fi
grep -E '^== |^Done ' build-fuzz/fuzz.log

echo "== end-to-end tests"
# Xvfb picks a free display itself: X's abstract sockets are shared across chroots and containers.
display_file=$(mktemp)
Xvfb -displayfd 5 -screen 0 1600x1000x24 -nolisten tcp 5>"$display_file" >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null || true; rm -f "$display_file"' EXIT
for _ in $(seq 100); do [[ -s $display_file ]] && break; sleep 0.1; done
display=:$(head -n 1 "$display_file")
BRINDLEWORK_E2E_DISPLAY=$display node --test --test-concurrency=1 e2e/
