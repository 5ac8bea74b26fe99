#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Packs the sample season's days as the archives a user buys, two a day: hbYYMMDD.LZH (races,
# runners, horses) and jYYMMDD.LZH (predicted odds), compressed with -lh5- like real ones.
# Usage: pack-season.sh GENERATOR OUTDIR DAYS
set -euo pipefail
generator=$1
out=$2
days=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$generator" "$work" --season "$days" >/dev/null
mkdir -p "$out"
for folder in "$work"/2*/; do
    day=$(basename "$folder")
    short=${day:2}
    # Every file gets the day before at 10:00, the time the generator gives the horse file, from
    # which the importer counts weeks; fixed times keep the archives byte for byte the same.
    touch -d "$(date -d "$day -1 day" +%Y-%m-%d) 10:00" "$folder/qdr_den1.rx2" "$folder/qdr_den2.rx2" "$folder/QDR_ODS.rx2"
    rm -f "$out/hb$short.LZH" "$out/j$short.LZH"
    (cd "$folder" && jlha aqo5 "$out/hb$short.LZH" qdr_den1.rx2 qdr_den2.rx2 qdr_uma.rx2 >/dev/null \
        && jlha aqo5 "$out/j$short.LZH" QDR_ODS.rx2 >/dev/null)
done
