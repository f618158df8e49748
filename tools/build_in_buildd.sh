#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Zirkova developers
# SPDX-License-Identifier: MIT
#
# Builds the source package as Debian's build daemons do: in a fresh chroot of
# mmdebstrap's "buildd" variant, with only the Build-Depends added (apt-get build-dep),
# by an ordinary user, its tests run. The source package is made from a copy of this
# tree, what git does not ignore. Then the release's lintian --pedantic looks at what
# was built.
# Needs root and mmdebstrap.
#   tools/build_in_buildd.sh [--arch ARCH] [--install-checks] [--out DIR] RELEASE
# With --install-checks the package is then installed and purged by piuparts, and its
# autopkgtest runs in a test bed of its own (autopkgtest-virt-unshare), both on
# fresh chroots of RELEASE. With --out, the packages are copied to DIR.
# DEB_BUILD_OPTIONS is passed on (nocheck, parallel=N). The packages downloaded are
# kept in /var/cache/zirkova-chroot/RELEASE, as tools/test_in_chroot.sh keeps them;
# ZIRKOVA_MIRROR and ZIRKOVA_CHROOT_DIR as there.
set -euo pipefail
main() {

arch=$(dpkg --print-architecture) install_checks=false out=
while [[ "${1:-}" == --* ]]; do
    case $1 in
        --arch) arch=$2; shift 2 ;;
        --install-checks) install_checks=true; shift ;;
        --out) out=$(realpath "$2"); shift 2 ;;
        *) echo "$0: unknown option $1" >&2; exit 2 ;;
    esac
done
[[ $# -eq 1 ]] || { echo "usage: $0 [--arch ARCH] [--install-checks] [--out DIR] RELEASE" >&2; exit 2; }
release=$1
((EUID == 0)) || { echo "$0 needs root: it makes a chroot and mounts in it" >&2; exit 2; }
command -v mmdebstrap >/dev/null || { echo "$0 needs mmdebstrap: apt-get install mmdebstrap" >&2; exit 2; }
if $install_checks; then
    for tool in piuparts autopkgtest lintian; do
        command -v "$tool" >/dev/null || { echo "$0 needs $tool: apt-get install $tool" >&2; exit 2; }
    done
fi
source_dir=$(realpath "$(dirname "$0")/..")
. "$source_dir/tools/chroot_folder.sh"
make_chroot_folder "$release" "zirkova-buildd-$release-$arch"
work=$folder

# The source package, as its maintainer would upload it.
mkdir -p "$work/source/zirkova"
git -C "$source_dir" ls-files -z --cached --others --exclude-standard \
    | tar -C "$source_dir" --null --ignore-failed-read -T - -cf - 2>/dev/null \
    | tar -C "$work/source/zirkova" -xf -
(cd "$work/source" && dpkg-source --build zirkova >/dev/null)
rm -rf "$work/source/zirkova"

set +e
unshare --mount --propagation private --pid --fork --mount-proc --kill-child bash -euo pipefail -s -- \
    "$release" "$arch" "$work" "$cache" "$ZIRKOVA_MIRROR" "${DEB_BUILD_OPTIONS:-}" <<'INSIDE'
release=$1 arch=$2 work=$3 cache=$4 mirror=$5 build_options=$6
root=$work/root
mkdir "$root"

echo "== Making a $release $arch buildd chroot"
started=$SECONDS
keep_downloads() {
    local from=$root/var/cache/apt/archives
    find "$from" -maxdepth 1 -name '*.deb' -exec cp -l -n -t "$cache" {} + 2>/dev/null \
        || find "$from" -maxdepth 1 -name '*.deb' -exec cp -n -t "$cache" {} + 2>/dev/null
    return 0
}
trap keep_downloads EXIT
mmdebstrap --variant=buildd --quiet --architectures="$arch" \
    --aptopt='Acquire::Check-Valid-Until "false"' --dpkgopt=force-unsafe-io \
    --aptopt='APT::Keep-Downloaded-Packages "true"' \
    --setup-hook="mkdir -p \"\$1/var/cache/apt/archives\" && { find '$cache' -maxdepth 1 -name '*.deb' -exec cp -l -t \"\$1/var/cache/apt/archives\" {} + 2>/dev/null || find '$cache' -maxdepth 1 -name '*.deb' -exec cp -t \"\$1/var/cache/apt/archives\" {} +; }" \
    --skip=essential/unlink --skip=cleanup/apt/cache --skip=cleanup/apt/lists \
    "$release" "$root" ${mirror:+"$mirror"}
echo "   made in $((SECONDS - started)) s"

mount -t proc proc "$root/proc"
mount --rbind /dev "$root/dev"
mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
cp /etc/resolv.conf "$root/etc/resolv.conf"
# The builder, as a build daemon has one: no root, a home of its own. A buildd
# chroot has no useradd.
echo "builder:x:1000:1000::/build:/bin/sh" >>"$root/etc/passwd"
echo "builder:x:1000:" >>"$root/etc/group"
install -d -o 1000 -g 1000 "$root/build"
cp "$work"/source/* "$root/build/"
chown 1000:1000 "$root"/build/*

# With nocheck, what only the tests need is left out, as the profile says.
profiles=
[[ " $build_options " != *" nocheck "* ]] || profiles=nocheck
as_builder() {
    chroot --userspec=1000:1000 "$root" env -i PATH=/usr/bin:/bin HOME=/build LANG=C.UTF-8 \
        DEB_BUILD_OPTIONS="$build_options" DEB_BUILD_PROFILES="$profiles" bash -c "cd /build && $1"
}
started=$SECONDS
chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get build-dep -y -q \
    -o APT::Build-Profiles="$profiles" "/build/$(basename "$work"/source/*.dsc)" | grep -vE "^(Selecting|Preparing|Unpacking|Setting up|Processing|Get:|\(Reading)"
echo "   Build-Depends installed in $((SECONDS - started)) s"
started=$SECONDS
as_builder 'dpkg-source -x zirkova_*.dsc zirkova >/dev/null && cd zirkova && dpkg-buildpackage -us -uc'
echo "== Built and tested in $((SECONDS - started)) s"
# The release's own lintian, after the build, as a sponsor runs it.
echo "== lintian --pedantic, $release's"
chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends lintian >/dev/null
as_builder 'lintian --pedantic --display-info --display-experimental zirkova_*.changes' || true
mkdir "$work/out"
cp "$root"/build/*.deb "$root"/build/*.changes "$root"/build/*.buildinfo "$root"/build/*.dsc \
    "$root"/build/*.tar.* "$work/out/"
INSIDE
status=$?
set -e
((status == 0)) || exit "$status"

[[ -z $out ]] || { mkdir -p "$out" && cp "$work"/out/* "$out/"; }
$install_checks || return 0

# Fresh chroots for both, made here, as tarballs, thrown away with $work.
echo "== piuparts: install and purge on $release"
mmdebstrap --variant=minbase --quiet --architectures="$arch" \
    --aptopt='Acquire::Check-Valid-Until "false"' \
    "$release" "$work/piuparts.tar.gz" ${ZIRKOVA_MIRROR:+"$ZIRKOVA_MIRROR"}
# In a mount namespace of their own, so that no mount of theirs outlives them.
unshare --mount --propagation private piuparts --basetgz="$work/piuparts.tar.gz" --distribution="$release" \
    ${ZIRKOVA_MIRROR:+--mirror="$ZIRKOVA_MIRROR"} --tmpdir="$work" \
    --warn-on-others --no-upgrade-test "$work"/out/zirkova_*_"$arch".deb >"$work/piuparts.log" 2>&1 \
    || { tail -n 60 "$work/piuparts.log"; echo "piuparts failed"; return 1; }
grep -E ' (INFO|WARNING|ERROR): ' "$work/piuparts.log"

# What the failing tests said themselves, not only autopkgtest's summary.
autopkgtest_failed() {
    tail -n 60 "$work/autopkgtest.log"
    local said
    for said in "$work"/autopkgtest/*-stdout "$work"/autopkgtest/*-stderr; do
        [[ -s "$said" ]] && { echo "== ${said##*/}"; tail -n 40 "$said"; }
    done
    echo "autopkgtest failed"
}

