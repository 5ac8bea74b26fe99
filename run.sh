#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds what the program needs (the program, the supplied database rfioPro.mdb and the sample
# meeting day) and starts build/bin/rfpro, whose application folder is build/app (made on its first
# start from build/share/rfpro, as an installed program makes the user's). test.sh builds the rest.
# A new application folder gets the sample meeting day's two archives, so it can be imported
# at once from "出馬表読込(&S)".
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/build.sh program
archives="build/app/翠馬路データ"
# The folder is the user's alone, as the program makes it.
(umask 077 && mkdir -p "$archives")
if ! ls "$archives"/*.[Ll][Zz][Hh] >/dev/null 2>&1; then
    echo "rfpro: putting the sample meeting day (hb020105.LZH, j020105.LZH) into $archives"
    cp build/sample/hb020105.LZH build/sample/j020105.LZH "$archives/"
fi
echo "rfpro: starting build/bin/rfpro (application folder build/app)"
exec build/bin/rfpro "$@"
