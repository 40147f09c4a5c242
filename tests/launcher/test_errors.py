"""Every way the launcher can fail before or while starting Java: one error line
on standard error ("Quickmast Error: " and the text) and exit code 1, never a
crash, never a Java start."""
import os
import shutil

import pytest

from conftest import ERROR_PREFIX, JAVA, empty_registry

NO_VM = ("Could not find a valid Java virtual machine to load.\n\n"
         "You may need to reinstall a supported Java virtual machine.")
PROPERTIES_MISSING = "The Quickmast properties file is missing"
PROPERTIES_INVALID = "The Parcelor properties file contains invalid information"


def start_failed(code):
    return f"Windows error {code} occured while loading the Java VM"


def assert_error(result, text):
    assert result.returncode == 1, result
    assert result.stderr == ERROR_PREFIX + text + "\n", result.stderr
    assert "working-directory=" not in result.stdout  # the Java program did not run


# No VM can be found on this machine by search alone: nothing on the search
# path, an empty registry.
def without_installed_vms(tmp_path):
    return {"PATH": "/nonexistent", "RUK_REGISTRY": str(empty_registry(tmp_path))}


def test_executable_that_cannot_be_located(app, tmp_path):
    # Started under a name that is neither a path to it nor on the search path.
    result = app.run(argv0="no-such-launcher", cwd=tmp_path, env={"PATH": "/nonexistent"})
    assert_error(result, "unable to locate executable")


def test_executable_found_on_the_search_path(app, tmp_path):
    app.ruk(current_vm=str(JAVA))
    result = app.run("exit", "0", argv0="hello", cwd=tmp_path, env={"PATH": f"/nonexistent:{app.dir}"})
    assert result.returncode == 0, result.stderr


def test_missing_properties_file(app):
    result = app.run()
    assert_error(result, PROPERTIES_MISSING)


def test_properties_file_found_in_the_current_directory(app, tmp_path):
    # Neither beside the launcher: the same base name in the current directory.
    elsewhere = tmp_path / "elsewhere"
    elsewhere.mkdir()
    app.ruk(current_vm=str(JAVA))
    shutil.move(app.ruk_path, elsewhere / "hello.ruk")
    result = app.run("exit", "0", cwd=elsewhere)
    assert result.returncode == 0, result.stderr


def test_unreadable_properties_file(app):
    app.ruk_path.mkdir()  # exists, but cannot be read as a file
    result = app.run()
    assert result.returncode == 1
    assert result.stderr.startswith(ERROR_PREFIX + "an unknown exception has occurrred.\n")
    assert str(app.ruk_path) in result.stderr


@pytest.mark.skipif(os.geteuid() == 0, reason="root reads files whatever their mode")
def test_properties_file_without_read_permission(app):
    app.ruk(current_vm=str(JAVA))
    app.ruk_path.chmod(0)
    result = app.run()
    assert result.returncode == 1
    assert result.stderr.startswith(ERROR_PREFIX + "an unknown exception has occurrred.\n")


@pytest.mark.parametrize("text", [
    "",
    "ruk.class.path=lib.jar\nruk.nl.current.vm=/x/java\n",
    "ruk.nl.java.launcher.main.class=\nruk.class.path=lib.jar\nruk.nl.current.vm=/x/java\n",
    "ruk.nl.java.launcher.main.class=demo.Main\nruk.nl.current.vm=/x/java\n",
    "ruk.nl.java.launcher.main.class=demo.Main\nruk.class.path=\nruk.nl.current.vm=/x/java\n",
    # Separators only: a VM would read the empty class path as its current folder.
    "ruk.nl.java.launcher.main.class=demo.Main\nruk.class.path= ;;: \nruk.nl.current.vm=/x/java\n",
    # CLASSPATH is not set: the class path is empty after substitution.
    "ruk.nl.java.launcher.main.class=demo.Main\nruk.class.path=$ENV_CLASSPATH$\nruk.nl.current.vm=/x/java\n",
    "ruk.nl.java.launcher.main.class=demo.Main\nruk.class.path=lib.jar\n",
    "ruk.nl.java.launcher.main.class=demo.Main\nruk.class.path=lib.jar\nruk.nl.valid.vm.list=\n",
    # A byte-order mark is read as three characters of the first key.
    "\ufeffruk.nl.java.launcher.main.class=demo.Main\nruk.class.path=lib.jar\nruk.nl.current.vm=/x/java\n",
], ids=["empty", "no-main-class", "empty-main-class", "no-class-path", "empty-class-path", "separators-only-class-path",
        "unset-env-classpath", "no-vm", "empty-vm-list", "byte-order-mark"])
