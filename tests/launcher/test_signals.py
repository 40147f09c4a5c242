"""Signals sent to the console launcher reach its Java program: under a
supervisor or a container runtime that signals only the launcher, as a
container's entry point (process 1 of a PID namespace), and at a terminal,
whose keys already reach the Java program itself."""
import fcntl
import os
import pty
import shutil
import signal
import subprocess
import termios
import threading

import pytest

from conftest import JAVA, SERVICE_MAIN_CLASS
from service_harness import PATIENCE, wait_until

SIX = [signal.SIGTERM, signal.SIGHUP, signal.SIGINT, signal.SIGQUIT, signal.SIGUSR1, signal.SIGUSR2]


def default_actions():
    """Run in the launcher's process before it starts: the six signals with
    their default actions, whatever the test runner ignores (a launcher keeps
    ignoring, and passes on no signal it was started ignoring)."""
    for sig in SIX:
        signal.signal(sig, signal.SIG_DFL)


def controlling_terminal():
    """Run in the launcher's process before it starts: its standard input,
    a terminal, becomes the controlling terminal of its new session."""
    default_actions()
    fcntl.ioctl(0, termios.TIOCSCTTY, 0)


def running(pid):
    """Whether the process exists and has not ended (a zombie has)."""
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rpartition(")")[2].split()[0] != "Z"
    except FileNotFoundError:
        return False


class Started:
    """The launcher of the service program, started with `prefix` before it;
    `started` is the file where the Java program writes its process id once
    its shutdown hook is in place, `hook` the one the hook writes."""

    def __init__(self, app, service_classes, *args, prefix=(), preexec_fn=default_actions, **popen):
        app.ruk(main_class=SERVICE_MAIN_CLASS, class_path=str(service_classes), current_vm=str(JAVA))
        self.hook, self.started = app.dir / "hook-ran", app.dir / "started"
        self.process = subprocess.Popen(
            [*prefix, str(app.exe), "--hook", str(self.hook), *args, "--started", str(self.started)],
            cwd=app.dir, env=app.environment(), start_new_session=True, preexec_fn=preexec_fn, **popen)

    def java_pid(self):
        wait_until(self.started.exists, "the Java program did not start")
        return int(self.started.read_text())

    def kill(self):
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait()


@pytest.fixture
def launcher(app, service_classes):
    started = []

    def start(*args, **options):
        started.append(Started(app, service_classes, *args, **options))
        return started[-1]

    yield start
    for one in started:
        one.kill()


@pytest.mark.parametrize("sig", [signal.SIGTERM, signal.SIGHUP], ids=["SIGTERM", "SIGHUP"])
def test_signal_to_the_launcher_alone_ends_java_and_the_launch_file(launcher, app, sig):
    # A supervisor signals the process it started: the Java program hears it,
    # runs its shutdown hook, and the launcher ends with its exit code.
    run = launcher(stdin=subprocess.DEVNULL)
    java = run.java_pid()
    run.process.send_signal(sig)
    assert run.process.wait(timeout=PATIENCE) == 128 + sig
    assert run.hook.read_text() == "hook ran"
    assert not running(java)
    assert list(app.tmp.iterdir()) == []


@pytest.fixture
def trapping_vm(tmp_path):
    """A VM (the real JDK's release file, a shell script as java) that ends
    with 7 at the first of the forwarded signals, writing its name first."""
    home = tmp_path / "trapping-jdk"
    (home / "bin").mkdir(parents=True)
    shutil.copy(JAVA.parent.parent / "release", home / "release")
    trapped = tmp_path / "trapped"
    java = home / "bin" / "java"
    java.write_text(
        "#!/bin/sh\n"
        "for name in TERM HUP INT QUIT USR1 USR2; do\n"
        f"  trap \"echo $name > '{trapped}'; exit 7\" $name\n"
        "done\n"
        f"echo ready > '{trapped}.ready'\n"
        "while :; do sleep 0.1; done\n")
    java.chmod(0o755)
    return java, trapped


