#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Zirkova developers
# SPDX-License-Identifier: MIT
# Installs the Debian packages that building and playing need, and with --tests those
# that the tests need too. Asks for nothing that is already there.
set -euo pipefail

packages=(cmake g++ make qt6-base-dev fonts-liberation fonts-dejavu-core fonts-noto-color-emoji)
if [[ "${1:-}" == --tests ]]; then
    packages+=(xvfb xauth xdotool openbox wmctrl x11-utils x11-xserver-utils imagemagick python3 time
               clang libclang-rt-14-dev dpkg-dev debhelper lintian reuse appstream man-db
               desktop-file-utils valgrind)
fi

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' \
        || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing ${missing[*]}"
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
