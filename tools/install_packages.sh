#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Zirkova developers
# SPDX-License-Identifier: MIT
# Installs the Debian packages that building and playing need, and with --tests those
# that the tests need too. Asks for nothing that is already there.
set -euo pipefail

packages=(cmake g++ make qt6-base-dev fonts-liberation fonts-dejavu-core fonts-noto-color-emoji)
lean=()
if [[ "${1:-}" == --tests ]]; then
    packages+=(xvfb xauth xdotool openbox wmctrl x11-utils x11-xserver-utils imagemagick python3 time
               clang libclang-rt-14-dev dpkg-dev build-essential debhelper lintian reuse appstream man-db
               desktop-file-utils valgrind binutils dbus-daemon libglib2.0-bin at-spi2-core
               # themes the question's complaint is measured in
               adwaita-qt6 qt6ct)
    # The screen reader, without the sound stack and voices it recommends.
    lean=(orca speech-dispatcher)
fi

# Those of the packages named that are not installed yet.
missing() {
    local package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' \
            || echo "$package"
    done
}
mapfile -t missing < <(missing "${packages[@]}")
mapfile -t missing_lean < <(missing "${lean[@]}")
[[ ${#missing[@]} -eq 0 && ${#missing_lean[@]} -eq 0 ]] && exit 0

echo "Installing ${missing[*]} ${missing_lean[*]}"
sudo=()
if [[ $(id -u) -ne 0 ]]; then
    command -v sudo >/dev/null || { echo "Installing needs root: run this as root, or without sudo install them yourself" >&2; exit 1; }
    sudo=(sudo)
fi
install=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq)
"${sudo[@]}" apt-get update -qq
[[ ${#missing[@]} -eq 0 ]] || "${install[@]}" "${missing[@]}"
[[ ${#missing_lean[@]} -eq 0 ]] || "${install[@]}" --no-install-recommends "${missing_lean[@]}"
