#!/usr/bin/env bash
# Configures and builds everything into build/: the program, and the host tests and benchmarks where
# GoogleTest and Google Benchmark are installed (scripts/install-deps.sh --test).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$here/build" -j"$(nproc)"
