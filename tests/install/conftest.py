"""Installs the build into a temporary DESTDIR once per session.

The tests then run only what is in that tree, from working folders of their
own and with no build or source path in their environment.
"""
import os
import shutil
import subprocess
from pathlib import Path

import pytest

BUILD = Path(os.environ.get("RUK_BUILD_DIR", Path(__file__).resolve().parents[2] / "build"))
SOURCE = Path(os.environ.get("RUK_SOURCE_DIR", Path(__file__).resolve().parents[2]))
PREFIX = "/opt/ruk-native"


@pytest.fixture(scope="session")
def prefix(tmp_path_factory):
    """The installed prefix: <DESTDIR>/opt/ruk-native."""
    destdir = tmp_path_factory.mktemp("destdir")
    subprocess.run(["cmake", "--install", str(BUILD), "--prefix", PREFIX, "--strip"],
                   env={**os.environ, "DESTDIR": str(destdir)}, check=True, stdout=subprocess.DEVNULL)
    return destdir / PREFIX.lstrip("/")


@pytest.fixture
def clean_env(tmp_path):
    """An environment that names neither the build nor the source tree, and
    leaves the search for libraries to what the programs carry."""
    env = {k: v for k, v in os.environ.items() if k not in ("RUK_BUILD_DIR", "RUK_SOURCE_DIR", "LD_LIBRARY_PATH")}
    env["TMPDIR"] = str(tmp_path)
    env["XDG_DATA_HOME"] = str(tmp_path / "appdata")
    env.pop("DISPLAY", None)
    return env


def java_tool(name):
    path = shutil.which(name)
    if path is None:
        pytest.skip(f"{name} is not installed")
    return path
