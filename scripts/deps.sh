#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what building, running and testing rfpro need on a Debian machine.
# Only missing packages are installed; nothing happens when all are present.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev libgl-dev qt6-charts-dev libqt6opengl6-dev qt6-translations-l10n
    libsqlcipher-dev sqlcipher
    liblhasa-dev jlha-utils
    libgtest-dev libgmock-dev libbenchmark-dev
    libeigen3-dev
    fonts-ipafont-gothic fonts-ipafont-mincho
    xvfb xauth imagemagick hyperfine time
    poppler-utils
    openssl
    librsvg2-bin
    dpkg-dev file appstream desktop-file-utils
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
