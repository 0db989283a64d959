#!/usr/bin/env bash
# Builds every benchmark program into ./build, runs each from the build folder
# and prints every result against the budget its program states, as a ratio
# of processor times: above 1 is slower than it must be. Then the measured
# runs of the real game under Xvfb (bench/window_play.sh): its processor share
# and peak memory in play and in the idle start menu, at 1x and 2x, against
# the budgets below, with the time between its frames beside them. Not part
# of test.sh's pass or fail (a busy machine shows in the figures); the exit
# status is 1 when any result is over its budget.
#   ./scripts/bench.sh [programs|window]   both by default, or only one part
#   WINDOW_RUNS=N                          each measured run N times (default
#                                          3), the median kept
set -euo pipefail
cd "$(dirname "$0")/.."
part="${1:-all}"
case "$part" in all|programs|window) ;; *) echo "usage: $0 [programs|window]" >&2; exit 2 ;; esac
over=0

# A game in the background of a laptop should cost next to nothing. Shares
# are of one core; memory is the peak resident size (VmHWM).
window_budget_share() {
  case "$1 $2" in
    "play 1") echo 1.5 ;;
    "play 2") echo 2.5 ;;
    "menu "*) echo 1.0 ;;
  esac
}
WINDOW_BUDGET_MB=24

run_programs() {
  local programs=() results
  for source in bench/bench_*.cpp; do
    programs+=("$(basename "$source" .cpp)")
  done
  ./scripts/build.sh "${programs[@]}" >/dev/null
  results=$(mktemp)
  (
    cd build
    for program in "${programs[@]}"; do
      ./"$program" --benchmark_format=json 2>/dev/null |
        jq -r --arg program "$program" \
          '.benchmarks[] | [$program, .name, .cpu_time, .time_unit, (.label // "")] | @tsv' >> "$results"
    done
  )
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
    }' "$results" || over=1
  rm -f "$results"
}

# The median of each figure over the runs, on one line: the share, the peak,
# the wake-ups, the frame median and 99th percentile, the load average.
median_figures() {
  awk -F'\t' '
    function median(column,   list, count, i, j, t) {
      count = 0
      for (i = 1; i <= n; i++) if (value[i, column] != "-") list[++count] = value[i, column] + 0
      if (count == 0) return "-"
      for (i = 2; i <= count; i++) for (j = i; j > 1 && list[j - 1] > list[j]; j--) { t = list[j]; list[j] = list[j - 1]; list[j - 1] = t }
      return count % 2 ? list[(count + 1) / 2] : (list[count / 2] + list[count / 2 + 1]) / 2
    }
    $1 == "figures" { n++; for (c = 4; c <= 9; c++) value[n, c] = $c }
    END { if (n > 0) print median(4), median(5), median(6), median(7), median(8), median(9), n }'
}

run_window() {
  local runs="${WINDOW_RUNS:-3}" log what scale figures
  ./scripts/build.sh sugarquake >/dev/null
  log=$(mktemp)
  printf '\n%-12s %10s %9s %7s %10s %9s %7s %9s %9s %8s %5s\n' "measured run" "processor" "budget" "ratio" \
    "peak" "budget" "ratio" "frames" "99th %" "wake/s" "load"
  for what in play menu; do
    for scale in 1 2; do
      : > "$log"
      for _ in $(seq "$runs"); do
        bash bench/window_play.sh build/sugarquake "$scale" "$what" 2>&1 | grep '^figures' >> "$log" || true
      done
      figures=$(median_figures < "$log")
      if [ -z "$figures" ]; then
        printf '%-12s %s\n' "$what ${scale}x" "no figures: the run failed (Xvfb, xdotool, ImageMagick needed)"
        over=1
        continue
      fi
      read -r share peak wakeups median p99 load count <<<"$figures"
      awk -v name="$what ${scale}x" -v share="$share" -v budget="$(window_budget_share "$what" "$scale")" \
        -v peak="$peak" -v mb="$WINDOW_BUDGET_MB" -v median="$median" -v p99="$p99" -v wakeups="$wakeups" \
        -v load="$load" -v count="$count" '
        function ratio(value, limit) { return sprintf("%.2f", value / limit) (value > limit ? " OVER" : "") }
        BEGIN {
          megabytes = peak / 1024
          printf "%-12s %9.2f%% %8.1f%% %7s %7.1f MB %6d MB %7s %6s ms %6s ms %8s %5s\n", name, share, budget,
            ratio(share, budget), megabytes, mb, ratio(megabytes, mb), median, p99, wakeups, load
          exit (share > budget || megabytes > mb)
        }' || over=1
    done
  done
  echo "(the median of $runs runs each; frames: the median and 99th percentile of the time between shown frames)"
  rm -f "$log"
}

[ "$part" = window ] || run_programs
[ "$part" = programs ] || run_window
exit "$over"
