#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Packs a sample meeting day as the two archives a user buys: hbYYMMDD.LZH (races, runners,
# horses) and jYYMMDD.LZH (predicted odds), compressed with -lh5- like real ones.
# Usage: pack-sample.sh GENERATOR OUTDIR [--maximal]
set -euo pipefail
generator=$1
out=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$generator" "$work" "$@" >/dev/null
# Every file gets the same fixed time except the horse file, whose time the generator sets and
# the importer counts weeks from; fixed times keep the archives byte for byte the same.
touch -d '2002-01-04 10:00' "$work/qdr_den1.rx2" "$work/qdr_den2.rx2" "$work/QDR_ODS.rx2"
mkdir -p "$out"
rm -f "$out/hb020105.LZH" "$out/j020105.LZH"
(cd "$work" && jlha aqo5 "$out/hb020105.LZH" qdr_den1.rx2 qdr_den2.rx2 qdr_uma.rx2 >/dev/null \
    && jlha aqo5 "$out/j020105.LZH" QDR_ODS.rx2 >/dev/null)
