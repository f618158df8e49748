# SPDX-FileCopyrightText: The Zirkova developers
# SPDX-License-Identifier: MIT
"""The fixtures of the end-to-end tests; the driver itself is harness.py.

Options (CMake passes them; each has an environment variable for running by hand)
    --zirkova PATH        the program            ZIRKOVA_BINARY
    --draw-text PATH      the tests' text drawer ZIRKOVA_DRAW_TEXT
    --pictures DIR        the big pictures the build makes
    --build-dir DIR       the build; --source-dir DIR, the source tree
    --failures DIR        where a failed test's screens go (the build's test folder)
    and --basetemp, pytest's own, for every temporary folder: in the build, too.

Fixtures
    zirkova, source_dir, build_dir, pictures   the paths above (zirkova made absolute)
    processes             harness.Processes; all stopped, with what they started,
                          when the test ends, however it ends
    new_display(size="1280x1024", depth=24, window_manager=True) -> harness.XServer,
                          with openbox on it unless told otherwise; its screen is saved
                          into --failures if the test fails
    display, bare_display a display with openbox, and one with no window manager
    own_folders           (for every test) XDG_RUNTIME_DIR and the XDG_*_HOME folders in
                          the test's folder, for everything it starts; returns the first
    runtime_dir           that runtime folder
    session_bus           the address of a session bus of the test's own
    picture_folder(picture=None) -> a new folder holding angle.png: the picture given
                          (a path or a PIL image), or a plain white 700 x 550 one
    start_game(server, folder=None, argv=None, env=None, fonts=None) -> harness.Game,
                          started in folder (by default a new picture_folder()) on the
                          server, on the test's own session bus, with its own runtime
                          folder; argv replaces [zirkova], env adds to the environment
    fonts                 parametrises a test over the fonts as installed and the
                          fonts without emoji (tests/fonts/without_emoji.conf): the
                          environment to give start_game and the text drawer; skips
                          the second where that file is missing
    text_drawer           harness.TextDrawer for the session
    failure_logs          a list for the paths of the test's helpers' logs (Orca's),
                          whose last 80 lines a failure shows

A module whose every test was skipped ends with status 77, which ctest reports as
skipped.
"""

import os
import re
import shutil
import signal
import tempfile
from pathlib import Path

import pytest
from PIL import Image

import harness

HERE = Path(__file__).resolve().parent
WITHOUT_EMOJI = HERE.parent / "fonts" / "without_emoji.conf"

SERVERS = pytest.StashKey[list]()
GAMES = pytest.StashKey[list]()
LOGS = pytest.StashKey[list]()


def pytest_addoption(parser):
    group = parser.getgroup("zirkova")
    for option, variable, help in (
            ("--zirkova", "ZIRKOVA_BINARY", "the program"),
            ("--draw-text", "ZIRKOVA_DRAW_TEXT", "the tests' text drawer"),
            ("--pictures", "ZIRKOVA_PICTURES", "the folder of the big pictures the build makes"),
            ("--build-dir", "ZIRKOVA_BUILD_DIR", "the build folder"),
            ("--source-dir", "ZIRKOVA_SOURCE_DIR", "the source tree"),
            ("--failures", "ZIRKOVA_FAILURES", "where a failed test's screens go")):
        group.addoption(option, default=os.environ.get(variable), help=help)
    # One desktop of test_desktops.py's table, by name: ctest runs each as a test.
    group.addoption("--desktop", help="play on this desktop only")


def pytest_configure(config):
    # pytest makes the folder --basetemp names, but not the one that holds it.
    if config.option.basetemp:
        Path(config.option.basetemp).resolve().parent.mkdir(parents=True, exist_ok=True)
    # A run that is ended, as a CI that gives up ends it, is ended by SIGTERM, which
    # would leave every server, window manager and game behind, and the runtime
    # folders: taken as an interrupt, it lets the fixtures stop and remove them.
    signal.signal(signal.SIGTERM, signal.default_int_handler)


def _path_option(request, name):
    value = request.config.getoption(name)
    if not value:
        pytest.fail(f"--{name.replace('_', '-')} is not given")
    return Path(value).resolve()


@pytest.fixture(scope="session")
def zirkova(request):
    return _path_option(request, "zirkova")


@pytest.fixture(scope="session")
def source_dir(request):
    return _path_option(request, "source_dir")


@pytest.fixture(scope="session")
def build_dir(request):
    return _path_option(request, "build_dir")


@pytest.fixture(scope="session")
def pictures(request):
    return _path_option(request, "pictures")


@pytest.fixture(scope="session")
def text_drawer(request, tmp_path_factory):
    return harness.TextDrawer(_path_option(request, "draw_text"), tmp_path_factory.mktemp("drawn"))


@pytest.fixture
def failure_logs(request):
    """A list for the paths of the logs (a screen reader's, say) whose ends are shown
    when the test fails."""
    return request.node.stash.setdefault(LOGS, [])


@pytest.fixture
def processes():
    started = harness.Processes()
    try:
        yield started
    finally:
        started.stop_all()


@pytest.fixture
def new_display(request, processes, tmp_path):
    servers = request.node.stash.setdefault(SERVERS, [])

    def start(size="1280x1024", depth=24, window_manager=True):
        server = harness.XServer.start(processes, size=size, depth=depth)
        servers.append(server)
        if window_manager:
            log = open(tmp_path / f"openbox{len(servers)}.log", "wb")
            request.addfinalizer(log.close)
            harness.start_openbox(processes, server, log)
        return server

    return start


