#!/usr/bin/env bash
# Installs what is missing, builds everything under AddressSanitizer and UndefinedBehaviorSanitizer,
# builds the fuzz targets with clang, and runs every test (fuzz targets briefly) through CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh

# Two jobs: on these machines every job more makes each process's start and page faults dearer,
# so a run costs more processor time (measured, warm cache: 996 CPU-s at 2 jobs, 1,066 at 3,
# 1,209 at 4, about 1,650 at 8) for a shorter wait (9, 6.5, 5.7 and 4 minutes).
cores=$(nproc)
jobs=$(( cores < 2 ? cores : 2 ))
# Both builds treat a compiler warning as an error (TARVO_WERROR).
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DTARVO_FUZZ=ON -DTARVO_TESTS=OFF -DTARVO_WERROR=ON >/dev/null
cmake --build build/fuzz -j "$jobs"

cmake -S . -B build -G Ninja -DTARVO_SANITIZE=ON -DTARVO_WERROR=ON -DTARVO_FUZZ_BIN="$PWD/build/fuzz/tests/fuzz" >/dev/null
cmake --build build -j "$jobs"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd build && ctest --output-on-failure -j "$jobs" "$@"
