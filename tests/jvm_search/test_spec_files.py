"""The search driven by JVM specification files, with the Verify program run
for real on each candidate: platform hints from the registry file, path hints
relative to the installer location file "sea_loc" and on the fixed drives."""
import shutil
import subprocess

import pytest

from conftest import PROBE, VERIFY_JAR, java_of


@pytest.fixture
def installer(machine):
    """app/jvmspecs with Verify.jar; the probe runs in app."""
    specs = machine.app / "jvmspecs"
    specs.mkdir()
    shutil.copy(VERIFY_JAR, specs / "Verify.jar")

    def search(*spec_texts, selector=1, working_directory=None):
        names = []
        for i, text in enumerate(spec_texts):
            (specs / f"spec{i}.txt").write_text(text)
            names.append(f"spec{i}.txt")
        result = subprocess.run(
            [str(PROBE), str(selector), str(working_directory or machine.app), *names],
            cwd=str(machine.app),
            env=machine.environment(),
            capture_output=True,
            text=True,
            timeout=120,
        )
        assert result.returncode == 0, result.stderr
        return probe_answer(result.stdout)

    return search


def probe_answer(stdout):
    return [line for line in stdout.splitlines() if line.startswith("vm=")][-1][3:]


def spec(hints_block, hints, properties="java.specification.version=17\njava.vm.name=OpenJDK*\n"):
    return (
        "DESC: runtimes for the test\r\n"
        "JVM_EXE: bin\\java\r\n"
        f"JVM_PROPERTIES\r\n{properties}/:\r\n"
        f"{hints_block}\r\n" + "".join(f"{hint}\r\n" for hint in hints) + "/:\r\n"
    )


def test_platform_hint_from_the_registry(machine, installer):
    home = machine.home("jdk17", "17.0.2")
    machine.register(("SOFTWARE\\Vendor\\Runtimes\\17", {"JavaHome": home}),
                     ("SOFTWARE\\Vendor\\Runtimes\\18", {"Other": "x"}))
    hint = "\\HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\Runtimes\\1*\\JavaHome"
    assert installer(spec("PLATFORM_HINT:", [hint])) == java_of(home)
    # Properties the candidate does not report: refused by Verify.
    assert installer(spec("PLATFORM_HINT:", [hint], "java.specification.version=1.8...\n")) == "none"
    # The selector: the home is 64-bit.
    assert installer(spec("PLATFORM_HINT:", [hint]), selector=3) == "none"
    assert installer(spec("PLATFORM_HINT:", [hint]), selector=2) == java_of(home)


def test_path_hint_relative_to_the_installer_location(machine, installer):
    home = machine.home("jre", "17.0.2", jdk=False)
    # The installer was root/inst/setup; the location file lies beside the
    # working directory's folder.
    (machine.root / "sea_loc").write_text(f"{machine.root}/inst/setup")
    # ..\jre names the folder jre beside the installer's folder.
    (machine.root / "jre").symlink_to(home)
    found = installer(spec("PATH_HINT:", ["..\\jre"]), working_directory=machine.root / "work")
    assert found == str(machine.root / "jre" / "bin" / "java")
    # No location file: no candidate.
    (machine.root / "sea_loc").unlink()
    assert installer(spec("PATH_HINT:", ["..\\jre"]), working_directory=machine.root / "work") == "none"


def test_path_hint_on_the_fixed_drives(machine, installer):
    home = machine.home("jdk17", "17.0.2")
    relative = str(home).lstrip("/")  # tried below "/", the first fixed drive
    assert installer(spec("PATH_HINT:", [relative])) == java_of(home)
    # A second file without JVM_EXE: keeps the first file's executable; its
    # property table is its own.
    second = "JVM_PROPERTIES\r\njava.specification.version=17\r\n/:\r\nPATH_HINT:\r\n" + relative + "\r\n/:\r\n"
    assert installer(spec("PATH_HINT:", ["nowhere/jdk"]), second) == java_of(home)


def test_spec_file_that_cannot_be_opened(machine, installer):
    result = subprocess.run([str(PROBE), "1", str(machine.app), "missing.txt"], cwd=str(machine.app),
                            env=machine.environment(), capture_output=True, text=True, timeout=60)
    assert probe_answer(result.stdout) == f"error: could not open file for read: {machine.app}/jvmspecs/missing.txt"


def test_verify_that_hangs_or_prints_too_much(machine, installer):
    home = machine.home("slow", "17.0.2", bits=32)
    # A java that never answers: refused after the time limit, not waited for.
    (home / "bin" / "java").write_text("#!/bin/sh\nexec /bin/sleep 30\n")
    relative = str(home).lstrip("/")
    assert installer(spec("PATH_HINT:", [relative]), selector=3) == "none"
    # A java that floods its output: the first 4096 bytes are judged.
    (home / "bin" / "java").write_text("#!/bin/sh\necho banner\n/usr/bin/yes 17 | /usr/bin/head -c 100000\n")
    assert installer(spec("PATH_HINT:", [relative], "java.specification.version=17\n"), selector=3) == java_of(home)
