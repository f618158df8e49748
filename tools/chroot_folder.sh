# SPDX-FileCopyrightText: The Zirkova developers
# SPDX-License-Identifier: MIT
#
# Sourced by the tools that make chroots. `make_chroot_folder RELEASE NAME` sets
# ZIRKOVA_MIRROR, where unset, to the mirror that serves this machine's own release;
# `cache` to the folder where the packages downloaded for RELEASE are kept
# (ZIRKOVA_DEB_CACHE, or /var/cache/zirkova-chroot/RELEASE); and `folder` to a new
# folder NAME.XXXXXX in ZIRKOVA_CHROOT_DIR (/var/tmp), removed when the tool ends.

make_chroot_folder() {
    local release=$1 name=$2 codename
    if [[ -z "${ZIRKOVA_MIRROR:-}" ]]; then
        codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
        ZIRKOVA_MIRROR=$(apt-get indextargets --format '$(RELEASE) $(REPO_URI)' 2>/dev/null \
            | awk -v c="$codename" '$1 == c { print $2; exit }')
    fi
    cache=${ZIRKOVA_DEB_CACHE:-/var/cache/zirkova-chroot/$release}
    mkdir -p "$cache" "${ZIRKOVA_CHROOT_DIR:-/var/tmp}"
    folder=$(mktemp -d "${ZIRKOVA_CHROOT_DIR:-/var/tmp}/$name.XXXXXX")
    trap remove_chroot_folder EXIT
}

# Whether any process, in any mount namespace, still has something mounted under the
# folder. Deleting a chroot with the host's /dev bound inside deletes the host's /dev.
mounted_under_chroot_folder() {
    cat /proc/[0-9]*/mountinfo 2>/dev/null | awk -v r="$folder" '$5 == r || index($5, r "/") == 1' | grep -q .
}

remove_chroot_folder() {
    if mounted_under_chroot_folder; then
        echo "Not removing $folder: something is still mounted under it" >&2
        return 1
    fi
    rm -rf --one-file-system "$folder"
}
