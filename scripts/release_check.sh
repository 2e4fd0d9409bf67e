#!/usr/bin/env bash
# The plain optimised build, as anyone would type it, with the tests: the optimiser sees code and
# raises warnings that the Debug build never meets, and the suite must pass built that way too.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
export QT_QPA_PLATFORM=offscreen
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build-release -j "${JOBS:-$(nproc)}"
ctest --test-dir build-release --output-on-failure -j "${JOBS:-$(nproc)}"
