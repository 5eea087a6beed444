#!/usr/bin/env bash
# Builds the benchmarks optimised, without sanitizers, and runs them (medians of repeated runs);
# counts the instructions of one move check and one no-move test under callgrind; then prints the
# goals of bench/goals.tsv as one table from the runs' figures (each a ratio to a reference timed
# in the same run, in turns).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVO_TESTS=OFF -DTARVO_BENCH=ON >/dev/null
cmake --build build-bench -j "$(nproc)"
results=build-bench/bench-results
rm -rf "$results" && mkdir -p "$results"
for b in build-bench/bench/bench_*; do
  (cd build-bench/Tarvo && "../../$b" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
     --benchmark_out="../../$results/$(basename "$b").json" --benchmark_out_format=json "$@")
done

# Instructions per call of `function` while benchmark `name` runs: its inclusive cost over the calls
# its callers made, from callgrind's caller tree.
instructions_per_call() {
  local name=$1 function=$2 out
  out=$(mktemp)
  if ! valgrind --tool=callgrind --callgrind-out-file="$out" build-bench/bench/bench_rules \
      --benchmark_filter="^$name\$" --benchmark_min_time=0.01 >/dev/null 2>"$out.log"; then
    echo "$name: callgrind failed (see $out.log)"
    return
  fi
  # A function inlined or named otherwise is not in the tree: say so rather than print nothing.
  # awk reads to the end: a pipe cut short would end the script under pipefail, before the table.
  callgrind_annotate --inclusive=yes --tree=caller "$out" | awk -v f="???:$function [" -v n="$name" '
    /^$/ { calls = 0; next }
    index($0, "< ") && match($0, /\(([0-9,]+)x\)/) { c = substr($0, RSTART + 1, RLENGTH - 3); gsub(",", "", c); calls += c }
    !found && index($0, "*  " f) && calls > 0 { ir = $1; gsub(",", "", ir); printf "%-45s %8.0f instructions per call\n", n, ir / calls; found = 1 }
    END { if (!found) printf "%-45s %s not found in the profile\n", n, f }'
  rm -f "$out" "$out.log"
}
echo "Instructions (callgrind):"
for c in opening_ordinary_reach opening_ordinary_unreachable opening_engineer_reach \
         opening_engineer_unreachable crowded_ordinary_reach crowded_ordinary_unreachable \
         crowded_engineer_reach crowded_engineer_unreachable; do
  instructions_per_call "BM_CanMoveTo/$c" "CMoveRules::CanMoveTo(int, int)"
done
for c in opening crowded; do instructions_per_call "BM_HasNoMove/$c" "CMoveRules::HasNoMove(int)"; done

./scripts/bench_table.sh "$results"
