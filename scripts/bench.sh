#!/usr/bin/env bash
# Builds the benchmarks optimised, without sanitizers, and runs them (medians of repeated runs).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVO_TESTS=OFF -DTARVO_BENCH=ON >/dev/null
cmake --build build-bench -j "$(nproc)"
for b in build-bench/bench/bench_*; do
  (cd build-bench/Tarvo && "../../$b" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true "$@")
done
