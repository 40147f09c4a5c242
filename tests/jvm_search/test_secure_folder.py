"""The secure-folder rule, as root (an elevated launcher): VMs whose folders
users other than root could change are dropped from the choice and refused by
the start gate, only when ruk.nl.designer.jvm.securefolder.check is exactly
"true"."""
import os

import pytest

from conftest import ERROR_PREFIX, java_of

pytestmark = pytest.mark.skipif(os.geteuid() != 0, reason="the rule applies to an elevated (root) launcher")

SECURITY_TEXT = (
    "The JVM used for this installer seems to have been installed in a unsecured location "
    "(non-admin user folder). Installer would now exit. Please reach out to your vendor for more details."
)


def test_unsecured_home_dropped_from_the_choice(machine):
    secure = machine.home("secure", "11.0.20")
    unsecured = machine.home("unsecured", "21.0.1")
    unsecured.chmod(0o777)
    machine.path = [secure / "bin", unsecured / "bin"]
    for switch, expected in [("true", secure), ("TRUE", unsecured), ("", unsecured)]:
        machine.ruk("ALL", ruk_nl_designer_jvm_securefolder_check=switch)
        assert machine.chosen() == java_of(expected), switch


def test_gate_refuses_a_vm_in_an_unsecured_folder(machine):
    home = machine.home("recorded", "17.0.2")
    (home / "bin").chmod(0o775)  # writable by its group
    machine.ruk("ALL", ruk_nl_current_vm=java_of(home), ruk_nl_designer_jvm_securefolder_check="true")
    result = machine.run()
    assert result.returncode != 0
    assert result.stdout.endswith(
        f"\nSecurity Error! The JVM {java_of(home)} used for this installer seems to have been installed in a "
        "unsecured location (non-admin user folder). Installer would now exit. Please reach out to your vendor "
        "for more details.\n"
    )
    assert "launch-property=" not in result.stdout  # Java was not started
    assert "Security Error" in result.stderr and SECURITY_TEXT in result.stderr
    # With the switch in another case the gate is open.
    machine.ruk("ALL", ruk_nl_current_vm=java_of(home), ruk_nl_designer_jvm_securefolder_check="TRUE")
    assert machine.chosen() == java_of(home)


def test_home_that_cannot_be_examined_is_kept(machine):
    # A registered home that is not there gives 200, which does not refuse: the
    # launcher chooses it and then fails to start it (message 103), rather than
    # finding no VM (message 101).
    machine.register(("SOFTWARE\\JavaSoft\\JDK\\17.0.2", {"JavaHome": machine.root / "gone"}))
    machine.ruk("ALL", ruk_nl_designer_jvm_securefolder_check="true")
    assert machine.chosen().startswith(ERROR_PREFIX + "Windows error 2 occured while loading the Java VM")
