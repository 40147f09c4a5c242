"""The launcher's trace (RUK_TRACE): how it found itself, every candidate with
the rule that took or refused it, the VM started with its argument vector, the
trace in a file, and not one byte of the launcher's own output changed by it."""
import os
import re
import shlex
import shutil
import stat
import subprocess

import pytest

from conftest import ERROR_PREFIX, JAVA, NO_VALID_JVM, PROBE, VALIDATOR_JAR, VERIFY_JAR, DEMO_JAR, java_of
from test_spec_files import spec

PREFIX = "ruk-trace: "


def events_of(text):
    """The trace lines of `text` as (what, details) pairs."""
    return [tuple(line[len(PREFIX):].split(": ", 1)) for line in text.splitlines() if line.startswith(PREFIX)]


def run(machine, trace="1", argv0=None, cwd=None, path=None, args=("exit", "0")):
    """The launcher's run with RUK_TRACE set to `trace` (None: unset). A bare
    `argv0` is given as a shell gives a program it found on PATH: the name
    alone, which the launcher looks up on `path` itself."""
    environment = machine.environment()
    if trace is not None:
        environment["RUK_TRACE"] = trace
    if path is not None:
        environment["PATH"] = os.pathsep.join(str(folder) for folder in path)
    return subprocess.run(
        [str(argv0 or machine.exe), *args],
        executable=str(machine.exe) if argv0 and os.sep not in str(argv0) else None,
        cwd=str(cwd or machine.app),
        env=environment,
        stdin=subprocess.DEVNULL,
        capture_output=True,
        text=True,
        timeout=120,
    )


def candidates(events):
    """The executables of the candidate events."""
    return [shlex.split(details)[0] for what, details in events if what == "candidate"]


def test_how_the_launcher_found_itself(machine):
    machine.path = [machine.home("jdk17", "17.0.2") / "bin"]
    machine.ruk("ALL")
    elsewhere = machine.root / "elsewhere"
    elsewhere.mkdir()
    (elsewhere / "hello").symlink_to(machine.exe)
    alone = machine.root / "alone"
    alone.mkdir()
    shutil.copy2(machine.exe, alone / "hello")
    ruk = machine.app / "hello.ruk"
    for argv0, cwd, path, executable, found in [
        (machine.exe, None, None, f"{machine.exe} (the program path)", f"{ruk} (beside the program)"),
        ("hello", None, [elsewhere], f"{elsewhere}/hello (found in the search-path folder {elsewhere})",
         f"{ruk} (beside the resolved link {machine.exe})"),
        (alone / "hello", machine.app, None, f"{alone}/hello (the program path)",
         f"{machine.app}/hello.ruk (in the current folder)"),
    ]:
        result = run(machine, argv0=argv0, cwd=cwd, path=path and [*path, *machine.path])
        events = events_of(result.stderr)
        assert events[:2] == [("executable", executable), ("properties file", found)], result.stderr


@pytest.fixture
def homes(machine):
    """A 64-bit JDK 11, a 64-bit JRE 17 and a 32-bit JDK 21 on PATH."""
    found = {
        "jdk11": machine.home("jdk11", "11.0.20"),
        "jre17": machine.home("jre17", "17.0.2", jdk=False),
        "jdk21-32": machine.home("jdk21-32", "21.0.1", bits=32),
    }
    machine.path = [home / "bin" for home in found.values()]
    return found


def test_every_candidate_refused_with_its_rule(machine, homes):
    with_validator = f"{DEMO_JAR}:{VALIDATOR_JAR}"
    for valid_vms, class_path, refused_home, reason in [
        ("1.8*", None, "jdk11", "entry 1.8*: version 11.0.20 does not match 1.8*"),
        ("JRE_J1", None, "jre17", "entry JRE_J1: named entry JRE_J1 refuses a JRE 17.0.2"),
        ("JDK_17*", None, "jre17", "entry JDK_17*: kind JRE is not JDK"),
        ("JDK_21*", None, "jdk21-32", "entry JDK_21*: platform selector 1 refuses 32-bit VMs"),
        ("ALL_CORBA", with_validator, "jdk11", "entry ALL_CORBA: validator CORBA refused it"),
    ]:
        machine.ruk(valid_vms, class_path=class_path, ruk_nl_win32_java_launcher_platform="1")
        result = run(machine)
        events = events_of(result.stderr)
        assert result.returncode != 0
        assert ERROR_PREFIX + NO_VALID_JVM in result.stderr
        refused = [details for what, details in events if what == "refused"]
        assert f"{java_of(homes[refused_home])}: {reason}" in refused, (valid_vms, refused)
        # Every candidate is accounted for, and nothing was taken.
        assert sorted(candidates(events)) == sorted(java_of(home) for home in homes.values())
        for executable in candidates(events):
            assert any(line.startswith(executable + ": entry ") for line in refused), (valid_vms, executable)
        assert not [details for what, details in events if what == "taken"]
        assert ("choice", "no VM taken of 3 found") in events
        if "CORBA" in valid_vms:
            # The validator's own verdict, with its exit code, comes first.
            validator = [details for what, details in events if what == "validator"]
            assert any(re.fullmatch(rf"CORBA on {re.escape(java_of(homes['jdk11']))}: exit code [1-9]\d*", line)
                       for line in validator), validator


