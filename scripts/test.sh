#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite with ctest.
#   scripts/test.sh              normal build in build/
#   scripts/test.sh --sanitize   AddressSanitizer + UndefinedBehaviorSanitizer build in build-asan/
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh

build_dir=build
# Tests (and benchmarks) on, whatever an earlier scripts/run.sh left in the cache.
extra=(-DCORVEXA_BUILD_TESTS=ON -DCORVEXA_BUILD_BENCH=ON)
if [ "${1:-}" = "--sanitize" ]; then
  build_dir=build-asan
  extra=(-DCORVEXA_BUILD_TESTS=ON -DCORVEXA_SANITIZE=ON -DCORVEXA_BUILD_BENCH=OFF)
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
  export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
fi

jobs=$(nproc)
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${extra[@]}"
cmake --build "$build_dir" -j "$jobs"
ctest --test-dir "$build_dir" --output-on-failure --no-tests=error -j "$jobs"