@pytest.fixture
def display(new_display):
    return new_display()


@pytest.fixture
def bare_display(new_display):
    return new_display(window_manager=False)


@pytest.fixture
def session_bus(processes, tmp_path):
    with open(tmp_path / "bus.log", "wb") as log:
        return harness.start_session_bus(processes, log)


@pytest.fixture
def picture_folder(tmp_path):
    made = [0]

    def make(picture=None):
        made[0] += 1
        folder = tmp_path / f"play{made[0]}"
        folder.mkdir()
        if picture is None:
            Image.new("RGB", (700, 550), "white").save(folder / "angle.png")
        elif isinstance(picture, Image.Image):
            picture.save(folder / "angle.png")
        else:
            (folder / "angle.png").write_bytes(Path(picture).read_bytes())
        return folder

    return make


@pytest.fixture(autouse=True)
def own_folders(monkeypatch, tmp_path):
    """Every program a test starts keeps its runtime files, caches and settings in the
    test's own folder, not in the home of whoever runs the suite. Shared, they would
    outlive the run, and tests side by side would meet there: the accessibility bus's
    launcher, which each session bus starts, puts its socket at one path of the
    runtime folder, and each new one took over the last one's."""
    # A runtime folder, as a desktop session provides; without it Qt warns on
    # standard error. It holds sockets, whose paths may not be longer than 107 bytes,
    # and a build folder can be deep: so it is a short one of the system's temporary
    # folder, removed with the test.
    runtime = Path(tempfile.mkdtemp(prefix="zirkova-runtime-"))
    monkeypatch.setenv("XDG_RUNTIME_DIR", str(runtime))
    for name in ("CACHE", "CONFIG", "DATA"):
        folder = tmp_path / f"xdg-{name.lower()}"
        folder.mkdir()
        monkeypatch.setenv(f"XDG_{name}_HOME", str(folder))
    yield runtime
    shutil.rmtree(runtime, ignore_errors=True)


@pytest.fixture
def runtime_dir(own_folders):
    return own_folders


@pytest.fixture
def start_game(request, processes, zirkova, picture_folder, session_bus, runtime_dir, tmp_path, text_drawer):
    games = request.node.stash.setdefault(GAMES, [])

    def start(server, folder=None, argv=None, env=None, fonts=None):
        folder = picture_folder() if folder is None else Path(folder)
        outputs = tmp_path / f"game{len(games) + 1}"
        outputs.mkdir()
        environment = {k: v for k, v in os.environ.items() if k != "WAYLAND_DISPLAY"}
        # A desktop session's locale is UTF-8; in the C locale Qt 6.11 says on standard
        # error that it takes C.UTF-8 instead.
        if not any(os.environ.get(name) for name in ("LC_ALL", "LC_CTYPE", "LANG")):
            environment["LANG"] = "C.UTF-8"
        environment.update({"XDG_RUNTIME_DIR": str(runtime_dir), "DBUS_SESSION_BUS_ADDRESS": session_bus})
        if server is not None:
            environment.update(server.env())
        environment.update(fonts or {})
        environment.update(env or {})
        picture = folder / "angle.png"
        game = harness.Game(processes, server, argv or [str(zirkova)], folder, environment, outputs,
                            picture=picture if picture.is_file() else None, drawer=text_drawer,
                            font_env=fonts)
        games.append(game)
        return game

    return start


@pytest.fixture(params=["installed fonts", "fonts without emoji"])
def fonts(request):
    if request.param == "installed fonts":
        return {}
    if not WITHOUT_EMOJI.is_file():
        pytest.skip(f"{WITHOUT_EMOJI} is not there")
    return {"FONTCONFIG_FILE": str(WITHOUT_EMOJI)}


def _file_name(nodeid):
    return re.sub(r"[^A-Za-z0-9_.-]+", "-", nodeid.replace(".py::", "-")).strip("-")


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_makereport(item, call):
    outcome = yield
    report = outcome.get_result()
    if not report.failed or report.when == "teardown":
        return
    for game in item.stash.get(GAMES, []):
        text = game.stderr()
        if text:
            report.sections.append((f"the game's standard error ({game.pid})", text))
    for log in item.stash.get(LOGS, []):
        try:
            lines = log.read_text(errors="replace").splitlines()
        except OSError as failure:
            lines = [f"not read: {failure!r}"]
        report.sections.append((f"the end of {log}", "\n".join(lines[-80:])))
    folder = item.config.getoption("failures")
    if not folder:
        return
    folder = Path(folder)
    folder.mkdir(parents=True, exist_ok=True)
    for n, server in enumerate(item.stash.get(SERVERS, [])):
        if not server.alive():
            continue
        name = _file_name(item.nodeid) + (f"-{n + 1}" if n else "") + ".png"
        try:
            server.screenshot().save(folder / name)
        except Exception as failure:  # the display may be what failed
            report.sections.append(("the screen", f"not saved: {failure!r}"))
            continue
        report.sections.append(("the screen", f"is in {folder / name}"))


def pytest_sessionfinish(session, exitstatus):
    # ctest counts status 77 as skipped: a module that could test nothing here says so.
    if exitstatus != 0:
        return
    reporter = session.config.pluginmanager.get_plugin("terminalreporter")
    stats = reporter.stats if reporter else {}
    if stats.get("skipped") and not any(stats.get(k) for k in ("passed", "failed", "error", "xpassed")):
        session.exitstatus = 77
