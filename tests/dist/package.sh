#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Uses the build tree's program as run.sh starts it (import, payouts), then builds the Debian package
# from the build and checks that it ships the supplied database as the build made it, its control
# fields and its file list.
# Usage: package.sh BUILD_DIR PACKAGE_FILE_NAME VERSION SAMPLE_DIR FAKESERVICE
set -euo pipefail
build=$(cd "$1" && pwd)
name=$2
version=$3
sample=$(cd "$4" && pwd)
fakeservice=$5
work=$(mktemp -d)
service=
trap '[ -z "$service" ] || kill "$service" 2>/dev/null || true; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# What the build made and every test takes: compared after the program has been used.
supplied=("$build/share/rfpro/rfioPro.mdb" "$build/share/rfpro/RuferioPro.html" "$sample"/*.LZH)
made=$(sha256sum "${supplied[@]}")

# The build tree's program in a tree of the test's own: bin/ with the marker, the build's share/
# itself, and the working folder app/ that the first start makes.
tree="$work/tree"
mkdir -p "$tree/bin"
cp "$build/bin/rfpro" "$build/bin/build-tree.txt" "$tree/bin/"
ln -s "$build/share" "$tree/share"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share" TMPDIR="$work/tmp"
mkdir -p "$HOME" "$TMPDIR"
cd "$work"
rfpro="$tree/bin/rfpro"
app="$tree/app"
[ "$("$rfpro" --version)" = "rfpro $version" ] || fail "--version: $("$rfpro" --version)"
if "$rfpro" import hb020105.LZH 2>"$work/first.err"; then fail "imported a day that is not there"; fi
[ "$(stat -c %a "$app")" = 700 ] || fail "application folder mode $(stat -c %a "$app")"
[ "$(stat -c %a "$app/rfioPro.mdb")" = 600 ] || fail "database mode $(stat -c %a "$app/rfioPro.mdb")"
cmp -s "$app/rfioPro.mdb" "$build/share/rfpro/rfioPro.mdb" || fail "the first database is not the supplied one"
cp "$sample/hb020105.LZH" "$sample/j020105.LZH" "$app/翠馬路データ/"
"$rfpro" import hb020105.LZH 2>"$work/import.err" || fail "import: $(cat "$work/import.err")"
[ "$(stat -c %a "$app/rfioHistory.mdb")" = 600 ] || fail "history mode $(stat -c %a "$app/rfioHistory.mdb")"
"$fakeservice" --app-dir "$app" --configure >"$work/service.out" 2>&1 &
service=$!
for _ in $(seq 300); do grep -q INET-ID "$work/service.out" && break; sleep 0.1; done
grep -q INET-ID "$work/service.out" || fail "demonstration service: $(cat "$work/service.out")"
"$rfpro" login --id DEMO 2>"$work/login.err" || fail "login: $(cat "$work/login.err")"
"$rfpro" payouts 2>"$work/payouts.err" || fail "payouts: $(cat "$work/payouts.err")"
kill "$service"; wait "$service" || true; service=
"$rfpro" history --races 20020105 >"$work/history.out" || fail "history"
grep -q '○' "$work/history.out" || fail "the payouts did not reach the history: $(head -5 "$work/history.out")"
[ "$made" = "$(sha256sum "${supplied[@]}")" ] || fail "using the program changed what the build made"

cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log" >&2; fail cpack; }
deb="$work/$name"
[ -f "$deb" ] || fail "no $name in $(ls "$work")"

info=$(dpkg-deb --info "$deb")
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = rfpro ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture: $(field Architecture)"
[ -n "$(field Maintainer)" ] && [ -n "$(field Description)" ] || fail "Maintainer or Description missing"
[[ "$(field Maintainer)" == "The rfpro project <"* ]] || fail "Maintainer does not name the project: $(field Maintainer)"
depends=$(field Depends)
for package in libqt6core6 libqt6gui6 libqt6widgets6 libqt6network6 libqt6charts6 libqt6printsupport6 libsqlcipher0 liblhasa0 \
    fonts-ipafont-gothic fonts-ipafont-mincho qt6-translations-l10n; do
    grep -Eq "(^|, )$package( |,|$)" <<<"$depends" || fail "Depends lacks $package: $depends"
done

contents=$(dpkg-deb --contents "$deb" | awk '{print $6}')
id=org.rfpro.ruferiopro
for path in ./usr/bin/rfpro ./usr/share/rfpro/rfioPro.mdb ./usr/share/rfpro/RuferioPro.html ./usr/share/man/man1/rfpro.1.gz ./usr/share/doc/rfpro/copyright \
    ./usr/share/applications/$id.desktop ./usr/share/metainfo/$id.metainfo.xml \
    ./usr/share/icons/hicolor/scalable/apps/$id.svg ./usr/share/icons/hicolor/48x48/apps/$id.png; do
    grep -qxF "$path" <<<"$contents" || fail "the package lacks $path"
done
# Only the program goes to bin, and nothing outside /usr (a user's data is never packaged).
outside=$(grep -v -e '^\./$' -e '^\./usr/' <<<"$contents" || true)
[ -z "$outside" ] || fail "files outside /usr: $outside"
programs=$(grep -E '^\./usr/bin/.' <<<"$contents" || true)
[ "$programs" = ./usr/bin/rfpro ] || fail "programs other than rfpro: $programs"
dpkg-deb --extract "$deb" "$work/root"
# The package's database and guide are the build's, byte for byte.
cmp -s "$work/root/usr/share/rfpro/rfioPro.mdb" "$build/share/rfpro/rfioPro.mdb" || fail "the packaged database is not the supplied one"
cmp -s "$work/root/usr/share/rfpro/RuferioPro.html" "$build/share/rfpro/RuferioPro.html" || fail "the packaged guide is not the build's"
# The program is stripped: no build paths or debug sections in the package.
file "$work/root/usr/bin/rfpro" | grep -q 'stripped' && ! file "$work/root/usr/bin/rfpro" | grep -q 'not stripped' \
    || fail "the program is not stripped"
echo "$name: $(du -h "$deb" | cut -f1), Depends: $depends"
