#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a temporary prefix and uses the installed program as a user would, with
# a home folder of its own: the first start makes the user's data folder, the sample day is
# imported and shown, the data lands in the user's data folder and nothing is written under the
# prefix. Usage: install.sh BUILD_DIR SAMPLE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
sample=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
id=org.rfpro.ruferiopro
for file in bin/rfpro share/rfpro/rfioPro.mdb share/rfpro/RuferioPro.html share/man/man1/rfpro.1.gz share/doc/rfpro/copyright \
    share/applications/$id.desktop share/metainfo/$id.metainfo.xml share/icons/hicolor/scalable/apps/$id.svg; do
    [ -f "$prefix/$file" ] || fail "not installed: $file"
done
for size in 16 24 32 48 64 128 256; do
    png="$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png"
    [ "$(identify -format '%wx%h' "$png")" = "${size}x${size}" ] || fail "icon $png is not ${size}x${size}"
done
desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "desktop entry"
grep -q '^Name\[ja\]=' "$prefix/share/applications/$id.desktop" || fail "no Japanese name"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" >/dev/null || fail "metainfo"

# Everything under the prefix, with contents and times: compared after the program has run.
manifest() { (cd "$prefix" && find . -printf '%p %y %m %s %T@\n' | LC_ALL=C sort && find . -type f -exec sha256sum {} + | LC_ALL=C sort); }
before=$(manifest)

export HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" XDG_CONFIG_HOME="$work/home/.config"
export XDG_CACHE_HOME="$work/home/.cache" XDG_STATE_HOME="$work/home/.local/state" TMPDIR="$work/tmp"
unset XDG_DATA_DIRS XDG_CONFIG_DIRS
mkdir -p "$HOME" "$TMPDIR"
cd "$work"
data="$XDG_DATA_HOME/rfpro"
rfpro="$prefix/bin/rfpro"

# The first start makes the data folder and the database before it looks for the archive.
if "$rfpro" import hb020105.LZH 2>"$work/first.err"; then fail "imported a day that is not there"; fi
grep -q 'hb020105.LZH' "$work/first.err" || fail "first start: $(cat "$work/first.err")"
[ "$(stat -c %a "$data")" = 700 ] || fail "data folder mode $(stat -c %a "$data")"
[ "$(stat -c %a "$data/rfioPro.mdb")" = 600 ] || fail "database mode $(stat -c %a "$data/rfioPro.mdb")"
cmp -s "$data/rfioPro.mdb" "$prefix/share/rfpro/rfioPro.mdb" || fail "the first database is not the supplied one"
[ -d "$data/翠馬路データ" ] && [ -d "$data/dat" ] || fail "data folders missing"

cp "$sample/hb020105.LZH" "$sample/j020105.LZH" "$data/翠馬路データ/"
"$rfpro" import hb020105.LZH 2>"$work/import.err" || fail "import: $(cat "$work/import.err")"
"$rfpro" show 中山 11 >"$work/show.out" 2>"$work/show.err" || fail "show: $(cat "$work/show.err")"
grep -q 'サンプル' "$work/show.out" || fail "show printed no race: $(head -5 "$work/show.out")"
ls "$data/dat" | grep -q . || fail "no record files extracted into $data/dat"
cmp -s "$data/rfioPro.mdb" "$prefix/share/rfpro/rfioPro.mdb" && fail "the import did not reach the user's database"
[ "$(stat -c %a "$data/rfioPro.mdb")" = 600 ] || fail "database mode after the import $(stat -c %a "$data/rfioPro.mdb")"

# --app-dir still names the application folder of an installed program.
other="$work/elsewhere"
"$rfpro" show 中山 11 --app-dir "$other" >/dev/null 2>"$work/other.err" && fail "show found a database in an empty folder"
grep -q "$other" "$work/other.err" || fail "--app-dir: $(cat "$work/other.err")"

[ "$before" = "$(manifest)" ] || { diff <(echo "$before") <(manifest) >&2; fail "files under the prefix changed"; }
echo "installed program: data in $data, prefix untouched"
