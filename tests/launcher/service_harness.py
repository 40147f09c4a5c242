"""What the service tests share: the service program's classes, a listener on
the notification socket, the launcher started as a service, and the Java
processes it left."""
import os
import signal
import socket
import subprocess
import time
from pathlib import Path

import pytest

MAIN_CLASS = "svc.ServiceApp"
START_PENDING = "STATUS=start pending"
RUNNING = "READY=1\nSTATUS=running"
STOP_PENDING = "STOPPING=1\nSTATUS=stop pending"
# Long enough for a JVM to start on a busy machine; no test waits this long
# when the launcher behaves.
PATIENCE = 60


def stopped(code):
    return f"STATUS=stopped, exit code {code}"


def compile_service_classes(javac, classes):
    """tests/launcher/service_app compiled into `classes`."""
    sources = sorted(str(p) for p in (Path(__file__).parent / "service_app").rglob("*.java"))
    subprocess.run([str(javac), "-d", str(classes), *sources], check=True)
    return classes


class NotifyListener:
    """A datagram socket bound where NOTIFY_SOCKET will point: a path, or an
    abstract name written with a leading '@'."""

    def __init__(self, address):
        self.address = address
        self.socket = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)
        self.socket.bind("\0" + address[1:] if address.startswith("@") else address)

    def receive(self, timeout=PATIENCE):
        self.socket.settimeout(timeout)
        return self.socket.recv(4096).decode()

    def expect(self, *messages):
        for message in messages:
            assert self.receive() == message

    def expect_silence(self, seconds=0.5):
        self.socket.settimeout(seconds)
        try:
            message = self.socket.recv(4096).decode()
        except socket.timeout:
            return
        pytest.fail(f"unexpected notification {message!r}")


def running(pid):
    """Whether the process exists and has not ended (a zombie has)."""
    try:
        return (Path("/proc") / str(pid) / "stat").read_text().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


def java_processes(app):
    """Running processes whose command line names the app's .ruk file: the
    Java programs this launcher started."""
    found = []
    for entry in Path("/proc").iterdir():
        if not entry.name.isdigit():
            continue
        try:
            cmdline = (entry / "cmdline").read_bytes().split(b"\0")
        except OSError:
            continue
        if str(app.ruk_path).encode() in cmdline and running(entry.name):
            found.append(int(entry.name))
    return found


def wait_until(condition, what):
    deadline = time.monotonic() + PATIENCE
    while not condition():
        assert time.monotonic() < deadline, what
        time.sleep(0.05)


class Service:
    """The launcher started as the service TestSvc, in a session of its own so
    that a hangup can be sent to it and its Java program together. `runner`
    is put before the launcher's command (to start it as another user);
    `data` is the folder where the Java program writes what it reports."""

    def __init__(self, app, args, env, name="TestSvc", runner=(), cwd=None, data=None, umask=-1):
        self.app = app
        data = data or app.dir
        self.started = data / "started"
        self.output = data / "service.out"
        with open(self.output, "wb") as output:
            self.process = subprocess.Popen(
                [*runner, str(app.exe), "-qmrukservice", name, *args, "--started", str(self.started)],
                cwd=str(cwd or app.dir), env=app.environment(env), stdin=subprocess.DEVNULL,
                stdout=output, stderr=subprocess.STDOUT, start_new_session=True, umask=umask)

    def wait_for_java(self):
        """Waits until the Java program has its hooks in place; its pid."""
        deadline = time.monotonic() + PATIENCE
        while not self.started.exists():
            assert self.process.poll() is None, self.text()
            assert time.monotonic() < deadline, "the Java program did not start"
            time.sleep(0.05)
        return int(self.started.read_text())

    def signal(self, number):
        self.process.send_signal(number)

    def wait(self):
        return self.process.wait(timeout=PATIENCE)

    def text(self):
        return self.output.read_text()

    def kill(self):
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait()
        for pid in java_processes(self.app):
            os.kill(pid, signal.SIGKILL)


def assert_ended_cleanly(service, code):
    """The service ended with `code` and left neither a Java process nor a
    launch properties file."""
    assert service.wait() == code, service.text()
    assert java_processes(service.app) == []
    assert list(service.app.tmp.iterdir()) == []


def report(path):
    """What the service program wrote with --report: {key: [values]}."""
    values = {}
    for line in path.read_text().splitlines():
        key, _, value = line.partition("=")
        values.setdefault(key, []).append(value)
    return values
