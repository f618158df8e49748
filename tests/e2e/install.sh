#!/usr/bin/env bash
# Installs into a folder of its own, as a user would into a prefix, and starts the
# installed game as a desktop menu does: its entry's command, in its entry's folder.
# Then makes the .deb and looks at what it holds and needs.
#   install.sh ZIRKOVA_BINARY BUILD_DIR
source "$(dirname "$0")/lib.sh"
build=$(realpath "$2")

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
entry="$prefix/share/applications/zirkova.desktop"
desktop-file-validate "$entry" || fail "the desktop entry is not valid"
exec_line=$(sed -n 's/^Exec=//p' "$entry")
path=$(sed -n 's/^Path=//p' "$entry")
[[ $exec_line == "$prefix/bin/zirkova" && -x $exec_line ]] || fail "Exec=$exec_line"
[[ -f "$path/angle.png" ]] || fail "no picture in Path=$path"
[[ -f "$prefix/share/icons/hicolor/256x256/apps/zirkova.png" ]] || fail "no icon"

start_display
(cd "$path" && exec $exec_line >"$work/out" 2>"$work/err") &
game=$!
pids+=($game)
find_main_window
sleep 0.5
[[ $(pointer_heading) == 0 ]] || fail "the installed game does not show its pointer"
close_and_expect_exit_0

(cd "$build" && cpack -G DEB -B "$work/package" >/dev/null) || fail "cpack failed"
deb=$(ls "$work"/package/zirkova_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6widgets6 fonts-noto-color-emoji fonts-liberation fonts-dejavu-core; do
    [[ $depends == *"$needed"* ]] || fail "the package does not depend on $needed: $depends"
done
contents=$(dpkg-deb -c "$deb")
for file in ./usr/bin/zirkova ./usr/share/zirkova/angle.png ./usr/share/applications/zirkova.desktop; do
    grep -q " $file\$" <<<"$contents" || fail "the package lacks $file"
done
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/applications/zirkova.desktop | grep -qx 'Path=/usr/share/zirkova' \
    || fail "the package's entry does not start in /usr/share/zirkova"
echo "installed and packaged: $(basename "$deb"), depends on $depends"
