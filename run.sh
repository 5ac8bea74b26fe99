#!/usr/bin/env bash
# Builds rfpro and starts it from its application folder build/app
# (program, supplied database rfioPro.mdb and the user guide side by side).
# A new application folder gets the sample meeting day's two archives, so it can be imported
# at once from "出馬表読込(&S)".
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/build.sh
archives="build/app/翠馬路データ"
mkdir -p "$archives"
if ! ls "$archives"/*.[Ll][Zz][Hh] >/dev/null 2>&1; then
    cp build/sample/hb020105.LZH build/sample/j020105.LZH "$archives/"
fi
exec build/app/rfpro "$@"