# A chroot of its own, not this machine: autopkgtest's unshare test bed would need
# subordinate ids for root, which this machine need not have. Its mounts and processes
# end with the namespace.
echo "== autopkgtest in a test bed of its own, a fresh $release chroot"
mmdebstrap --variant=apt --quiet --architectures="$arch" --skip=cleanup/apt/lists \
    --aptopt='Acquire::Check-Valid-Until "false"' \
    "$release" "$work/testbed" ${ZIRKOVA_MIRROR:+"$ZIRKOVA_MIRROR"}
unshare --mount --propagation private --pid --fork --mount-proc --kill-child bash -euo pipefail -s -- \
    "$work" "$arch" >"$work/autopkgtest.log" 2>&1 <<'TESTBED' || { autopkgtest_failed; return 1; }
work=$1 arch=$2 bed=$1/testbed
mount -t proc proc "$bed/proc"
mount --rbind /dev "$bed/dev"
mount -t tmpfs -o mode=1777 tmpfs "$bed/tmp"
cp /etc/resolv.conf "$bed/etc/resolv.conf"
printf '#!/bin/sh\nexit 101\n' >"$bed/usr/sbin/policy-rc.d"
chmod 755 "$bed/usr/sbin/policy-rc.d"
autopkgtest --output-dir="$work/autopkgtest" "$work"/out/zirkova_*_"$arch".deb "$work"/out/zirkova_*.dsc \
    -- chroot "$bed"
TESTBED
cat "$work/autopkgtest/summary"
echo "piuparts and autopkgtest passed"
}
# On one line: bash reads on from the file after main returns, and the file may have
# changed by then.
main "$@"; exit
