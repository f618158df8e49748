#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Zirkova developers
# SPDX-License-Identifier: MIT
#
# Builds the Debian package from a copy of the tree, as Debian would, and holds it
# to lintian. Installs it with apt, starts the command from /tmp under Xvfb, and
# removes it again, leaving none of its files. Needs root: it installs a package.
#   debian_package.sh ZIRKOVA_BINARY SOURCE_DIR
source "$(dirname "$0")/lib.sh"
source_dir=$(realpath "$2")
# Not as another user: apt would ask for a password, or refuse.
((EUID == 0)) || { echo "skipped: installing a package needs root"; exit 77; }

copy="$work/source/zirkova"
mkdir -p "$copy"
tar -C "$source_dir" --exclude=./.git --exclude=./build --exclude='./build-*' -cf - . | tar -C "$copy" -xf -
(cd "$copy" && dpkg-buildpackage -us -uc -b >"$work/build.log" 2>&1) \
    || fail "dpkg-buildpackage failed: $(tail -n 20 "$work/build.log")"
deb=$(echo "$work"/source/zirkova_*_"$(dpkg --print-architecture)".deb)

lintian --pedantic -I "$work"/source/zirkova_*.changes | tee "$work/lintian"
! grep -E '^[EW]: ' "$work/lintian" >/dev/null || fail "lintian reports errors or warnings"

# The platform plugin comes with whichever package holds it.
depends=$(dpkg-deb -f "$deb" Depends)
plugin_package=$(dpkg -S "$(find /usr/lib -path '*qt6/plugins/platforms/libqxcb.so' | head -n 1)" | cut -d: -f1)
for needed in "$plugin_package" fonts-liberation fonts-dejavu-core; do
    [[ $depends == *"$needed"* ]] || fail "the package does not depend on $needed: $depends"
done
# The game draws the two symbols itself where no font has them.
[[ $(dpkg-deb -f "$deb" Recommends) == *fonts-noto-color-emoji* ]] \
    || fail "the package does not recommend fonts-noto-color-emoji"

remove() { DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq zirkova >/dev/null 2>&1 || true; }
trap 'remove; cleanup' EXIT
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >"$work/apt.log" 2>&1 \
    || fail "apt could not install the package: $(tail -n 5 "$work/apt.log")"
dpkg -L zirkova | while read -r path; do [[ -d $path ]] || echo "$path"; done >"$work/files"
readelf -d /usr/libexec/zirkova | grep -q RUNPATH && fail "the program has a RUNPATH"

start_display
play_installed_in /tmp zirkova

remove
left=$(while read -r path; do if [[ -e $path ]]; then echo "$path"; fi; done <"$work/files")
[[ -z $left ]] || fail "left after the package was removed: $left"
echo "built, lintian-clean, installed, played from /tmp and removed: $(basename "$deb")"
