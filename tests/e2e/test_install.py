# SPDX-FileCopyrightText: The Zirkova developers
# SPDX-License-Identifier: MIT
"""Installs into a folder of its own, as a user would into a prefix, and starts the
installed command from another folder, as the desktop entry does. Then removes what
the install listed, and nothing else is left."""

import os
import subprocess
import tempfile
from pathlib import Path

import pytest

import harness


@pytest.fixture
def prefix():
    """A prefix of a length a user's might have, in the system's temporary folder,
    removed after the test: the manual page names its paths, and a path longer than a
    line, as the build's folder may give, cannot be laid out without a warning."""
    with tempfile.TemporaryDirectory(prefix="zirkova-e2e-") as folder:
        yield Path(folder) / "prefix"


def test_install_play_and_remove(display, start_game, build_dir, prefix, tmp_path):
    subprocess.run(["cmake", "--install", str(build_dir), "--prefix", str(prefix)], check=True,
                   stdout=subprocess.DEVNULL)
    entries = list((prefix / "share" / "applications").glob("*.desktop"))
    assert len(entries) == 1, f"desktop entries: {entries}"
    entry = entries[0]
    app_id = entry.stem
    validated = subprocess.run(["desktop-file-validate", str(entry)], capture_output=True, text=True)
    assert validated.returncode == 0, f"the desktop entry is not valid: {validated.stdout}{validated.stderr}"
    complaints = harness.appstream_complaints("validate", "--pedantic", "--no-net",
                                              str(prefix / "share" / "metainfo" / f"{app_id}.metainfo.xml"))
    assert not complaints, f"the metainfo is not valid: {complaints}"
    execs = [line[5:] for line in entry.read_text().splitlines() if line.startswith("Exec=")]
    assert execs == [str(prefix / "games" / "zirkova")], f"the entry's command is {execs}"
    for size in (48, 64, 128, 256):
        assert (prefix / "share" / "icons" / "hicolor" / f"{size}x{size}" / "apps" / f"{app_id}.png").is_file(), \
            f"no {size} px icon"
    manual = subprocess.run(["man", "-l", "--warnings", str(prefix / "share" / "man" / "man6" / "zirkova.6")],
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    assert manual.returncode == 0 and not manual.stderr, f"the manual page: {manual.stderr}"

    elsewhere = tmp_path / "elsewhere"
    elsewhere.mkdir()
    game = start_game(display, folder=elsewhere, argv=[execs[0]],
                      env={"PATH": os.environ["PATH"] + ":/usr/games"})
    game.find_window()
    game.pointer_at_rest()
    game.close_and_expect_exit_0()

    # What the manifest lists is all that was installed.
    for path in (build_dir / "install_manifest.txt").read_text().splitlines():
        if os.path.lexists(path):
            os.remove(path)
    left = [str(p) for p in prefix.rglob("*") if not p.is_dir()]
    assert not left, f"left after removing what the manifest lists: {left}"
    print(f"installed as {app_id}, started from another folder, removed")
