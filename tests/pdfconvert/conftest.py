"""Fixtures of the pdfconvert end-to-end tests: the worker as a process, a
local web server for the pages, and readers of the PDFs it writes."""

import functools
import http.server
import os
import pathlib
import re
import socket
import subprocess
import threading
import time

import pytest

import client

HERE = pathlib.Path(__file__).resolve().parent
BUILD = pathlib.Path(os.environ.get("RUK_BUILD_DIR", HERE.parents[1] / "build"))
PDFCONVERT = BUILD / "pdfworker" / "pdfconvert"
# The worker loads its library from ../Folvane/... relative to its current
# directory; the build puts the library there for a worker run in here.
WORKER_DIR = BUILD / "pdfworker"
ENOUGH_MEMORY = str(4 << 30)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def listening(port):
    """Whether a socket listens on 127.0.0.1:port (from /proc/net/tcp)."""
    local = "0100007F:%04X" % port
    with open("/proc/net/tcp") as table:
        return any(fields[1] == local and fields[3] == "0A"  # TCP_LISTEN
                   for fields in (line.split() for line in list(table)[1:]))


class Worker:
    """A pdfconvert process and what it printed."""

    def __init__(self, args, cwd, env, out_path, reader_gone=False, runner=()):
        """reader_gone: standard output is a pipe whose reading end is closed
        once the worker runs, as when the server that read it went away.
        runner: put before the worker's command (to start it as another user)."""
        self.port = int(args[0]) if args else None
        self._out_path = out_path
        self._out = open(out_path, "wb")
        # The worker's messages for the server go to standard output; what the
        # PDF library says about itself goes to standard error, kept apart.
        self._err = open(out_path.with_suffix(".err"), "wb")
        if reader_gone:
            read_end, write_end = os.pipe()
            self.proc = subprocess.Popen([*runner, str(PDFCONVERT), *args], cwd=cwd, env=env,
                                         stdout=write_end, stderr=self._err)
            os.close(write_end)
            os.close(read_end)
        else:
            self.proc = subprocess.Popen([*runner, str(PDFCONVERT), *args], cwd=cwd, env=env,
                                         stdout=self._out, stderr=self._err)

    def wait_listening(self, limit=30):
        """Waits until the port is in the listening state. Without connecting:
        the worker checks its memory after every connection, and by then its
        browser, started ahead of the first request, counts."""
        deadline = time.monotonic() + limit
        while time.monotonic() < deadline:
            if self.proc.poll() is not None:
                self._err.flush()
                errors = pathlib.Path(self._err.name).read_bytes().decode("utf-8", "replace")
                raise AssertionError("pdfconvert ended early: %s %s" % (self.output(), errors))
            if listening(self.port):
                return self
            time.sleep(0.05)
        raise AssertionError("pdfconvert does not listen on %d" % self.port)

    def request(self, body, timeout=180):
        return client.request(self.port, body, timeout)

    def exchange(self, data, timeout=60):
        return client.exchange(self.port, data, timeout)

    def wait(self, limit=30):
        return self.proc.wait(limit)

    def output(self):
        """What the worker wrote to standard output."""
        self._out.flush()
        return pathlib.Path(self._out_path).read_bytes().decode("utf-8", "replace")

    def errors(self):
        """What the worker (and its library) wrote to standard error."""
        self._err.flush()
        return pathlib.Path(self._err.name).read_bytes().decode("utf-8", "replace")

    def stop(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        self._out.close()
        self._err.close()


def private_bytes(pid):
    """RssAnon + VmSwap of a process: what the worker compares with its limit."""
    fields = dict(line.split(":", 1) for line in open("/proc/%d/status" % pid))
    return sum(int(fields.get(name, "0 kB").split()[0]) * 1024 for name in ("RssAnon", "VmSwap"))


def run_worker(*args, env=None, timeout=30):
    """Runs pdfconvert to its end; for arguments it ends on by itself."""
    return subprocess.run([str(PDFCONVERT), *map(str, args)], cwd=WORKER_DIR, env=env,
                          capture_output=True, text=True, timeout=timeout)


@pytest.fixture
def worker_env(tmp_path):
    env = dict(os.environ)
    env["XDG_DATA_HOME"] = str(tmp_path / "appdata")
    return env


@pytest.fixture
def start_worker(tmp_path, worker_env):
    """start_worker(port, parent, limit, cwd=..., reader_gone=..., runner=...,
    env=...) starts pdfconvert and waits until it listens; the defaults are a
    free port, this process as parent and a memory limit it will not reach."""
    started = []

    def start(port=None, parent=None, limit=ENOUGH_MEMORY, cwd=WORKER_DIR, reader_gone=False, runner=(),
              env=None):
        args = [port or free_port(), parent or os.getpid(), limit]
        worker = Worker([str(a) for a in args], cwd, env or worker_env,
                        tmp_path / ("worker%d.out" % len(started)), reader_gone, runner)
        started.append(worker)
        return worker.wait_listening()

    yield start
    for worker in started:
        worker.stop()


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


@pytest.fixture(scope="session")
def pages():
    """Base URL of a web server on 127.0.0.1 that serves pages/."""
    handler = functools.partial(QuietHandler, directory=str(HERE / "pages"))
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    yield "http://127.0.0.1:%d/" % server.server_address[1]
    server.shutdown()
    server.server_close()


def pdf_info(path):
    out = subprocess.run(["pdfinfo", str(path)], check=True, capture_output=True, text=True).stdout
    info = dict(line.split(":", 1) for line in out.splitlines() if ":" in line)
    width, height = re.match(r"\s*([\d.]+) x ([\d.]+) pts", info["Page size"]).groups()
    return {"pages": int(info["Pages"]), "width": float(width), "height": float(height)}


def pdf_text(path):
    return subprocess.run(["pdftotext", "-layout", str(path), "-"], check=True,
                          capture_output=True, text=True).stdout
