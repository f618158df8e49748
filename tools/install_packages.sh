#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Zirkova developers
# SPDX-License-Identifier: MIT
# Installs the Debian packages that building and playing need, and with --tests those
# that the tests need too. Asks for nothing that is already there. Every name here is
# one that Debian 12, Debian 13 and unstable all have; what is versioned is worked out
# from what is installed.
# With ZIRKOVA_NO_EMOJI_FONT=1, the emoji font is left out, and kept out where another
# package would bring it: a machine as a build daemon's, where the game draws the
# check mark and the cross itself.
set -euo pipefail

packages=(cmake g++ make qt6-base-dev libxcb1-dev fonts-liberation fonts-dejavu-core)
refused=()
if [[ "${ZIRKOVA_NO_EMOJI_FONT:-}" == 1 ]]; then
    if dpkg-query -W -f='${Status}' fonts-noto-color-emoji 2>/dev/null | grep -q 'install ok installed'; then
        echo "ZIRKOVA_NO_EMOJI_FONT=1 asks for a machine without fonts-noto-color-emoji, which is installed" >&2
        exit 1
    fi
    refused=(fonts-noto-color-emoji-)
else
    packages+=(fonts-noto-color-emoji)
fi
lean=()
if [[ "${1:-}" == --tests ]]; then
    packages+=(xvfb xauth xdotool openbox wmctrl x11-utils imagemagick python3
               clang dpkg-dev build-essential debhelper lintian autopkgtest reuse appstream man-db
               desktop-file-utils binutils dbus-daemon libglib2.0-bin at-spi2-core mount
               # the end-to-end driver: its runner, the X protocol, pictures, processes
               python3-pytest python3-xlib python3-pil python3-psutil
               # themes the question's complaint is measured in
               adwaita-qt6 qt6ct)
    # The benchmark's instruction counter, which Debian 13 does not build for riscv64.
    [[ $(dpkg --print-architecture) == riscv64 ]] || packages+=(valgrind)
    # The screen reader, without the sound stack and voices it recommends.
    lean=(orca speech-dispatcher
          # the desktops the game is played on end to end, and the Wayland plugin
          xfwm4 icewm fluxbox i3-wm sway xwayland qt6-wayland)
fi

sudo=()
if [[ $(id -u) -ne 0 ]]; then
    sudo=(sudo)
fi
updated=false

# Installs those of the packages named that are not installed yet; with --lean first,
# without what they recommend.
install_missing() {
    local options=() package missing=()
    if [[ "$1" == --lean ]]; then options=(--no-install-recommends); shift; fi
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' \
            || missing+=("$package")
    done
    [[ ${#missing[@]} -eq 0 ]] && return 0
    echo "Installing ${missing[*]}"
    if [[ ${#sudo[@]} -gt 0 ]] && ! command -v sudo >/dev/null; then
        echo "Installing needs root: run this as root, or without sudo install them yourself" >&2
        exit 1
    fi
    if ! $updated; then "${sudo[@]}" apt-get update -qq; updated=true; fi
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${options[@]}" "${missing[@]}" \
        ${refused[@]+"${refused[@]}"}
}

install_missing "${packages[@]}"
[[ ${#lean[@]} -eq 0 ]] || install_missing --lean "${lean[@]}"

# The sanitizers' runtime is built for one clang: the one that `clang` runs here,
# whose package says its major version (clang-14 on Debian 12, clang-19 on 13).
if [[ "${1:-}" == --tests ]]; then
    clang_package=$(dpkg-query -S "$(readlink -f "$(command -v clang)")" | cut -d: -f1)
    [[ $clang_package =~ ^clang-([0-9]+)$ ]] \
        || { echo "clang here is not from a Debian clang-N package: $clang_package" >&2; exit 1; }
    install_missing "libclang-rt-${BASH_REMATCH[1]}-dev"
fi