@pytest.mark.parametrize("sig", SIX, ids=[s.name for s in SIX])
def test_each_forwarded_signal_reaches_the_program(app, trapping_vm, sig):
    java, trapped = trapping_vm
    app.ruk(current_vm=str(java))
    process = subprocess.Popen([str(app.exe)], cwd=app.dir, env=app.environment(), stdin=subprocess.DEVNULL,
                               start_new_session=True, preexec_fn=default_actions)
    try:
        wait_until(trapped.with_suffix(".ready").exists, "the program did not start")
        process.send_signal(sig)
        assert process.wait(timeout=PATIENCE) == 7
        assert trapped.read_text() == sig.name[3:] + "\n"
    finally:
        if process.poll() is None:
            os.killpg(process.pid, signal.SIGKILL)


def test_keys_at_the_terminal_reach_java_once(launcher):
    # The terminal sends Ctrl+\ to its whole foreground group, the Java
    # program included: the launcher does not send it again. The same signal
    # sent to the launcher alone is passed on. Each gives one thread dump.
    controller, terminal = pty.openpty()
    output = bytearray()

    def read():
        while True:
            try:
                data = os.read(controller, 65536)
            except OSError:
                return
            if not data:
                return
            output.extend(data)

    def dumps():
        return bytes(output).count(b"Full thread dump")

    run = launcher(stdin=terminal, stdout=terminal, stderr=terminal,
                   preexec_fn=controlling_terminal)
    os.close(terminal)
    reader = threading.Thread(target=read, daemon=True)
    reader.start()
    run.java_pid()
    os.write(controller, b"\x1c")
    wait_until(lambda: dumps() >= 1, "Ctrl+\\ gave no thread dump")
    run.process.send_signal(signal.SIGQUIT)
    wait_until(lambda: dumps() >= 2, "SIGQUIT to the launcher gave no thread dump")
    run.process.send_signal(signal.SIGTERM)
    assert run.process.wait(timeout=PATIENCE) == 128 + signal.SIGTERM
    reader.join(timeout=PATIENCE)
    os.close(controller)
    assert dumps() == 2


@pytest.fixture
def pid_namespace():
    """The command prefix that starts a program as process 1 of a new PID
    namespace, as a container runtime starts its entry point."""
    prefix = ["unshare", "--pid", "--fork", "--mount-proc"]
    if shutil.which("unshare") is None:
        pytest.skip("unshare is not installed")
    probe = subprocess.run([*prefix, "true"], capture_output=True, text=True)
    if probe.returncode != 0:
        pytest.skip(f"no PID namespace here: {probe.stderr.strip()}")
    return prefix


def process_1(unshare):
    """The host's process id of the namespace's process 1: unshare's child."""
    children = f"/proc/{unshare.pid}/task/{unshare.pid}/children"
    wait_until(lambda: open(children).read().split(), "unshare started nothing")
    return int(open(children).read().split()[0])


def test_as_process_1_a_stop_reaches_java(launcher, app, pid_namespace):
    # A container's stop is SIGTERM to process 1, which the kernel gives it
    # only when it handles the signal: the launcher passes it on, and Java's
    # shutdown hook runs before the runtime's grace period is over.
    run = launcher(prefix=pid_namespace, stdin=subprocess.DEVNULL)
    run.java_pid()
    os.kill(process_1(run.process), signal.SIGTERM)
    assert run.process.wait(timeout=PATIENCE) == 128 + signal.SIGTERM
    assert run.hook.read_text() == "hook ran"
    assert list(app.tmp.iterdir()) == []


def test_as_process_1_orphans_are_collected(launcher, app, pid_namespace):
    # A process whose parent has ended is handed to process 1: once it ends,
    # the launcher collects it, so that it does not stay a zombie.
    fate = app.dir / "orphan"
    run = launcher("--orphan", str(fate), prefix=pid_namespace, stdin=subprocess.DEVNULL)
    run.java_pid()
    assert fate.read_text() == "collected"
    os.kill(process_1(run.process), signal.SIGTERM)
    assert run.process.wait(timeout=PATIENCE) == 128 + signal.SIGTERM
