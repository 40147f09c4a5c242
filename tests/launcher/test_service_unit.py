"""The systemd unit example shipped with the launcher is one systemd accepts,
with the launcher built here in its ExecStart line."""
import os
import shutil
import subprocess
from pathlib import Path

import pytest

from conftest import CONSOLE

SOURCE_DIR = Path(os.environ.get("RUK_SOURCE_DIR", Path(__file__).resolve().parents[2]))
UNIT = SOURCE_DIR / "launcher" / "service" / "example.service"


@pytest.mark.skipif(shutil.which("systemd-analyze") is None, reason="systemd-analyze is not installed")
def test_systemd_accepts_the_example_unit(tmp_path):
    text = UNIT.read_text()
    assert "ExecStart=/opt/app/app " in text
    unit = tmp_path / "ruk-example.service"
    unit.write_text(text.replace("ExecStart=/opt/app/app ", f"ExecStart={CONSOLE} "))
    result = subprocess.run(["systemd-analyze", "verify", str(unit)], capture_output=True, text=True)
    # Settings it does not understand are only warned about: none are allowed.
    assert (result.returncode, result.stderr) == (0, "")
