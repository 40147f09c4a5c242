"""libfolderpick64.so called from the real JVM through BrowseDialog; the dialog
runs on an Xvfb display of our own and is answered with xdotool."""
import re
import time
import subprocess
from pathlib import Path

import pytest

from conftest import ARTIFACTS

JDK_LIB = Path(subprocess.run(["java", "-XshowSettings:properties", "-version"], capture_output=True,
                              text=True).stderr.split("java.home = ")[1].split("\n")[0]) / "lib"


def xdotool(display, *args, timeout=60):
    r = subprocess.run(["xdotool", *args], env={"DISPLAY": display, "LC_ALL": "C.UTF-8"}, capture_output=True,
                       text=True, timeout=timeout)
    assert r.returncode == 0, r.stderr
    return r.stdout


def dialog_window(display, title=None):
    """Waits until the dialog with this title (any dialog when None) is shown."""
    match = ["--classname", "folderpick64-dialog"] if title is None else \
        ["--name", "^" + re.sub(r"([.^$*+?()\[\]{}|\\])", r"\\\1", title) + "$"]
    return xdotool(display, "search", "--sync", "--onlyvisible", *match).split()[-1]


def answer(display, window, typed=None, key="Return", screenshot=None):
    xdotool(display, "windowfocus", "--sync", window)
    if typed is not None:
        xdotool(display, "type", "--delay", "40", typed)
    if screenshot:
        ARTIFACTS.mkdir(parents=True, exist_ok=True)
        subprocess.run(["import", "-display", display, "-window", "root", str(ARTIFACTS / screenshot)],
                       check=True, timeout=60)
    xdotool(display, "key", key)


def results(java):
    out, err = java.communicate(timeout=60)
    assert java.returncode == 0, err.decode()
    return dict(line.split("=", 1) for line in out.decode("utf-8").splitlines() if "=" in line)


def test_typed_folder_is_returned(jvm, xserver, work_dir):
    folder = work_dir / "d\u00e9j\u00e0 vu"
    folder.mkdir()
    java = jvm.start("BrowseCall", "Dossier d'arriv\u00e9e", DISPLAY=xserver,
                     GSETTINGS_BACKEND="memory")
    window = dialog_window(xserver, "Dossier d'arriv\u00e9e")
    answer(xserver, window, typed=str(folder) + "/", screenshot="folder-dialog.png")
    assert results(java) == {"Dossier d'arriv\u00e9e": str(folder)}
    assert (ARTIFACTS / "folder-dialog.png").stat().st_size > 0


def test_escape_gives_null_also_for_null_title(jvm, xserver):
    java = jvm.start("BrowseCall", "<null>", DISPLAY=xserver, GSETTINGS_BACKEND="memory")
    answer(xserver, dialog_window(xserver), key="Escape")
    assert results(java) == {"<null>": "<null>"}


def test_no_display_gives_null(jvm):
    r = jvm.run("BrowseCall", "No display here", DISPLAY=None, WAYLAND_DISPLAY=None)
    assert r.returncode == 0, r.stderr
    assert r.stdout.decode().splitlines() == ["No display here=<null>"]


def test_dialogs_from_two_threads_answer_each_caller(jvm, xserver, work_dir):
    first, second = work_dir / "first", work_dir / "second"
    first.mkdir()
    second.mkdir()
    java = jvm.start("BrowseCall", "First dialog", "Second dialog", DISPLAY=xserver,
                     GSETTINGS_BACKEND="memory")
    answer(xserver, dialog_window(xserver, "Second dialog"), typed=str(second) + "/")
    answer(xserver, dialog_window(xserver, "First dialog"), typed=str(first) + "/")
    assert results(java) == {"First dialog": str(first), "Second dialog": str(second)}


@pytest.mark.skipif(not (JDK_LIB / "libawt_xawt.so").exists(),
                    reason="this JDK has no X11 toolkit (headless)")
def test_dialog_while_awt_runs(jvm, xserver, work_dir):
    java = jvm.start("BrowseCall", "--awt", "Beside AWT", DISPLAY=xserver,
                     GSETTINGS_BACKEND="memory")
    answer(xserver, dialog_window(xserver, "Beside AWT"), typed=str(work_dir) + "/")
    assert results(java) == {"Beside AWT": str(work_dir)}


def test_dialog_closes_when_its_caller_ends(jvm, xserver):
    java = jvm.start("BrowseCall", "Orphaned dialog", DISPLAY=xserver, GSETTINGS_BACKEND="memory")
    dialog_window(xserver, "Orphaned dialog")
    java.kill()
    java.communicate(timeout=60)
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline and subprocess.run(
            ["xdotool", "search", "--onlyvisible", "--name", "^Orphaned dialog$"],
            env={"DISPLAY": xserver}, capture_output=True).returncode == 0:
        time.sleep(0.1)
    assert time.monotonic() < deadline, "the dialog stayed open after its caller ended"
