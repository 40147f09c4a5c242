import http.server
import json
import os
import subprocess
import sys
import threading
import time
from pathlib import Path

import pytest

HERE = Path(__file__).resolve().parent
BUILD = Path(os.environ.get("RUK_BUILD_DIR", HERE.parents[1] / "build"))
LIBRARY = BUILD / "Folvane" / "ParchexDirStructure" / "Parchex" / "VarnoQDL.so"


class Engine:
    """Runs the library in a driver process of its own, one job at a time."""

    def __init__(self, folder):
        self.folder = folder
        self.scratch = folder / "tmp"
        self.scratch.mkdir()

    def environment(self, extra):
        env = dict(os.environ, TMPDIR=str(self.scratch), XDG_DATA_HOME=str(self.folder / "data"))
        env.update(extra or {})
        return env

    def start(self, job, env=None):
        path = self.folder / f"job-{time.monotonic_ns()}.json"
        path.write_text(json.dumps(job))
        return subprocess.Popen([sys.executable, str(HERE / "qdl_driver.py"), str(LIBRARY), str(path)],
                                cwd=self.folder, env=self.environment(env),
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)

    def run(self, job, env=None, timeout=180):
        driver = self.start(job, env)
        out, err = driver.communicate(timeout=timeout)
        assert driver.returncode == 0, out + err
        *reports, last = out.strip().splitlines()
        result = json.loads(last)
        result["reports"] = [json.loads(line) for line in reports if line.startswith("{")]
        result["stderr"] = err
        return result


@pytest.fixture
def engine(tmp_path):
    return Engine(tmp_path)


class Handler(http.server.SimpleHTTPRequestHandler):
    def do_GET(self):
        self.server.requests.append({"path": self.path, "cookie": self.headers.get("Cookie")})
        if self.path.startswith("/status/"):
            code = int(self.path.rsplit("/", 1)[1])
            body = f"<html><body>status {code}</body></html>".encode()
            self.send_response(code)
            self.send_header("Content-Type", "text/html")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
        elif self.path == "/download":
            body = b"%PDF-1.4 not for the disk\n" * 4096
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Disposition", 'attachment; filename="saved.bin"')
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
        elif self.path == "/hang":
            time.sleep(60)  # a server that never answers
        else:
            super().do_GET()

    def log_message(self, *args):
        pass


@pytest.fixture
def web(tmp_path):
    """An HTTP server on loopback serving tmp_path/www."""
    root = tmp_path / "www"
    root.mkdir()
    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", 0), lambda *a: Handler(*a, directory=str(root)))
    server.daemon_threads = True
    server.requests = []  # path and Cookie header of every GET, in order
    threading.Thread(target=server.serve_forever, daemon=True).start()
    server.root = root
    server.url = f"http://127.0.0.1:{server.server_address[1]}"
    yield server
    server.shutdown()
