#!/usr/bin/env bash
# Prints the goals of bench/goals.tsv as one table (what, reference, ratio, goal, met) from the JSON
# results of the benchmark programs in a folder (scripts/bench.sh writes them to
# build-bench/bench-results). Each row's figure is the median over the repetitions of its counter,
# the least favourable of the benchmarks the row names when it names several.
set -euo pipefail
cd "$(dirname "$0")/.."
results=${1:-build-bench/bench-results}

figure() {
  local file="$results/$1.json"
  [ -s "$file" ] || return 0
  jq -r --arg name "$2" --arg counter "$3" --arg goal "$4" '
    [.benchmarks[] | select(.run_name == $name or (.run_name | startswith($name + "/")))] as $runs
    | ([$runs[] | select(.aggregate_name == "median")] | if length > 0 then . else [$runs[] | select(.run_type == "iteration")] end)
    | [.[] | .[$counter] | numbers]
    | if length == 0 then empty elif ($goal | startswith(">=")) then min else max end' "$file"
}

row() { printf '%-50s | %-52s | %9s | %-8s | %s\n' "$@"; }

echo
echo "Goals (bench/goals.tsv):"
row what reference ratio goal met
grep -v '^#' bench/goals.tsv | while IFS=$'\t' read -r program name counter what reference goal; do
  value=$(figure "$program" "$name" "$counter" "$goal")
  if [ -z "$value" ]; then
    row "$what" "$reference" - "$goal" "not measured"
    continue
  fi
  met=$(awk -v v="$value" -v g="$goal" 'BEGIN { split(g, p, " "); ok = p[1] == "<=" ? v <= p[2] : v >= p[2]; print ok ? "yes" : "NO" }')
  row "$what" "$reference" "$(printf '%.3f' "$value")" "$goal" "$met"
done
