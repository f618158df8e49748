# SPDX-FileCopyrightText: The Zirkova developers
# SPDX-License-Identifier: MIT
"""Builds the source and binary packages from a copy of the tree, as Debian would, and
holds them to lintian. Installs the package with apt, starts the command from /tmp,
and removes it again, leaving none of its files. Then runs the package's own
autopkgtest on this machine, as Debian's CI runs it on a test bed. Needs root: it
installs a package."""

import os
import re
import shutil
import subprocess
from pathlib import Path

import pytest

import harness

# Other programs on a shared machine may be installing at the same moment.
APT_GET = ["env", "DEBIAN_FRONTEND=noninteractive", "apt-get", "-o", "DPkg::Lock::Timeout=300", "-y", "-qq"]


def run(argv, what, **options):
    done = subprocess.run(argv, capture_output=True, text=True, **options)
    assert done.returncode == 0, f"{what} ended with {done.returncode}: {(done.stdout + done.stderr)[-3000:]}"
    return done.stdout


def field(deb, name):
    return run(["dpkg-deb", "-f", str(deb), name], f"dpkg-deb -f {name}").strip()


def lintian_accepts(line, standards, metainfo_complaints):
    """Two warnings are accepted, each only as it is meant. A lintian older than the
    Standards-Version does not know that policy yet. The metainfo's validation fails
    while the project has no homepage: accepted when the homepage is all that the same
    validator says of the package's files."""
    newer = re.fullmatch(r"W: zirkova source: newer-standards-version ([0-9.]+) \(current is ([0-9.]+)\)", line)
    if newer and newer[1] == standards and subprocess.run(
            ["dpkg", "--compare-versions", newer[2], "lt", standards]).returncode == 0:
        return True
    return line.startswith("W: zirkova: appstream-metadata-validation-failed ") and not metainfo_complaints


@pytest.fixture
def purge():
    """Removes the package, however the test ends."""
    def remove():
        subprocess.run(APT_GET + ["purge", "zirkova"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    yield remove
    remove()


def test_package_build_install_play_remove_autopkgtest(source_dir, tmp_path, display, start_game, purge):
    if os.geteuid() != 0:
        # Not as another user: apt would ask for a password, or refuse.
        pytest.skip("installing a package needs root, so the package and its autopkgtest are not tested")
    copy = tmp_path / "source" / "zirkova"
    shutil.copytree(source_dir, copy, symlinks=True,
                    ignore=lambda folder, names: [n for n in names if Path(folder) == source_dir
                                                  and (n in (".git", "build") or n.startswith("build-"))])
    run(["dpkg-buildpackage", "-us", "-uc"], "dpkg-buildpackage", cwd=copy)
    arch = run(["dpkg", "--print-architecture"], "dpkg").strip()
    deb, = (tmp_path / "source").glob(f"zirkova_*_{arch}.deb")
    dsc, = (tmp_path / "source").glob("zirkova_*.dsc")
    changes, = (tmp_path / "source").glob("zirkova_*.changes")

    # lintian leaves files in the temporary folder: they go into the test's. (Not so
    # autopkgtest's, whose package lists apt's own user must read.)
    (tmp_path / "tmp").mkdir()
    lintian = subprocess.run(["lintian", "--pedantic", "-I", str(changes)], capture_output=True, text=True,
                             env={**os.environ, "TMPDIR": str(tmp_path / "tmp")}).stdout
    print(lintian)
    tree = tmp_path / "tree"
    run(["dpkg-deb", "-x", str(deb), str(tree)], "dpkg-deb -x")
    metainfo_complaints = harness.appstream_complaints("validate-tree", "--pedantic", "--no-net", str(tree))
    standards = re.search(r"^Standards-Version: (.+)$", dsc.read_text(), re.M)[1]
    for line in lintian.splitlines():
        if re.match(r"^[EW]: ", line):
            assert lintian_accepts(line, standards, metainfo_complaints), \
                f"lintian: {line}" + (f" ({metainfo_complaints})" if metainfo_complaints else "")

    # The platform plugin comes with whichever package holds it.
    depends = field(deb, "Depends")
    plugin = next(Path("/usr/lib").glob("**/qt6/plugins/platforms/libqxcb.so"))
    plugin_package = run(["dpkg", "-S", str(plugin)], "dpkg -S").split(":")[0]
    for needed in (plugin_package, "fonts-liberation", "fonts-dejavu-core"):
        assert needed in depends, f"the package does not depend on {needed}: {depends}"
    # The game draws the two symbols itself where no font has them.
    assert "fonts-noto-color-emoji" in field(deb, "Recommends"), \
        "the package does not recommend fonts-noto-color-emoji"

    # Without what it recommends: the emoji font, which a machine without it (as a build
    # daemon's) would keep afterwards, and the other tests running meanwhile would find.
    run(APT_GET + ["install", "--no-install-recommends", str(deb)], "apt could not install the package")
    files = [p for p in run(["dpkg", "-L", "zirkova"], "dpkg -L").splitlines() if not os.path.isdir(p)]
    assert "RUNPATH" not in run(["readelf", "-d", "/usr/libexec/zirkova"], "readelf"), "the program has a RUNPATH"

    game = start_game(display, folder="/tmp", argv=["zirkova"], env={"PATH": os.environ["PATH"] + ":/usr/games"})
    game.find_window()
    game.pointer_at_rest()
    game.close_and_expect_exit_0()

    purge()
    left = [p for p in files if os.path.lexists(p)]
    assert not left, f"left after the package was removed: {left}"

    # The test bed is this machine ("null"): autopkgtest installs the package and what
    # its tests depend on, and runs them in the source package unpacked. It exits 0 only
    # when every test ran and passed.
    results = tmp_path / "autopkgtest"
    done = subprocess.run(["autopkgtest", "--output-dir", str(results), str(deb), str(dsc), "--", "null"],
                          capture_output=True, text=True)
    assert done.returncode == 0, f"autopkgtest ended with {done.returncode}: {(done.stdout + done.stderr)[-3000:]}"
    print((results / "summary").read_text())
    print(f"built, lintian-clean, installed, played from /tmp, removed, autopkgtest passed: {deb.name}")
