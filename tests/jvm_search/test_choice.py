"""Which VM the launcher starts when it searches: registry rows and PATH
folders, the valid-VM list, ruk.nl.jvm.high, the platform selector, validators
and duplicates."""
import os

from conftest import ERROR_PREFIX, JAVA, NO_VALID_JVM, VALIDATOR_JAR, DEMO_JAR, java_of

JDK_KEY = "SOFTWARE\\JavaSoft\\JDK"
JRE_KEY_32 = "SOFTWARE\\Wow6432Node\\JavaSoft\\Java Runtime Environment"


def test_finds_the_jdk_behind_usr_bin_java(machine):
    # /usr/bin/java -> /etc/alternatives/java -> the JDK's bin/java.
    machine.path = [os.path.dirname(os.path.abspath("/usr/bin/java"))]
    machine.ruk("JDK_J2")
    assert machine.chosen() == str(JAVA)


def test_registry_and_path_together(machine):
    registered = machine.home("registered", "17.0.2")
    on_path = machine.home("on-path", "11.0.20", jdk=False)
    machine.register((f"{JDK_KEY}\\17.0.2", {"JavaHome": registered}))
    machine.path = [on_path / "bin", machine.root / "missing", machine.registry]  # not folders: nothing
    for valid_vms, high, expected in [
        ("ALL", "", registered),       # the highest version
        ("ALL", "0", on_path),         # "0": the PATH comes first, and the first found wins
        ("JRE ALL", "0", on_path),
        ("JDK ALL", "0", registered),  # entries in order
        ("1.8* 17*", "", registered),
        ("11+", "", registered),
        ("11*", "", on_path),
    ]:
        machine.ruk(valid_vms, ruk_nl_jvm_high=high)
        assert machine.chosen() == java_of(expected), (valid_vms, high)


def test_platform_selector(machine):
    jdk17 = machine.home("jdk17-64", "17.0.2")
    jdk21 = machine.home("jdk21-32", "21.0.1", bits=32)
    machine.path = [jdk17 / "bin", jdk21 / "bin"]
    for selector, expected in [
        ("1", jdk17),  # 64-bit VMs only
        ("3", jdk21),  # 32-bit VMs only
        ("2", jdk17),  # both; a 64-bit VM outranks a 32-bit one whatever the versions
        ("0", jdk17),
    ]:
        machine.ruk("ALL", ruk_nl_win32_java_launcher_platform=selector)
        assert machine.chosen() == java_of(expected), selector


def test_registry_views_give_the_architecture(machine):
    home32 = machine.home("jre8", "1.8.0_391", bits=32, jdk=False)
    machine.register((f"{JRE_KEY_32}\\1.8", {"JavaHome": home32, "MicroVersion": "0"}))
    machine.ruk("JRE", ruk_nl_win32_java_launcher_platform="3")
    assert machine.chosen() == java_of(home32)
    # The default selector (1) refuses the 32-bit view's runtime.
    machine.ruk("JRE")
    assert machine.chosen().startswith(ERROR_PREFIX + NO_VALID_JVM)


def test_composite_entry_validator(machine):
    jdk17 = machine.home("jdk17", "17.0.2")
    jre11 = machine.home("jre11", "11.0.20", jdk=False)
    machine.path = [jdk17 / "bin", jre11 / "bin"]
    class_path = f"{DEMO_JAR}:{VALIDATOR_JAR}"
    # The validator accepts VMs that hold the named module (java.compiler)...
    machine.ruk("ALL_COMPILER", class_path=class_path)
    assert machine.chosen() == java_of(jdk17)
    # ...and refuses every VM for a module no current VM ships; the next entry decides.
    machine.ruk("JDK_CORBA 11*", class_path=class_path)
    assert machine.chosen() == java_of(jre11)
    machine.ruk("ALL_17+_CORBA", class_path=class_path)
    assert machine.chosen().startswith(ERROR_PREFIX + NO_VALID_JVM)
    # Without the validator on the class path no VM passes.
    machine.ruk("ALL_COMPILER")
    assert machine.chosen().startswith(ERROR_PREFIX + NO_VALID_JVM)


def test_duplicates_keep_the_first_record(machine):
    home = machine.home("jdk17", "17.0.2")
    other = machine.home("jdk11", "11.0.20")
    machine.path = [home / "bin", other / "bin"]
    machine.ruk("ALL")
    assert machine.chosen() == java_of(home)
    # The registry's 32-bit view lists the same home and version: its record
    # comes first and the PATH's 64-bit record of it is dropped, so the
    # default selector (64-bit only) now passes over that home.
    machine.register((f"SOFTWARE\\Wow6432Node\\JavaSoft\\JDK\\17.0.2", {"JavaHome": home}))
    assert machine.chosen() == java_of(other)


def test_relative_current_vm(machine):
    recorded = machine.home("recorded", "11.0.20")
    newer = machine.home("newer", "21.0.1")
    machine.path = [newer / "bin"]
    (machine.app / "vm").symlink_to(recorded)
    machine.ruk("ALL", ruk_nl_current_vm="vm/bin/java")
    assert machine.chosen() == str(machine.app / "vm" / "bin" / "java")


def test_empty_valid_vm_list(machine):
    machine.path = [machine.home("jdk17", "17.0.2") / "bin"]
    machine.ruk(None, ruk_nl_current_vm="missing/bin/java")
    result = machine.run()
    assert result.returncode != 0
    assert result.stderr.startswith(ERROR_PREFIX + NO_VALID_JVM)
    assert "launch-property=" not in result.stdout


def test_validator_receives_1_and_the_upper_cased_word(machine):
    home = machine.home("recording", "17.0.2", bits=32)
    starts = machine.root / "starts"
    (home / "bin" / "java").write_text(
        f"#!/bin/sh\nprintf '%s\\n' \"$@\" >> '{starts}'\necho >> '{starts}'\nexec '{JAVA}' \"$@\"\n"
    )
    machine.path = [home / "bin"]
    machine.ruk("ALL_desktop", class_path=f"{DEMO_JAR}:{VALIDATOR_JAR}", ruk_nl_win32_java_launcher_platform="3")
    assert machine.chosen() == java_of(home)
    validator_run, application_run = starts.read_text().split("\n\n")[:2]
    assert validator_run.splitlines()[-3:] == ["com.telvo.util.jvm.Validator", "1", "DESKTOP"]
    assert "demo.LaunchDemo" in application_run.splitlines()
