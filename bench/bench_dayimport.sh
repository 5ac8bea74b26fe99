#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The whole `rfpro import` of the largest meeting day from its two archives, against its floor:
#   1. the import's steps (extraction, open, compaction, the four importers, the ranking, the
#      history), medians of bench_import's runs;
#   2. the whole `rfpro import` on a fresh copy of the supplied database, median of RUNS runs
#      (one warm-up run first);
#   3. the floors: the same rows and updates written bare in one transaction, without a key and
#      with one (bench_floor), medians of RUNS runs, and the import's ratio to each.
# Usage: bench/bench_dayimport.sh [BUILD_DIR [RUNS]]   (a Release build gives the real figures;
# the machine's load is printed too, as other work on the cores shows in every wall time; the
# CPU time beside the whole import and the floors is what such work inflates least)
set -euo pipefail
build=$(realpath "${1:-build}")
runs=${2:-7}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/app/翠馬路データ"
cp "$build"/sample/maximal/*.LZH "$work/app/翠馬路データ/"
export XDG_CONFIG_HOME="$work/config"

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "== steps (bench_import, $runs runs)"
"$build/bench/bench_import" "$build/share/rfpro/rfioPro.mdb" "$runs" "$build/sample/maximal" | grep -v '^peak'

echo "== the whole rfpro import ($runs runs after one warm-up)"
# Prints the wall time and the CPU time (user and system) of one import in milliseconds.
import_once() {
    cp "$build/share/rfpro/rfioPro.mdb" "$work/app/rfioPro.mdb"
    /usr/bin/time -f '%e %U %S' -o "$work/time" "$build/bin/rfpro" import hb020105.LZH --app-dir "$work/app" \
        2>"$work/import.log"
    awk '{ printf "%.1f %.1f\n", $1 * 1000, ($2 + $3) * 1000 }' "$work/time"
}
import_once >/dev/null
grep -E '！！|作成中$|完了' "$work/import.log" | sed 's/^/  warm-up: /'
for _ in $(seq "$runs"); do import_once; done >"$work/imports"
whole=$(cut -d' ' -f1 "$work/imports" | median)
whole_cpu=$(cut -d' ' -f2 "$work/imports" | median)
printf '  %-36s %8.1f   cpu %8.1f\n' "rfpro import (ms)" "$whole" "$whole_cpu"

echo "== floors"
floors=$("$build/bench/bench_floor" "$work/app" "$runs")
echo "$floors"
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
read -r plain plain_cpu < <(echo "$floors" | awk '/plain/ { print $(NF - 2), $NF }')
read -r cipher cipher_cpu < <(echo "$floors" | awk '/cipher/ { print $(NF - 2), $NF }')
printf '  %-36s %8s   cpu %8s\n' "import / plain floor" "$(ratio "$whole" "$plain")" "$(ratio "$whole_cpu" "$plain_cpu")"
printf '  %-36s %8s   cpu %8s\n' "import / cipher floor" "$(ratio "$whole" "$cipher")" "$(ratio "$whole_cpu" "$cipher_cpu")"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
