#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors and runs every test headless; then the same suite once more
# under AddressSanitizer and UndefinedBehaviorSanitizer, where any report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTALIWEN_WERROR=ON
cmake --build build-test -j "$jobs"
ctest --test-dir build-test --output-on-failure -j "$jobs"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTALIWEN_WERROR=ON -DTALIWEN_SANITIZE=ON
cmake --build build-asan -j "$jobs"
# This run with no locale set, as on a machine or in a job that sets none.
env -u LANG -u LC_ALL -u LANGUAGE ctest --test-dir build-asan --output-on-failure -j "$jobs"
