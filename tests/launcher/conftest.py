"""Fixtures for the launcher's end-to-end tests.

Each test ships the built `console` into a fresh folder as `hello`, writes
`hello.ruk` beside it, and starts it; the launcher then starts the real JDK of
this machine with the demo application (java/demo).
"""
import os
import shutil
import subprocess
import tempfile
from pathlib import Path

import pytest

from demo_app import MAIN_CLASS
from service_harness import MAIN_CLASS as SERVICE_MAIN_CLASS, NotifyListener, Service, compile_service_classes

BUILD_DIR = Path(os.environ.get("RUK_BUILD_DIR", "build")).resolve()
CONSOLE = BUILD_DIR / "launcher" / "console"
# The JDK's own executable, not the /usr/bin alternatives link: its home holds
# the `release` file that tells the launcher the version.
JAVA = Path(os.path.realpath(shutil.which("java") or "/usr/bin/java"))
ERROR_PREFIX = "Quickmast Error: "


def demo_jar():
    jars = sorted((BUILD_DIR / "java" / "demo").glob("*.jar"))
    assert jars, f"demo application not built under {BUILD_DIR / 'java' / 'demo'}"
    return jars[0]


def empty_registry(folder):
    """A registry file that registers no VM (the launcher reads $RUK_REGISTRY)."""
    registry = folder / "empty.reg"
    registry.write_text("Windows Registry Editor Version 5.00\n")
    return registry


def ruk_text(properties):
    """key=value lines; values are written as given (escapes included)."""
    return "".join(f"{key}={value}\n" for key, value in properties.items())


class App:
    """A launcher shipped as `name` in a folder of its own, with its .ruk file."""

    def __init__(self, folder, name="hello"):
        self.dir = folder
        self.dir.mkdir(parents=True, exist_ok=True)
        self.exe = self.dir / name
        shutil.copy2(CONSOLE, self.exe)
        self.ruk_path = self.dir / (name + ".ruk")
        self.tmp = folder.parent / "tmp"
        self.tmp.mkdir(exist_ok=True)

    def ruk(self, main_class=MAIN_CLASS, class_path=None, current_vm=None, **extra):
        """Writes the .ruk file: the three keys every launch needs, then `extra`
        (underscores in the keyword names stand for dots)."""
        properties = {"ruk.nl.java.launcher.main.class": main_class}
        properties["ruk.class.path"] = class_path if class_path is not None else str(demo_jar())
        if current_vm is not None:
            properties["ruk.nl.current.vm"] = current_vm
        for key, value in extra.items():
            properties[key.replace("_", ".")] = value
        self.write_ruk(ruk_text(properties))
        return properties

    def write_ruk(self, text, encoding="utf-8"):
        self.ruk_path.write_bytes(text.encode(encoding))

    def environment(self, env=None):
        """The launcher's environment: its launch properties file goes to
        self.tmp. In `env`, a value of None removes the variable."""
        environment = dict(os.environ)
        environment["TMPDIR"] = str(self.tmp)
        # English messages, and a Java that reads and writes UTF-8.
        environment.pop("LANGUAGE", None)
        environment["LC_ALL"] = "C.UTF-8"
        for name, value in (env or {}).items():
            if value is None:
                environment.pop(name, None)
            else:
                environment[name] = value
        return environment

    def run(self, *args, cwd=None, env=None, argv0=None, executable=None, timeout=60):
        """Starts the launcher with self.environment(env) and waits for it."""
        environment = self.environment(env)
        result = subprocess.run(
            [str(argv0 or self.exe), *args],
            executable=str(executable or self.exe),
            cwd=str(cwd or self.dir),
            env=environment,
            stdin=subprocess.DEVNULL,
            capture_output=True,
            text=True,
            timeout=timeout,
        )
        result.env = environment
        return result


@pytest.fixture
def app(tmp_path):
    assert CONSOLE.exists(), f"console not built: {CONSOLE}"
    return App(tmp_path / "app")


@pytest.fixture
def recording_jdk(tmp_path):
    """A JDK home whose bin/java records each start (its working directory and
    arguments, NUL-separated, one file per start) and then runs the real java.
    Its `release` file is the real JDK's, so the launcher describes it as the
    same version."""
    home = tmp_path / "recording-jdk"
    (home / "bin").mkdir(parents=True)
    shutil.copy(JAVA.parent.parent / "release", home / "release")
    records = tmp_path / "java-starts"
    records.mkdir()
    java = home / "bin" / "java"
    java.write_text(
        "#!/bin/sh\n"
        f"record=$(command -p mktemp '{records}/start.XXXXXX')\n"
        "printf '%s\\0' \"$(pwd -P)\" \"$@\" > \"$record\"\n"
        f"exec '{JAVA}' \"$@\"\n"
    )
    java.chmod(0o755)

    class Recording:
        path = java

        @staticmethod
        def starts():
            """(working directory, arguments) of every start, in no particular order."""
            starts = []
            for record in records.iterdir():
                cwd, *args = record.read_bytes().decode().split("\0")[:-1]
                starts.append((Path(cwd), args))
            return starts

        @staticmethod
        def only_start():
            """The one start there was: (working directory, arguments)."""
            starts = Recording.starts()
            assert len(starts) == 1, starts
            return starts[0]

    return Recording


@pytest.fixture(scope="session")
def service_classes(tmp_path_factory):
    """tests/launcher/service_app compiled with the JDK's javac."""
    return compile_service_classes(JAVA.parent / "javac", tmp_path_factory.mktemp("service-classes"))


@pytest.fixture
def notify():
    """A listener on a short path (a socket path must fit 108 bytes)."""
    with tempfile.TemporaryDirectory(prefix="svc", dir="/tmp") as folder:
        listener = NotifyListener(f"{folder}/notify")
        yield listener
        listener.socket.close()


@pytest.fixture
def service(app, service_classes, notify):
    """Starts the launcher as a service of the app: service(*java_args, env=...,
    **ruk_keys) with NOTIFY_SOCKET set to the `notify` listener unless env says
    otherwise; the .ruk file names this machine's JDK and the service program."""
    started = []

    def start(*args, env=None, **ruk):
        ruk.setdefault("current_vm", str(JAVA))
        app.ruk(main_class=SERVICE_MAIN_CLASS, class_path=str(service_classes), **ruk)
        service = Service(app, args, {"NOTIFY_SOCKET": notify.address, **(env or {})})
        started.append(service)
        return service

    yield start
    for service in started:
        service.kill()
