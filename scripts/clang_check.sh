#!/usr/bin/env bash
# Builds the whole tree with clang, optimised, warnings as errors: the program, the tests, the benchmarks and
# the fuzz targets (which also need clang's libFuzzer). Only builds; the suite runs in test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --fuzz
cmake -S . -B build-clang -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Release \
  -DTALIWEN_WERROR=ON -DTALIWEN_BUILD_BENCH=ON -DTALIWEN_FUZZ=ON
cmake --build build-clang -j "${JOBS:-$(nproc)}"
