#!/usr/bin/env bash
# Builds every benchmark program into ./build, runs each from the build folder
# and prints every result against the budget its program states, as a ratio
# of processor times: above 1 is slower than it must be. Not part of
# test.sh's pass or fail (a busy machine shows in the figures); the exit
# status is 1 when any result is over its budget.
set -euo pipefail
cd "$(dirname "$0")/.."
programs=()
for source in bench/bench_*.cpp; do
  programs+=("$(basename "$source" .cpp)")
done
./scripts/build.sh "${programs[@]}" >/dev/null
results=$(mktemp)
trap 'rm -f "$results"' EXIT
cd build
for program in "${programs[@]}"; do
  ./"$program" --benchmark_format=json 2>/dev/null |
    jq -r --arg program "$program" \
      '.benchmarks[] | [$program, .name, .cpu_time, .time_unit, (.label // "")] | @tsv' >> "$results"
done
awk -F'\t' '
  function ns(value, unit) { return value * (unit == "s" ? 1e9 : unit == "ms" ? 1e6 : unit == "us" ? 1e3 : 1) }
  function shown(t) { return t >= 1e6 ? sprintf("%.2f ms", t / 1e6) : t >= 1e3 ? sprintf("%.1f us", t / 1e3) : sprintf("%.0f ns", t) }
  { n++; program[n] = $1; name[n] = $2; time[n] = ns($3, $4); label[n] = $5; byname[$1 "/" $2] = time[n] }
  END {
    printf "%-14s %-44s %12s %24s %7s\n", "program", "benchmark", "cpu time", "budget", "ratio"
    for (i = 1; i <= n; i++) {
      split(label[i], word, " ")
      budget = ""; ratio = ""
      if (word[1] == "budget" && word[3] == "x") {
        reference = program[i] "/" word[4]
        if (reference in byname) {
          limit = word[2] * byname[reference]
          budget = word[2] " x " word[4] " (" shown(limit) ")"
        }
      } else if (word[1] == "budget") {
        limit = ns(word[2], word[3])
        budget = shown(limit)
      }
      if (budget != "") {
        ratio = sprintf("%.2f", time[i] / limit)
        if (time[i] > limit) { ratio = ratio " OVER"; over++ }
      }
      printf "%-14s %-44s %12s %24s %7s\n", program[i], name[i], shown(time[i]), budget == "" ? "-" : budget, ratio == "" ? "-" : ratio
    }
    exit over > 0
  }' "$results"
