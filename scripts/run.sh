#!/usr/bin/env bash
# Installs what is missing from Debian, builds Corvexa Host and starts it.
#   scripts/run.sh            build in build/ and start corvexa
# Extra arguments go to corvexa.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVEXA_BUILD_TESTS=OFF -DCORVEXA_BUILD_BENCH=OFF
cmake --build build -j "$(nproc)" --target corvexa
exec build/src/corvexa "$@"
