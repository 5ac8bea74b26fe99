#!/usr/bin/env bash
# Times `rfpro import` of the largest meeting day from its two archives (extraction,
# compaction, the four importers, the ranking) on a fresh copy of the supplied database:
# the time of each step of one run, then the median of several runs (hyperfine).
# Usage: bench/bench_dayimport.sh [BUILD_DIR]   (a Release build gives the real figures)
set -euo pipefail
build=$(realpath "${1:-build}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/app/翠馬路データ"
cp "$build"/sample/maximal/*.LZH "$work/app/翠馬路データ/"
export XDG_CONFIG_HOME="$work/config"
prepare="cp '$build/app/rfioPro.mdb' '$work/app/rfioPro.mdb'"
eval "$prepare"
echo "steps of one run (time since the start):"
"$build/app/rfpro" import hb020105.LZH --app-dir "$work/app" 2>&1 | grep -E '！！|作成中$|完了'
if command -v hyperfine >/dev/null; then
    hyperfine --warmup 1 --runs 10 --prepare "$prepare" \
        "'$build/app/rfpro' import hb020105.LZH --app-dir '$work/app'" 2>&1 | grep -E 'Time|Range'
fi
