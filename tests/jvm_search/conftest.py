"""Fixtures for the JVM search tests.

A fixture JVM home is this machine's JDK under another name: a "64-bit" home
holds a copy of the real java binary (an ELF64 image) with the JDK's other
folders linked in, a "32-bit" home a shell script that runs the real java (not
a 64-bit image, so the launcher counts it as 32-bit). Each home has its own
`release` file stating the version and vendor the launcher should see, and a
bin/javac when it is a development kit.
"""
import os
import shutil
import subprocess
from pathlib import Path

import pytest

BUILD_DIR = Path(os.environ.get("RUK_BUILD_DIR", "build")).resolve()
CONSOLE = BUILD_DIR / "launcher" / "console"
PROBE = BUILD_DIR / "tests" / "jvm_search" / "jvm_spec_probe"
DEMO_JAR = BUILD_DIR / "java" / "demo" / "launch_demo.jar"
VALIDATOR_JAR = BUILD_DIR / "java" / "validator" / "validator.jar"
VERIFY_JAR = BUILD_DIR / "java" / "verify" / "Verify.jar"
JAVA = Path(os.path.realpath(shutil.which("java") or "/usr/bin/java"))
JDK = JAVA.parent.parent
ERROR_PREFIX = "Quickmast Error: "
NO_VALID_JVM = "Could not find a valid Java virtual machine to load."


def make_home(folder, version, bits=64, jdk=True, implementor="Eclipse Adoptium"):
    """A JVM home at `folder` that the launcher describes as `version`."""
    (folder / "bin").mkdir(parents=True)
    java = folder / "bin" / "java"
    if bits == 64:
        shutil.copy(JAVA, java)
        for entry in JDK.iterdir():
            if entry.name not in ("bin", "release"):
                (folder / entry.name).symlink_to(entry)
    else:
        java.write_text(f"#!/bin/sh\nexec '{JAVA}' \"$@\"\n")
        java.chmod(0o755)
    if jdk:
        (folder / "bin" / "javac").write_text("")
    (folder / "release").write_text(f'JAVA_VERSION="{version}"\nIMPLEMENTOR="{implementor}"\n')
    return folder


def registry_text(entries):
    """A registry export file. `entries` are (key below HKEY_LOCAL_MACHINE,
    {value name: text}) pairs; a key below SOFTWARE\\Wow6432Node is the 32-bit
    view."""
    lines = ["Windows Registry Editor Version 5.00", ""]
    for key, values in entries:
        lines.append(f"[HKEY_LOCAL_MACHINE\\{key}]")
        for name, value in values.items():
            escaped = str(value).replace("\\", "\\\\").replace('"', '\\"')
            lines.append(f'"{name}"="{escaped}"')
        lines.append("")
    return "\r\n".join(lines)


class Machine:
    """The launcher shipped as app/hello, with the registry file and the PATH
    it sees."""

    def __init__(self, root):
        self.root = root
        self.app = root / "app"
        self.app.mkdir()
        self.exe = self.app / "hello"
        shutil.copy2(CONSOLE, self.exe)
        self.registry = root / "registry.reg"
        self.path = []
        self.tmp = root / "tmp"
        self.tmp.mkdir()

    def home(self, name, version, **kind):
        return make_home(self.root / "vms" / name, version, **kind)

    def register(self, *entries):
        self.registry.write_text(registry_text(entries), encoding="utf-8")

    def ruk(self, valid_vms=None, class_path=None, **extra):
        """hello.ruk with the demo application; underscores in `extra` names stand for dots."""
        properties = {
            "ruk.nl.java.launcher.main.class": "demo.LaunchDemo",
            "ruk.class.path": class_path or str(DEMO_JAR),
        }
        if valid_vms is not None:
            properties["ruk.nl.valid.vm.list"] = valid_vms
        for key, value in extra.items():
            properties[key.replace("_", ".")] = value
        text = "".join(f"{key}={value}\n" for key, value in properties.items())
        (self.app / "hello.ruk").write_text(text.replace("\\", "\\\\"), encoding="utf-8")

    def environment(self):
        environment = dict(os.environ)
        environment.update(
            TMPDIR=str(self.tmp),
            LC_ALL="C.UTF-8",
            PATH=os.pathsep.join(str(folder) for folder in self.path),
            RUK_REGISTRY=str(self.registry),
        )
        environment.pop("LANGUAGE", None)
        return environment

    def run(self, *args, timeout=120):
        return subprocess.run(
            [str(self.exe), *args, "exit", "0"],
            cwd=str(self.app),
            env=self.environment(),
            stdin=subprocess.DEVNULL,
            capture_output=True,
            text=True,
            timeout=timeout,
        )

    def chosen(self, *args):
        """The executable of the VM the launcher started (the demo application
        prints the current-VM line of its launch properties), or the launcher's
        error report (what a validator run printed before it left out)."""
        result = self.run(*args)
        for line in result.stdout.splitlines():
            if line.startswith("launch-property=ruk.nl.current.vm="):
                assert result.returncode == 0, result.stderr
                return line.split("=", 2)[2]
        assert result.returncode != 0, result.stdout
        return result.stderr[result.stderr.find(ERROR_PREFIX):].strip()


@pytest.fixture
def machine(tmp_path):
    for built in (CONSOLE, DEMO_JAR, VALIDATOR_JAR, VERIFY_JAR, PROBE):
        assert built.exists(), f"not built: {built}"
    return Machine(tmp_path)


def java_of(home):
    return str(home / "bin" / "java")
