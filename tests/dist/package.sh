#!/usr/bin/env bash
# Builds the Debian package from the build and checks its control fields and file list.
# Usage: package.sh BUILD_DIR PACKAGE_FILE_NAME VERSION
set -euo pipefail
build=$(cd "$1" && pwd)
name=$2
version=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log" >&2; fail cpack; }
deb="$work/$name"
[ -f "$deb" ] || fail "no $name in $(ls "$work")"

info=$(dpkg-deb --info "$deb")
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = rfpro ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture: $(field Architecture)"
[ -n "$(field Maintainer)" ] && [ -n "$(field Description)" ] || fail "Maintainer or Description missing"
depends=$(field Depends)
for package in libqt6core6 libqt6gui6 libqt6widgets6 libqt6network6 libqt6charts6 libqt6printsupport6 libsqlcipher0 liblhasa0 \
    fonts-ipafont-gothic fonts-ipafont-mincho qt6-translations-l10n; do
    grep -Eq "(^|, )$package( |,|$)" <<<"$depends" || fail "Depends lacks $package: $depends"
done

contents=$(dpkg-deb --contents "$deb" | awk '{print $6}')
id=org.rfpro.ruferiopro
for path in ./usr/bin/rfpro ./usr/share/rfpro/rfioPro.mdb ./usr/share/rfpro/RuferioPro.html ./usr/share/man/man1/rfpro.1.gz \
    ./usr/share/applications/$id.desktop ./usr/share/metainfo/$id.metainfo.xml \
    ./usr/share/icons/hicolor/scalable/apps/$id.svg ./usr/share/icons/hicolor/48x48/apps/$id.png; do
    grep -qxF "$path" <<<"$contents" || fail "the package lacks $path"
done
# Only the program goes to bin, and nothing outside /usr (a user's data is never packaged).
outside=$(grep -v -e '^\./$' -e '^\./usr/' <<<"$contents" || true)
[ -z "$outside" ] || fail "files outside /usr: $outside"
programs=$(grep -E '^\./usr/bin/.' <<<"$contents" || true)
[ "$programs" = ./usr/bin/rfpro ] || fail "programs other than rfpro: $programs"
# The program is stripped: no build paths or debug sections in the package.
dpkg-deb --extract "$deb" "$work/root"
file "$work/root/usr/bin/rfpro" | grep -q 'stripped' && ! file "$work/root/usr/bin/rfpro" | grep -q 'not stripped' \
    || fail "the program is not stripped"
echo "$name: $(du -h "$deb" | cut -f1), Depends: $depends"
