"""Names that lead to something other than a regular file: a FIFO (which would
block a reader for ever) or an endless device. The launcher never waits on
them or reads them: it says what is wrong, or passes over a VM that cannot be
one."""
import os

import pytest

from conftest import ERROR_PREFIX, JAVA
from demo_app import demo_args

UNKNOWN = ERROR_PREFIX + "an unknown exception has occurrred.\n"


@pytest.fixture
def fifo(tmp_path):
    path = tmp_path / "fifo"
    os.mkfifo(path)
    return path


def assert_reported(result, text):
    assert result.returncode == 1, result
    assert result.stderr == UNKNOWN + text + "\n", result.stderr


@pytest.mark.parametrize("kind", ["fifo", "/dev/zero"])
def test_registry_file_that_is_not_a_regular_file(app, fifo, kind):
    registry = str(fifo) if kind == "fifo" else kind
    app.ruk(ruk_nl_valid_vm_list="ALL")  # no recorded VM: the registry is searched
    result = app.run(env={"RUK_REGISTRY": registry, "PATH": "/nonexistent"}, timeout=30)
    assert_reported(result, f"the registry file {registry} cannot be read: not a regular file")


@pytest.mark.parametrize("kind", ["fifo", "link to /dev/zero"])
def test_properties_file_that_is_not_a_regular_file(app, fifo, kind):
    if kind == "fifo":
        os.replace(fifo, app.ruk_path)
    else:
        app.ruk_path.symlink_to("/dev/zero")
    result = app.run(timeout=30)
    assert_reported(result, f"could not open file for read (not a regular file): {app.ruk_path}")


def test_properties_file_too_large_to_be_one(app):
    with open(app.ruk_path, "wb") as f:
        f.truncate((16 << 20) + 1)  # sparse: takes no room
    result = app.run(timeout=30)
    assert_reported(result, f"could not open file for read (larger than {16 << 20} bytes): {app.ruk_path}")


def test_fifo_named_as_the_vm_is_passed_over(app, recording_jdk, fifo):
    # Like a folder or a missing file: the recorded VM is taken instead.
    app.ruk(current_vm=str(recording_jdk.path))
    result = app.run("RUK_VM", str(fifo), *demo_args(exit_code=7), timeout=30)
    assert result.returncode == 7, result.stderr
    assert len(recording_jdk.starts()) == 1


def test_release_file_that_is_a_fifo(app, recording_jdk, tmp_path):
    # The VM is described without its release file (no vendor line) and starts.
    release = recording_jdk.path.parent.parent / "release"
    release.unlink()
    os.mkfifo(release)
    app.ruk(current_vm=str(recording_jdk.path))
    result = app.run(*demo_args(exit_code=8), timeout=30)
    assert result.returncode == 8, result.stderr
    assert "company:" not in result.stdout
    assert len(recording_jdk.starts()) == 1