def test_candidate_description_and_its_source(machine, homes):
    machine.ruk("17+")
    events = events_of(run(machine).stderr)
    jdk11 = homes["jdk11"]
    assert ("source", f"PATH folder {jdk11}/bin") in events
    assert ("candidate", f"{jdk11}/bin/java home {jdk11} kind JDK version 11.0.20 vendor Sun 64-bit, "
                         f"described from release file {jdk11}/release") in events
    registered = machine.home("registered", "17.0.2")
    machine.register(("SOFTWARE\\Wow6432Node\\JavaSoft\\JDK\\17.0.2", {"JavaHome": registered}))
    events = events_of(run(machine).stderr)
    assert ("source", f"registry file {machine.registry}") in events
    assert ("source", "registry key HKEY_LOCAL_MACHINE\\SOFTWARE\\JavaSoft\\JDK (32-bit view)") in events
    assert ("source", "registry key HKEY_LOCAL_MACHINE\\SOFTWARE\\JavaSoft\\JRE (64-bit view): absent") in events
    assert ("candidate", f"{registered}/bin/java home {registered} kind JDK version 17.0.2 vendor Sun 32-bit, "
                         "described from the registry key's name") in events


@pytest.mark.skipif(os.geteuid() != 0, reason="the rule applies to an elevated (root) launcher")
def test_secure_folder_refusal_names_folder_owner_and_mode(machine):
    home = machine.home("unsecured", "17.0.2")
    home.chmod(0o777)
    machine.path = [home / "bin"]
    machine.ruk("ALL", ruk_nl_designer_jvm_securefolder_check="true")
    events = events_of(run(machine).stderr)
    assert ("secure folder", f"{home}: unsecured, owner uid 0, mode 0777") in events
    assert ("refused", f"{java_of(home)}: secure-folder rule: its home {home} is unsecured") in events


def test_verify_refusal_names_the_property(machine):
    specs = machine.app / "jvmspecs"
    specs.mkdir()
    shutil.copy(VERIFY_JAR, specs / "Verify.jar")
    home = machine.home("jdk17", "17.0.2")
    machine.register(("SOFTWARE\\Vendor\\Runtimes\\17", {"JavaHome": home}))
    (specs / "spec.txt").write_text(spec("PLATFORM_HINT:", ["\\HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\Runtimes\\17\\JavaHome"],
                                         "java.specification.version=1.8...\n"))
    environment = machine.environment()
    environment["RUK_TRACE"] = "1"
    result = subprocess.run([str(PROBE), "1", str(machine.app), "spec.txt"], cwd=str(machine.app), env=environment,
                            capture_output=True, text=True, timeout=120)
    events = events_of(result.stderr)
    assert ("source", f"specification file {specs}/spec.txt") in events
    refused = [details for what, details in events if what == "refused"]
    assert refused == [f'{java_of(home)}: Verify: property java.specification.version is 17, not 1.8...'], result.stderr
    assert "vm=none" in result.stdout


def test_started_vm_and_its_exact_argument_vector(machine):
    # A home whose path holds a blank; its java records the arguments it got.
    home = machine.home("jdk 21", "21.0.1", bits=32)
    received = machine.root / "received"
    (home / "bin" / "java").write_text(
        f"#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > '{received}'\nexec '{JAVA}' \"$@\"\n")
    machine.path = [home / "bin"]
    machine.ruk("ALL", ruk_nl_win32_java_launcher_platform="3")
    result = run(machine, args=("exit", "7", "two words", ""))
    assert result.returncode == 7, result.stderr
    events = events_of(result.stderr)
    what = [w for w, _ in events]
    assert what.index("taken") < what.index("choice") < what.index("vm") < what.index("java argv")
    details = dict(events)
    assert details["vm"].startswith(f'"{java_of(home)}" home "{home}" kind JDK version 21.0.1')
    argv = shlex.split(details["java argv"])
    assert argv == [java_of(home), *received.read_text().split("\0")[:-1]]
    assert argv[-4:] == ["exit", "7", "two words", ""]
    working_directory = next(line for line in result.stdout.splitlines() if line.startswith("working-directory="))
    assert details["java working directory"] == working_directory.split("=", 1)[1]
    assert events[-1] == ("java exit code", "7")


def test_trace_to_a_file_is_appended_and_private(machine, homes):
    machine.ruk("ALL")
    trace_file = machine.root / "ruk.trace"
    first = run(machine, trace=str(trace_file))
    second = run(machine, trace=str(trace_file))
    assert PREFIX not in first.stderr + second.stderr
    events = events_of(trace_file.read_text())
    assert [what for what, _ in events].count("executable") == 2  # both runs kept
    assert events[-1] == ("java exit code", "0")
    assert stat.S_IMODE(trace_file.stat().st_mode) == 0o600
    # A file that cannot be opened: said once, and the trace goes to standard error.
    result = run(machine, trace=str(machine.root / "missing" / "ruk.trace"))
    assert result.returncode == 0
    assert result.stderr.startswith(f"{PREFIX}trace file: cannot open {machine.root}/missing/ruk.trace (")
    assert ("java exit code", "0") in events_of(result.stderr)


def normalised(text):
    """The output without what differs between any two runs: the temporary
    file's name and the echo of the RUK_TRACE variable itself."""
    text = re.sub(r"/ruk[A-Za-z0-9]{6}\b", "/rukXXXXXX", text)
    return "\n".join(line for line in text.splitlines() if "ruk_trace" not in line.lower())


@pytest.mark.parametrize("valid_vms", ["ALL", "17+"], ids=["starts", "refuses"])
def test_output_unchanged_by_the_trace(machine, homes, valid_vms):
    machine.ruk(valid_vms)
    plain = run(machine, trace=None)
    for trace in ("", "0", str(machine.root / "ruk.trace"), "1"):
        traced = run(machine, trace=trace)
        assert traced.returncode == plain.returncode, trace
        assert normalised(traced.stdout) == normalised(plain.stdout), trace
        stderr = "".join(line for line in traced.stderr.splitlines(True) if not line.startswith(PREFIX))
        assert stderr == plain.stderr, trace
        if trace in ("", "0"):
            assert traced.stderr == plain.stderr
