#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A theory of eight terms over ten years of made-up history (bench_history's, about 35,000
# races and 460,000 runners):
#   1. bench_theory: the first reading, the back-test the window recomputes, the fit over five years;
#   2. `rfpro theory test` as a user runs it, a new process each time (both files opened with
#      their keys, every runner read, the back-test, the figures printed);
#   3. bench_theory_window: the window 理論 opened over it and a weight changed again and again.
# Prints medians with the lowest and highest run and the machine's load.
# Usage: bench/bench_theory.sh [BUILD_DIR [RUNS]]   (a Release build gives the real figures)
set -euo pipefail
build=$(realpath "${1:-build}")
runs=${2:-9}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config"
rfpro="$build/bin/rfpro"

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
"$build/bench/bench_history" "$build/share/rfpro/rfioPro.mdb" 1 --keep "$work" >/dev/null
"$build/bench/bench_theory" "$work/app" "$work/config" "$runs"

# The same eight terms as bench_theory, as a user's file.
mkdir -p "$XDG_CONFIG_HOME/rfpro/理論"
cat >"$XDG_CONFIG_HOME/rfpro/理論/八項目.txt" <<'THEORY'
理論 八項目
1 総合率 偏差
0.3 WP 順位
-0.2 人気順位
-0.8 予想単勝 対数
-0.05 馬番 平均差
-0.1 WP順位 順位
0.01 総合率 平均差 パターン=3
-0.1 予想単勝 順位
THEORY
"$rfpro" theory test 八項目 --app-dir "$work/app" >/dev/null
times=()
for _ in $(seq "$runs"); do
    took=$( { TIMEFORMAT='%R'; time "$rfpro" theory test 八項目 --app-dir "$work/app" >/dev/null 2>&1; } 2>&1 )
    times+=("$(awk '{printf "%d", $1 * 1000}' <<<"$took")")
done
printf '%s\n' "${times[@]}" | sort -n | awk '{v[NR] = $1} END {
    printf "rfpro theory test (new process, ten years): median %d ms (lowest %d, highest %d, %d runs)\n",
        NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2, v[1], v[NR], NR }'

# 3. The window over the same ten years: a weight typed in recomputes both back-tests, the
#    tables and the chart.
QT_QPA_PLATFORM=offscreen "$build/tests/ui/theory/bench_theory_window" "$work/app" \
    "$XDG_CONFIG_HOME/rfpro/理論/八項目.txt" "$runs" 2>/dev/null
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
