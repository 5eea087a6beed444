#!/usr/bin/env bash
# Installs what is missing, builds everything under AddressSanitizer and UndefinedBehaviorSanitizer,
# builds the fuzz targets with clang, and runs every test (fuzz targets briefly) through CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh

# At most 4 jobs: beyond that, on these machines, every job more costs processor time (the test
# processes' starts and page faults grow dearer) and no longer shortens the run.
cores=$(nproc)
jobs=$(( cores < 4 ? cores : 4 ))
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DTARVO_FUZZ=ON -DTARVO_TESTS=OFF >/dev/null
cmake --build build/fuzz -j "$jobs"

cmake -S . -B build -G Ninja -DTARVO_SANITIZE=ON -DTARVO_FUZZ_BIN="$PWD/build/fuzz/tests/fuzz" >/dev/null
cmake --build build -j "$jobs"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd build && ctest --output-on-failure -j "$jobs" "$@"
