"""pdfconvert as the Java server runs it: started in its own folder with a
port, this process as its parent and a memory limit, then sent requests with
the test client. Also reads what the worker costs: its private bytes and the
processor time its threads have used."""

import os
import pathlib
import socket
import subprocess
import time

import client
import process_memory
from converters import ConversionFailed

NO_MEMORY_LIMIT = 1 << 40


def _free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Worker:
    name = "pdfconvert (warm)"

    def __init__(self, build, scratch, browser):
        program = pathlib.Path(build).resolve() / "pdfworker" / "pdfconvert"
        if not os.access(program, os.X_OK):
            raise FileNotFoundError("%s is not built" % program)
        self.port = _free_port()
        env = dict(os.environ, XDG_DATA_HOME=str(pathlib.Path(scratch) / "appdata"),
                   QDL_BROWSER=browser)
        self._log = open(pathlib.Path(scratch) / "pdfconvert.out", "wb")
        # The worker finds its library relative to its current folder.
        self.proc = subprocess.Popen(
            [str(program), str(self.port), str(os.getpid()), str(NO_MEMORY_LIMIT)],
            cwd=program.parent, env=env, stdout=self._log, stderr=subprocess.STDOUT)
        try:
            self._wait_listening()
        except ConversionFailed:
            self.stop()
            raise

    def _wait_listening(self, limit=30):
        deadline = time.monotonic() + limit
        while time.monotonic() < deadline:
            if self.proc.poll() is not None:
                raise ConversionFailed("pdfconvert ended with %d at start" % self.proc.returncode)
            try:
                # A connection closed at once gets no answer; the worker goes on.
                socket.create_connection(("127.0.0.1", self.port), timeout=1).close()
                return
            except OSError:
                time.sleep(0.05)
        raise ConversionFailed("pdfconvert does not listen on port %d" % self.port)

    def request(self, tasks):
        """Sends one conversion request; returns the answer text."""
        answer = client.request(self.port, client.conversion_request(tasks), timeout=300)
        if answer is None or answer == client.INIT_FAILED:
            raise ConversionFailed("pdfconvert answered %r" % answer)
        return answer

    def convert(self, source, destination, scratch=None):
        answer = self.request([{"SourceURL": str(source), "DestFile": str(destination)}])
        if ":PASSED," not in answer:
            raise ConversionFailed("pdfconvert: %s" % answer)

    def private_bytes(self):
        """RssAnon + VmSwap: the figure the worker checks against its limit."""
        return process_memory.private_bytes(self.proc.pid)

    def browser_processes(self):
        """The processes the worker's library started: its browser (and the
        browser's guard)."""
        return process_memory.descendants(self.proc.pid)

    def cpu_seconds(self):
        """Processor time used so far by the worker's threads (not its
        browser), to the nanosecond from the scheduler's statistics."""
        total = 0
        for task in pathlib.Path("/proc/%d/task" % self.proc.pid).iterdir():
            try:
                total += int((task / "schedstat").read_text().split()[0])
            except (FileNotFoundError, ProcessLookupError):
                pass  # a thread that ended meanwhile
        return total / 1e9

    def stop(self):
        if self.proc.poll() is None:
            try:
                client.request(self.port, client.conversion_request(terminate=True), timeout=30)
                self.proc.wait(30)
            except (OSError, subprocess.TimeoutExpired):
                self.proc.kill()
                self.proc.wait()
        self._log.close()
