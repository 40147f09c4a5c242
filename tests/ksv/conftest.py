"""Runs ksv-manager with the sample service and reads what it saw.

The manager writes one JSON object per line to its trace: each call it received
("op") and each command result ("cmd"). Both programs' standard error is the
manager's, so the service's fallback log lines show up there.
"""
import json
import os
import subprocess
from dataclasses import dataclass, field
from pathlib import Path

import pytest

BUILD = Path(os.environ.get("RUK_BUILD_DIR", Path(__file__).resolve().parents[2] / "build"))
MANAGER = BUILD / "service" / "manager" / "ksv-manager"
SAMPLE = BUILD / "service" / "sample" / "ksv-sample"
LIMIT = 60  # seconds a whole run may take before the test fails


def environment(tmp_path):
    """The environment of a manager: its work folder goes under the test's folder,
    so that a manager the test ends abruptly leaves nothing behind."""
    return {**os.environ, "TMPDIR": str(tmp_path)}


@dataclass
class Run:
    returncode: int
    stdout: str
    stderr: str
    trace: list = field(default_factory=list)

    def ops(self, name):
        return [e for e in self.trace if e.get("op") == name]

    def cmds(self, name):
        return [e for e in self.trace if e.get("cmd") == name]

    def records(self):
        """Every log record the manager accepted, in arrival order."""
        return [r for e in self.ops("log") if "raised" not in e for r in e["records"]]

    def messages(self):
        return [r["message"] for r in self.records()]

    def service_pid(self):
        return self.cmds("start")[0]["pid"]

    def index(self, predicate):
        return next(i for i, e in enumerate(self.trace) if predicate(e))


@pytest.fixture
def manager(tmp_path):
    """manager(script, *service_args, options=[...]) runs a manager with the sample."""

    def run(script, *service_args, options=(), service=True):
        script_file = tmp_path / "script.txt"
        script_file.write_text(script)
        trace_file = tmp_path / "trace.jsonl"
        argv = [str(MANAGER), "--timeout", "20", "--script", str(script_file), "--trace", str(trace_file),
                *options]
        if service:
            argv += ["--", str(SAMPLE), *service_args]
        done = subprocess.run(argv, capture_output=True, text=True, timeout=LIMIT, stdin=subprocess.DEVNULL,
                              env=environment(tmp_path))
        trace = [json.loads(line) for line in trace_file.read_text().splitlines()] if trace_file.exists() else []
        return Run(done.returncode, done.stdout, done.stderr, trace)

    return run


@pytest.fixture
def sample():
    """sample(*args) runs the sample service on its own, with a standard input it can read."""

    def run(*args):
        done = subprocess.run([str(SAMPLE), *args], capture_output=True, text=True, timeout=LIMIT,
                              stdin=subprocess.DEVNULL)
        return Run(done.returncode, done.stdout, done.stderr)

    return run