def test_invalid_properties(app, text):
    app.write_ruk(text)
    result = app.run(env={"CLASSPATH": None})
    assert_error(result, PROPERTIES_INVALID)


def test_no_vm_found(app, tmp_path):
    app.ruk(ruk_nl_valid_vm_list="ALL")
    result = app.run(env=without_installed_vms(tmp_path))
    assert_error(result, NO_VM)


@pytest.mark.parametrize("vm", ["missing/bin/java", "/nonexistent/bin/java", "."],
                         ids=["relative-missing", "absolute-missing", "folder"])
def test_recorded_vm_that_is_not_there(app, tmp_path, vm):
    app.ruk(current_vm=vm, ruk_nl_valid_vm_list="ALL")
    result = app.run(env=without_installed_vms(tmp_path))
    assert_error(result, NO_VM)


def test_folder_named_on_the_command_line_skips_the_recorded_vm(app, recording_jdk, tmp_path):
    # A folder given with RUK_VM is no VM, and it leaves the choice to the
    # search of installed VMs, which finds none here.
    app.ruk(current_vm=str(recording_jdk.path), ruk_nl_valid_vm_list="ALL")
    result = app.run("RUK_VM", str(tmp_path), env=without_installed_vms(tmp_path))
    assert_error(result, NO_VM)
    assert recording_jdk.starts() == []


def test_vm_that_cannot_be_started(app, tmp_path):
    # A file that is not a program: the system refuses it (EACCES).
    not_a_program = tmp_path / "jdk" / "bin" / "java"
    not_a_program.parent.mkdir(parents=True)
    not_a_program.write_text("not a program\n")
    not_a_program.chmod(0o644)
    app.ruk(current_vm=str(not_a_program))
    assert_error(app.run(), start_failed(13))


def test_launch_properties_file_that_cannot_be_created(app, recording_jdk):
    app.ruk(current_vm=str(recording_jdk.path))
    result = app.run(env={"TMPDIR": "/nonexistent"})
    assert result.returncode == 1
    assert result.stderr.startswith(ERROR_PREFIX + "an unknown exception has occurrred.\n")
    assert "/nonexistent" in result.stderr
    assert recording_jdk.starts() == []


def test_working_directory_that_does_not_exist(app):
    app.ruk(current_vm=str(JAVA), ruk_user_dir="/nonexistent/work")
    assert_error(app.run(), start_failed(2))


@pytest.mark.skipif(os.geteuid() != 0, reason="the secure-folder rule applies only to an elevated launcher")
def test_vm_that_declines_to_start(app, recording_jdk):
    # A VM in a folder that any user can change is refused when the rule is on;
    # the launcher then has nothing to wait for, and does not report success.
    recording_jdk.path.parent.chmod(0o777)
    app.ruk(current_vm=str(recording_jdk.path), ruk_nl_designer_jvm_securefolder_check="true")
    result = app.run()
    assert result.returncode == 1, result
    assert "Security Error" in result.stdout
    assert recording_jdk.starts() == []


def test_heap_size_too_large_to_write(app, recording_jdk):
    app.ruk(current_vm=str(recording_jdk.path), ruk_nl_java_option_java_heap_size_max="99999999999999999999m")
    result = app.run()
    assert result.returncode == 1
    assert result.stderr.startswith(ERROR_PREFIX)
    assert "ruk.nl.java.option.java.heap.size.max" in result.stderr
    assert recording_jdk.starts() == []


@pytest.mark.parametrize("argument, reason", [
    ('say "hi"', "it holds a double quote"),
    ('a"b', "it holds a double quote"),
    ("*.txt x", 'it holds a blank and a "*"'),
])
def test_argument_that_cannot_pass_whole(app, recording_jdk, argument, reason):
    app.ruk(current_vm=str(recording_jdk.path))
    result = app.run("x", argument)
    assert_error(result, f"the argument {argument} cannot be passed on to the Java program whole: {reason}")
    assert recording_jdk.starts() == []


def test_no_pause_prompt_after_an_error(app, tmp_path):
    app.ruk(ruk_nl_valid_vm_list="ALL", ruk_win32_console_pause="Yes")
    result = app.run(env=without_installed_vms(tmp_path))
    assert_error(result, NO_VM)
