#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Zirkova developers
# SPDX-License-Identifier: MIT
#
# Runs ./test.sh in a fresh Debian chroot of the release named, as a new user of that
# release would on a fresh machine with a clone: the chroot has what mmdebstrap's
# "apt" variant gives, git and sudo, and test.sh installs the rest. A copy of this
# tree goes in, what git does not ignore; the chroot is made anew on each run and
# removed after it. Needs root.
#   tools/test_in_chroot.sh [--user] [--arch ARCH] RELEASE [COMMAND...]
# RELEASE is a suite or codename: trixie, unstable, bookworm. COMMAND, run in the
# tree by bash, is ./test.sh unless given.
# With --user the packages are installed as root first, and test.sh then runs as an
# ordinary user, for whom the package test skips.
# With --arch, a chroot of that Debian architecture (i386, s390x, arm64...); one this
# machine cannot run natively runs under qemu-user (apt-get install qemu-user-static
# binfmt-support), where the end-to-end tests' own deadlines are stretched by
# ZIRKOVA_E2E_TIME_SCALE (6 unless set).
# ZIRKOVA_CHROOT_DIR is where chroots are made (/var/tmp); the packages downloaded are
# kept for the next run in ZIRKOVA_DEB_CACHE (/var/cache/zirkova-chroot/RELEASE),
# which is made again when it is missing. ZIRKOVA_MIRROR is the Debian mirror; by
# default the one this machine's apt uses for its own release.
set -euo pipefail
# All of it is read before any of it runs, so that editing this file does not
# disturb a run.
main() {

as_user=false arch=$(dpkg --print-architecture)
while [[ "${1:-}" == --* ]]; do
    case $1 in
        --user) as_user=true; shift ;;
        --arch) arch=$2; shift 2 ;;
        *) echo "$0: unknown option $1" >&2; exit 2 ;;
    esac
