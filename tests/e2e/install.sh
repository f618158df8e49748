#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Zirkova developers
# SPDX-License-Identifier: MIT
#
# Installs into a folder of its own, as a user would into a prefix, and starts the
# installed command from another folder, as a player types it, and as the desktop
# entry does. Then removes what the install listed, and nothing else.
#   install.sh ZIRKOVA_BINARY BUILD_DIR
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/appstream_complaints.sh"
build=$(realpath "$2")

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
entry=$(echo "$prefix"/share/applications/*.desktop)
id=$(basename "$entry" .desktop)
desktop-file-validate "$entry" || fail "the desktop entry is not valid"
complaints=$(appstream_complaints validate --pedantic --no-net "$prefix/share/metainfo/$id.metainfo.xml")
[[ -z $complaints ]] || fail "the metainfo is not valid: $complaints"
[[ $(sed -n 's/^Exec=//p' "$entry") == "$prefix/games/zirkova" ]] || fail "the entry's command is $(grep ^Exec= "$entry")"
for size in 48 64 128 256; do
    [[ -f "$prefix/share/icons/hicolor/${size}x$size/apps/$id.png" ]] || fail "no $size px icon"
done
man -l --warnings "$prefix/share/man/man6/zirkova.6" >/dev/null 2>"$work/man.err" && [[ ! -s "$work/man.err" ]] \
    || fail "the manual page: $(cat "$work/man.err")"

start_display
play_installed_in "$(mktemp -d -p "$work")" "$prefix/games/zirkova"

# What the manifest lists is all that was installed.
xargs -d '\n' rm -f -- <"$build/install_manifest.txt"
left=$(find "$prefix" -type f)
[[ -z $left ]] || fail "left after removing what the manifest lists: $left"
echo "installed as $id, started from another folder, removed"
