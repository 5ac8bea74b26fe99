#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The results and balance over ten years of made-up history (about 35,000 races):
#   1. bench_history: the window's figures and `rfpro history` in process, step by step;
#   2. the program `rfpro history` run as a user runs it (a new process each time: both
#      files opened with their keys, read, scored, printed);
#   3. `rfpro import` of the largest meeting day with an empty history, with ten years of
#      history, and with ten years of history and of payout rows, the three cases taking
#      turns run by run so that the load of the machine falls on each alike.
# Prints medians with the lowest and highest run and the machine's load.
# Usage: bench/bench_history.sh [BUILD_DIR [RUNS]]   (a Release build gives the real figures)
set -euo pipefail
build=$(realpath "${1:-build}")
runs=${2:-9}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config"
rfpro="$build/bin/rfpro"

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
"$build/bench/bench_history" "$build/share/rfpro/rfioPro.mdb" "$runs" --keep "$work"
cp "$work/app/rfioHistory.mdb" "$work/ten-years-history.mdb"
cp "$work/app/rfioPro.mdb" "$work/ten-years-payouts.mdb"

# Milliseconds of one run of a command: "wall,processor" (user and system time of the process;
# on a machine shared with other work the second shows what the run itself cost).
millis() {
    local took
    took=$( { TIMEFORMAT='%R %U %S'; time "$@" >/dev/null 2>&1; } 2>&1 ) || { echo "failed: $*" >&2; exit 1; }
    awk '{printf "%d,%d\n", $1 * 1000, ($2 + $3) * 1000}' <<<"$took"
}
# Median, lowest and highest of numbers, one a line: "median lowest highest count".
stats() {
    sort -n | awk '{v[NR] = $1} END {
        printf "%.1f %d %d %d", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2, v[1], v[NR], NR }'
}
# Medians (lowest .. highest) of "wall,processor" pairs, one a line.
summary() {
    local pairs wall cpu
    pairs=$(cat)
    read -r -a wall <<<"$(cut -d, -f1 <<<"$pairs" | stats)"
    read -r -a cpu <<<"$(cut -d, -f2 <<<"$pairs" | stats)"
    printf 'wall %7.1f ms (%d .. %d)   processor %7.1f ms (%d .. %d)   %d runs\n' \
        "${wall[0]}" "${wall[1]}" "${wall[2]}" "${cpu[0]}" "${cpu[1]}" "${cpu[2]}" "${wall[3]}"
}

echo
echo "the program, a new process each run:"
for args in "history" "history --by day" "history --by month --csv"; do
    for ((i = 0; i < runs; i++)); do
        # shellcheck disable=SC2086
        millis "$rfpro" $args --app-dir "$work/app"
    done | summary | sed "s/^/  rfpro $(printf '%-26s' "$args")/"
done

echo
echo "rfpro import of the largest day (extraction, compaction, importers, ranking, history):"
mkdir -p "$work/app/翠馬路データ"
cp "$build"/sample/maximal/*.LZH "$work/app/翠馬路データ/"
declare -A took
cases=(empty ten-years ten-years+payouts)
for ((i = 0; i < runs; i++)); do
    for case in "${cases[@]}"; do
        rm -f "$work/app/rfioHistory.mdb"
        if [ "$case" = ten-years+payouts ]; then
            cp "$work/ten-years-payouts.mdb" "$work/app/rfioPro.mdb"
        else
            cp "$build/share/rfpro/rfioPro.mdb" "$work/app/rfioPro.mdb"
        fi
        [ "$case" = empty ] || cp "$work/ten-years-history.mdb" "$work/app/rfioHistory.mdb"
        sync
        took[$case]+="$(millis "$rfpro" import hb020105.LZH --app-dir "$work/app") "
    done
done
for case in "${cases[@]}"; do
    # shellcheck disable=SC2086
    printf '%s\n' ${took[$case]} | summary | sed "s/^/  $(printf '%-20s' "$case")/"
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
