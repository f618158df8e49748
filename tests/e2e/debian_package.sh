#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Zirkova developers
# SPDX-License-Identifier: MIT
#
# Builds the source and binary packages from a copy of the tree, as Debian would, and
# holds them to lintian. Installs the package with apt, starts the command from /tmp
# under Xvfb, and removes it again, leaving none of its files. Then runs the package's
# own autopkgtest on this machine, as Debian's CI runs it on a test bed. Needs root:
# it installs a package.
#   debian_package.sh ZIRKOVA_BINARY SOURCE_DIR
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/appstream_complaints.sh"
source_dir=$(realpath "$2")
# Not as another user: apt would ask for a password, or refuse.
((EUID == 0)) || { echo "skipped: installing a package needs root, so the package and its autopkgtest are not tested"; exit 77; }
# Other programs on a shared machine may be installing at the same moment.
apt_get=(env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 -y -qq)

copy="$work/source/zirkova"
mkdir -p "$copy"
tar -C "$source_dir" --exclude=./.git --exclude=./build --exclude='./build-*' -cf - . | tar -C "$copy" -xf -
(cd "$copy" && dpkg-buildpackage -us -uc >"$work/build.log" 2>&1) \
    || fail "dpkg-buildpackage failed: $(tail -n 20 "$work/build.log")"
deb=$(echo "$work"/source/zirkova_*_"$(dpkg --print-architecture)".deb)

lintian --pedantic -I "$work"/source/zirkova_*.changes | tee "$work/lintian"
# Two warnings are accepted, each only as it is meant. A lintian older than the
# Standards-Version does not know that policy yet. The metainfo's validation fails
# while the project has no homepage: accepted when the homepage is all that the same
# validator says of the package's files.
mkdir "$work/tree"
dpkg-deb -x "$deb" "$work/tree"
metainfo_complaints=$(appstream_complaints validate-tree --pedantic --no-net "$work/tree")
dsc=$(echo "$work"/source/zirkova_*.dsc)
standards=$(sed -n 's/^Standards-Version: //p' "$dsc")
while read -r line; do
    if [[ $line =~ ^W:\ zirkova\ source:\ newer-standards-version\ ([0-9.]+)\ \(current\ is\ ([0-9.]+)\)$ ]] \
        && [[ ${BASH_REMATCH[1]} == "$standards" ]] \
        && dpkg --compare-versions "${BASH_REMATCH[2]}" lt "$standards"; then
        continue
    fi
    if [[ $line == "W: zirkova: appstream-metadata-validation-failed "* && -z $metainfo_complaints ]]; then
        continue
    fi
    fail "lintian: $line${metainfo_complaints:+ ($metainfo_complaints)}"
done < <(grep -E '^[EW]: ' "$work/lintian")

# The platform plugin comes with whichever package holds it.
depends=$(dpkg-deb -f "$deb" Depends)
plugin_package=$(dpkg -S "$(find /usr/lib -path '*qt6/plugins/platforms/libqxcb.so' | head -n 1)" | cut -d: -f1)
for needed in "$plugin_package" fonts-liberation fonts-dejavu-core; do
    [[ $depends == *"$needed"* ]] || fail "the package does not depend on $needed: $depends"
done
# The game draws the two symbols itself where no font has them.
[[ $(dpkg-deb -f "$deb" Recommends) == *fonts-noto-color-emoji* ]] \
    || fail "the package does not recommend fonts-noto-color-emoji"

remove() { "${apt_get[@]}" purge zirkova >/dev/null 2>&1 || true; }
trap 'remove; cleanup' EXIT
"${apt_get[@]}" install "$deb" >"$work/apt.log" 2>&1 \
    || fail "apt could not install the package: $(tail -n 5 "$work/apt.log")"
dpkg -L zirkova | while read -r path; do [[ -d $path ]] || echo "$path"; done >"$work/files"
readelf -d /usr/libexec/zirkova | grep -q RUNPATH && fail "the program has a RUNPATH"

start_display
play_installed_in /tmp zirkova

remove
left=$(while read -r path; do if [[ -e $path ]]; then echo "$path"; fi; done <"$work/files")
[[ -z $left ]] || fail "left after the package was removed: $left"

# The test bed is this machine ("null"): autopkgtest installs the package and what
# its tests depend on, and runs them in the source package unpacked. It exits 0 only
# when every test ran and passed.
status=0
autopkgtest --output-dir "$work/autopkgtest" "$deb" "$dsc" -- null >"$work/autopkgtest.log" 2>&1 || status=$?
((status == 0)) || fail "autopkgtest ended with $status: $(tail -n 20 "$work/autopkgtest.log")"
grep -E '^[a-z0-9-]+ +(PASS|FAIL|SKIP)' "$work/autopkgtest/summary"
remove
echo "built, lintian-clean, installed, played from /tmp, removed, autopkgtest passed: $(basename "$deb")"
