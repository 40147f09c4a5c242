"""Fixtures for the JNI tests: the built libraries, the test programs compiled
with javac, a JVM runner and an X server of our own (Xvfb)."""
import os
import shutil
import subprocess
import tempfile
from pathlib import Path

import pytest

BUILD = Path(os.environ.get("RUK_BUILD_DIR", Path(__file__).resolve().parents[2] / "build"))
LIB_DIR = BUILD / "jni" / "lib"
# The same library built with a short wait limit.
SHORT_WAIT_DIR = BUILD / "jni" / "shortwait"
JAR = LIB_DIR / "jni_helpers.jar"
ARTIFACTS = BUILD / "tests" / "jni" / "artifacts"
JAVA_SOURCES = Path(__file__).parent / "java"
# Prints its own argv[0] and arguments (show_argv0.c).
SHOW_ARGV0 = BUILD / "tests" / "jni" / "show_argv0"


@pytest.fixture(scope="session")
def test_classes(tmp_path_factory):
    for f in (LIB_DIR / "libprocstart64.so", LIB_DIR / "libfolderpick64.so", JAR,
              SHORT_WAIT_DIR / "libprocstart64.so"):
        assert f.exists(), f"{f} is not built"
    out = tmp_path_factory.mktemp("classes")
    subprocess.run(["javac", "-encoding", "UTF-8", "-cp", str(JAR), "-d", str(out),
                    *map(str, sorted(JAVA_SOURCES.glob("*.java")))], check=True)
    return out


class Jvm:
    """Runs a test program in a fresh JVM with the libraries on its library path."""

    def __init__(self, classes):
        self.classes = classes
        self.started = []

    def command(self, main, *args, lib_dir=LIB_DIR):
        return ["java", "-Djava.library.path=" + str(lib_dir),
                "-cp", f"{JAR}:{self.classes}", main, *args]

    def env(self, **extra):
        env = dict(os.environ)
        env["LC_ALL"] = "C.UTF-8"  # Java reads non-ASCII arguments in this locale
        env.update(extra)
        return {k: v for k, v in env.items() if v is not None}

    def run(self, main, *args, lib_dir=LIB_DIR, timeout=60, **env):
        return subprocess.run(self.command(main, *args, lib_dir=lib_dir), env=self.env(**env),
                              capture_output=True, timeout=timeout)

    def start(self, main, *args, lib_dir=LIB_DIR, **env):
        process = subprocess.Popen(self.command(main, *args, lib_dir=lib_dir), env=self.env(**env),
                                   stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE)
        self.started.append(process)
        return process

    def stop_all(self):
        """Ends what a failed test left running (its dialogs end with it)."""
        for process in self.started:
            if process.poll() is None:
                process.kill()
                process.communicate()


@pytest.fixture
def jvm(test_classes):
    runner = Jvm(test_classes)
    yield runner
    runner.stop_all()


@pytest.fixture(scope="session")
def xserver():
    """An Xvfb display of our own, without a window manager."""
    for tool in ("Xvfb", "xdotool", "import"):
        assert shutil.which(tool), f"{tool} is missing"
    read_fd, write_fd = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1024x768x24",
                               "-nolisten", "tcp"], pass_fds=(write_fd,),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    with os.fdopen(read_fd) as f:
        number = f.readline().strip()
    assert number, "Xvfb did not start"
    yield ":" + number
    server.terminate()
    server.wait(timeout=10)


@pytest.fixture
def work_dir():
    d = Path(tempfile.mkdtemp(prefix="jni test "))
    yield d
    shutil.rmtree(d, ignore_errors=True)