done
[[ $# -ge 1 ]] || { echo "usage: $0 [--user] [--arch ARCH] RELEASE [COMMAND...]" >&2; exit 2; }
# Emulated, the harness is several times slower than the game it waits for.
time_scale=${ZIRKOVA_E2E_TIME_SCALE:-1}
native=$(dpkg --print-architecture)
if [[ $arch != "$native" && "$native $arch" != "amd64 i386" && "$native $arch" != "arm64 armhf" ]]; then
    time_scale=${ZIRKOVA_E2E_TIME_SCALE:-6}
fi
release=$1
shift
command=${*:-./test.sh}
((EUID == 0)) || { echo "$0 needs root: it makes a chroot and mounts in it" >&2; exit 2; }
command -v mmdebstrap >/dev/null || { echo "$0 needs mmdebstrap: apt-get install mmdebstrap" >&2; exit 2; }
source_dir=$(realpath "$(dirname "$0")/..")

. "$source_dir/tools/chroot_folder.sh"
make_chroot_folder "$release" "zirkova-$release-$arch"
root=$folder

# Everything runs in a mount and a PID namespace of its own, which end with this
# command: no mount made here outlives the run, nor does any process started in the
# chroot (a daemon left running would hold its mounts). Programs in the chroot see
# only its own processes, as on a machine of its own. Ending unshare ends them all.
set +e
unshare --mount --propagation private --pid --fork --mount-proc --kill-child bash -euo pipefail -s -- \
    "$release" "$root" "$cache" "$source_dir" "$as_user" "$ZIRKOVA_MIRROR" "$command" "$arch" "$time_scale" <<'INSIDE'
release=$1 root=$2 cache=$3 source_dir=$4 as_user=$5 mirror=$6 command=$7 arch=$8 time_scale=$9

echo "== Making a $release $arch chroot in $root"
started=$SECONDS
# The mirrors these machines reach may be frozen snapshots, whose Release files have
# expired; the chroot is thrown away after this one run. The packages cached are
# linked in, not bound: runs side by side would share apt's lock on the folder. The
# chroot's apt and mmdebstrap keep what they download, which goes back to the cache
# at the end.
keep_downloads() {
    local from=$root/var/cache/apt/archives
    find "$from" -maxdepth 1 -name '*.deb' -exec cp -l -n -t "$cache" {} + 2>/dev/null \
        || find "$from" -maxdepth 1 -name '*.deb' -exec cp -n -t "$cache" {} +
    return 0
}
trap keep_downloads EXIT
# The chroot is thrown away: dpkg need not wait for each file to reach the disk, nor
# man-db index the manuals, which under emulation take minutes.
mmdebstrap --variant=apt --quiet --include=git,sudo --architectures="$arch" \
    --aptopt='Acquire::Check-Valid-Until "false"' --dpkgopt=force-unsafe-io \
    --customize-hook='chroot "$1" sh -c "! command -v debconf-set-selections >/dev/null || echo man-db man-db/auto-update boolean false | debconf-set-selections"' \
    --aptopt='APT::Keep-Downloaded-Packages "true"' \
    --setup-hook="mkdir -p \"\$1/var/cache/apt/archives\" && { find '$cache' -maxdepth 1 -name '*.deb' -exec cp -l -t \"\$1/var/cache/apt/archives\" {} + 2>/dev/null || find '$cache' -maxdepth 1 -name '*.deb' -exec cp -t \"\$1/var/cache/apt/archives\" {} +; }" \
    --skip=essential/unlink --skip=cleanup/apt/cache \
    "$release" "$root" ${mirror:+"$mirror"}
echo "   made in $((SECONDS - started)) s"

# What a machine gives its programs: a root that is a mount point, so that they can make
# mount namespaces of their own (unshare sets its propagation); the kernel's views and
# devices; and a tmpfs /tmp cleared at each boot.
mount --bind "$root" "$root"
mount -t proc proc "$root/proc"
mount --rbind /sys "$root/sys"
mount --rbind /dev "$root/dev"
mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
cp /etc/resolv.conf "$root/etc/resolv.conf"
# Packages install here without starting their services, as in any chroot.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod 755 "$root/usr/sbin/policy-rc.d"

# The tree as it is, changes not yet committed included, without what git ignores.
# It is made a repository of its own, as a clone is, so that reuse leaves aside the
# build folders that git ignores.
mkdir -p "$root/src/zirkova"
if git -C "$source_dir" rev-parse --show-toplevel >/dev/null 2>&1; then
    git -C "$source_dir" ls-files -z --cached --others --exclude-standard \
        | tar -C "$source_dir" --null --ignore-failed-read -T - -cf - 2>/dev/null
else
    tar -C "$source_dir" --exclude=./.git --exclude=./build --exclude='./build-*' -cf - .
fi | tar -C "$root/src/zirkova" -xf -

# Runs a command in the tree with a login's environment, not this one's. test.sh
# builds with nproc jobs, which OMP_NUM_THREADS caps: the machine is shared, with other
# chroots too. $1 is the user.
run_in_tree() {
    chroot --userspec="$1:$1" "$root" env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        LANG=C.UTF-8 TERM=dumb OMP_NUM_THREADS="${ZIRKOVA_JOBS:-4}" ZIRKOVA_E2E_TIME_SCALE="$time_scale" HOME="$(chroot "$root" getent passwd "$1" | cut -d: -f6)" \
        bash -c "cd /src/zirkova && $2"
}
user=root
if [[ $as_user == true ]]; then
    chroot "$root" /src/zirkova/tools/install_packages.sh --tests
    user=player
    # Written in by hand: the chroot has no useradd, which nothing here installs.
    echo "$user:x:1000:1000::/home/$user:/bin/bash" >>"$root/etc/passwd"
    echo "$user:x:1000:" >>"$root/etc/group"
    [[ ! -e $root/etc/shadow ]] || echo "$user:*:20000::::::" >>"$root/etc/shadow"
    install -d -o 1000 -g 1000 -m 755 "$root/home/$user"
    chroot "$root" chown -R "$user:" /src/zirkova
fi
run_in_tree "$user" 'git init -q && git add -A'
run_in_tree "$user" "$command"
INSIDE
status=$?
set -e
exit "$status"
}
# On one line: bash reads on from the file after main returns, and the file may have
# changed by then.
main "$@"; exit
