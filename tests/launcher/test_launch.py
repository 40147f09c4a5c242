"""The launcher starting the real JDK: the Java command line it composes from
the .ruk file, the launch properties file it hands over, the working directory
and the exit code that comes back."""
import os
import signal
import subprocess
from pathlib import Path

import pytest

from conftest import JAVA, SERVICE_MAIN_CLASS, demo_jar, empty_registry
from demo_app import MAIN_CLASS, demo_args, demo_report
from service_harness import PATIENCE, wait_until

J2_OPTIONS = ["--add-opens", "java.base/jdk.internal.loader=ALL-UNNAMED", "-Dsun.java2d.uiScale.enabled=false"]


def launch_properties_path(args):
    """The launch properties file: the second argument after the main class."""
    return Path(args[args.index(MAIN_CLASS) + 2])


@pytest.mark.parametrize("code", [0, 3, 255])
def test_exit_code_of_java_comes_back(app, code):
    app.ruk(current_vm=str(JAVA))
    result = app.run(*demo_args(exit_code=code))
    assert result.returncode == code, result.stderr


def test_java_command_line(app, recording_jdk, tmp_path):
    lib = app.dir / "lib"
    lib.mkdir()
    (lib / "demo.jar").write_bytes(demo_jar().read_bytes())
    app.ruk(
        current_vm=str(recording_jdk.path),
        # Relative entries lie under the .ruk file's folder, whatever the
        # current directory; either list separator may be used, and empty
        # entries are dropped.
        class_path="lib\\demo.jar;;extra:/opt/abs.jar;",
        ruk_nl_java_option_java_heap_size_initial="64m",
        ruk_nl_java_option_java_heap_size_max="512M",
        ruk_nl_java_option_verbose="GC",
        ruk_nl_java_option_additional="-Dfirst=1  -Dsecond=two",
    )
    elsewhere = tmp_path / "elsewhere"
    elsewhere.mkdir()
    result = app.run(*demo_args("plain", "with blank", exit_code=0), cwd=elsewhere)
    assert result.returncode == 0, result.stderr

    cwd, args = recording_jdk.only_start()
    launch_properties = launch_properties_path(args)
    assert args == [
        *J2_OPTIONS, "-Xms67108864", "-Xmx536870912", "-verbose:gc", "-Dfirst=1", "-Dsecond=two",
        "-classpath", f"{app.dir}/lib/demo.jar:{app.dir}/extra:/opt/abs.jar",
        MAIN_CLASS, str(app.ruk_path), str(launch_properties),
        *demo_args("plain", "with blank", exit_code=0),
    ]
    # The VM really ran with these options: its GC log is on standard output.
    assert "[gc" in result.stdout
    report = demo_report(result.stdout)
    assert report.arguments == [str(app.ruk_path), str(launch_properties),
                                *demo_args("plain", "with blank", exit_code=0)]


def test_class_in_the_start_folder_is_not_on_the_class_path(app, tmp_path):
    # A class left in the folder a user starts the program from never runs:
    # the class path holds the listed entries and nothing else (a VM reads an
    # empty entry, as after a trailing separator, as its current folder).
    start = tmp_path / "start"
    start.mkdir()
    source = start / "Planted.java"
    source.write_text('public class Planted { public static void main(String[] a) { System.out.println("planted"); } }\n')
    subprocess.run([str(JAVA.parent / "javac"), "-d", str(start), str(source)], check=True)

    app.ruk(main_class="Planted", class_path=f";{demo_jar()};;", current_vm=str(JAVA))
    result = app.run(cwd=start)
    assert result.returncode == 1
    assert "planted" not in result.stdout
    assert "java.lang.ClassNotFoundException: Planted" in result.stderr

    app.ruk(class_path=f";{demo_jar()};;", current_vm=str(JAVA))
    result = app.run(*demo_args(exit_code=0), cwd=start)
    assert result.returncode == 0, result.stderr
    assert demo_report(result.stdout).class_path == str(demo_jar())


@pytest.mark.parametrize("value, option", [
    ("normal", ["-verbose"]), ("ALL", ["-verbose"]), ("Class", ["-verbose:class"]), ("none", []), ("", []),
])
def test_verbosity(app, recording_jdk, value, option):
    app.ruk(current_vm=str(recording_jdk.path), ruk_nl_java_option_verbose=value)
    result = app.run(*demo_args(exit_code=0))
    assert result.returncode == 0, result.stderr
    _, args = recording_jdk.only_start()
    assert args[len(J2_OPTIONS):args.index("-classpath")] == option


def test_unknown_verbosity_is_reported_and_disabled(app, recording_jdk):
    app.ruk(current_vm=str(recording_jdk.path), ruk_nl_java_option_verbose="Yes")
    result = app.run(*demo_args(exit_code=0))
    assert result.returncode == 0, result.stderr
    assert "invalid verbosity selection 'yes', disabling verbosity.\n" in result.stderr
    _, args = recording_jdk.only_start()
    assert not any(a.startswith("-verbose") for a in args)


def test_heap_size_beyond_32_bits_is_written_exactly(app, recording_jdk):
    app.ruk(current_vm=str(recording_jdk.path), ruk_nl_java_option_java_heap_size_max="2048m")
    result = app.run(*demo_args(exit_code=0))
    assert result.returncode == 0, result.stderr
    _, args = recording_jdk.only_start()
    assert "-Xmx2147483648" in args


def test_launch_properties_file(app, recording_jdk):
    app.ruk(current_vm=str(recording_jdk.path))
    env = {"RUK_E2E_Var": "C:\\x\\caf\u00e9"}
    result = app.run(*demo_args(exit_code=0), env=env)
    assert result.returncode == 0, result.stderr

    _, args = recording_jdk.only_start()
    path = launch_properties_path(args)
    assert path.parent == app.tmp and path.name.startswith("ruk")
    # The Java program read the file; once it has ended the file is gone.
    lines = demo_report(result.stdout).launch_properties
    assert not path.exists()
    value = "C:\\\\x\\\\caf\\u00e9"
    index = lines.index(f"ruk.nl.env.ruk_e2e_var={value}")
    assert lines[index:index + 3] == [
        f"ruk.nl.env.ruk_e2e_var={value}",
        f"ruk.nl.env.RUK_E2E_VAR={value}",
        f"ruk.nl.env.exact_case.RUK_E2E_Var={value}",
    ]
    # Three lines for every variable, then the VM that was started.
    assert len(lines) == 3 * len(result.env) + 1
    assert lines[-1] == f"ruk.nl.current.vm={recording_jdk.path}"


def test_relative_temporary_folder_gives_java_a_full_path(app, tmp_path):
    # The launcher makes the file from its properties folder while Java runs
    # in the start folder: the path Java receives must name the file there too.
    (app.dir / "rel").mkdir()
    start = tmp_path / "start"
    start.mkdir()
    app.ruk(current_vm=str(JAVA))
    result = app.run(*demo_args(exit_code=0), cwd=start, env={"TMPDIR": "rel"})
    assert result.returncode == 0, result.stderr
    report = demo_report(result.stdout)
    assert Path(report.arguments[1]).parent == app.dir / "rel"
    assert report.launch_properties[-1] == f"ruk.nl.current.vm={JAVA}"
    assert list((app.dir / "rel").iterdir()) == []


def test_standard_output_is_the_programs_own(app):
    # A program whose output is piped hands on nothing but its own bytes; the
    # company the VM names is a trace event.
    app.ruk(current_vm=str(JAVA))
    result = app.run(*demo_args(exit_code=0))
    assert result.returncode == 0, result.stderr
    assert result.stdout.startswith("argument[0]=")
    traced = app.run(*demo_args(exit_code=0), env={"RUK_TRACE": "1"})
    assert traced.stdout.startswith("argument[0]=")
    assert f"ruk-trace: company: {JAVA}: Debian\n" in traced.stderr


def not_a_program(folder):
    path = folder / "jdk" / "bin" / "java"
    path.parent.mkdir(parents=True)
    path.write_text("not a program\n")
    path.chmod(0o644)
    return path


@pytest.mark.parametrize("ending", ["exit 0", "exit 3", "no VM", "cannot start"])
def test_launch_properties_file_is_removed_when_the_launcher_ends(app, tmp_path, ending):
    # Each start writes the whole environment to a file of its own: none may
    # stay, or a restarted service fills the temporary folder with them.
    vms = {"no VM": None, "cannot start": str(not_a_program(tmp_path))}
    app.ruk(current_vm=vms.get(ending, str(JAVA)), ruk_nl_valid_vm_list="ALL")
    code = int(ending.split()[1]) if ending.startswith("exit") else 1
    result = app.run(*demo_args(exit_code=code), env={"PATH": "/nonexistent",
                                                      "RUK_REGISTRY": str(empty_registry(tmp_path))})
    assert result.returncode == code, result.stderr
    assert list(app.tmp.iterdir()) == []


def test_interrupt_at_the_terminal_is_the_java_programs(app, service_classes):
    # Ctrl+C reaches the whole foreground job: the Java program runs its
    # shutdown hooks and ends, and the launcher, which waited for it, ends with
    # its exit code and removes the launch properties file.
    app.ruk(main_class=SERVICE_MAIN_CLASS, class_path=str(service_classes), current_vm=str(JAVA))
    hook, started = app.dir / "hook-ran", app.dir / "started"
    launcher = subprocess.Popen([str(app.exe), "--hook", str(hook), "--started", str(started)], cwd=app.dir,
                                env=app.environment(), stdin=subprocess.DEVNULL, start_new_session=True)
    try:
        wait_until(started.exists, "the Java program did not start")
        os.killpg(launcher.pid, signal.SIGINT)
        assert launcher.wait(timeout=PATIENCE) == 128 + signal.SIGINT
        assert hook.read_text() == "hook ran"
        assert list(app.tmp.iterdir()) == []
    finally:
        if launcher.poll() is None:
            os.killpg(launcher.pid, signal.SIGKILL)


def test_working_directory(app, recording_jdk, tmp_path):
    start = tmp_path / "start"
    start.mkdir()
    (app.dir / "work").mkdir()
    cases = [
        ("", start),                          # where the launcher was started
        ("work", app.dir / "work"),           # relative to the .ruk file's folder
        (str(tmp_path), tmp_path),            # absolute
    ]
    for user_dir, expected in cases:
        app.ruk(current_vm=str(recording_jdk.path), ruk_user_dir=user_dir)
        result = app.run(*demo_args(exit_code=0), cwd=start)
        assert result.returncode == 0, result.stderr
        assert Path(demo_report(result.stdout).working_directory) == expected, user_dir
    assert sorted(str(cwd) for cwd, _ in recording_jdk.starts()) == sorted(str(e) for _, e in cases)


def test_relative_current_vm_is_taken_from_the_properties_folder(app, recording_jdk, tmp_path):
    relative = os.path.relpath(recording_jdk.path, app.dir)
    app.ruk(current_vm=relative)
    result = app.run(*demo_args(exit_code=4), cwd=tmp_path)
    assert result.returncode == 4, result.stderr
    assert len(recording_jdk.starts()) == 1


def test_vm_named_on_the_command_line(app, recording_jdk, tmp_path):
    # RUK_VM wins over the recorded VM; it and its value still reach Java.
    app.ruk(current_vm="/nonexistent/bin/java")
    result = app.run("RUK_VM", str(recording_jdk.path), *demo_args(exit_code=5))
    assert result.returncode == 5, result.stderr
    _, args = recording_jdk.only_start()
    assert args[-len(demo_args(exit_code=5)) - 2:][:2] == ["RUK_VM", str(recording_jdk.path)]


def test_missing_vm_on_the_command_line_is_ignored(app, recording_jdk):
    app.ruk(current_vm=str(recording_jdk.path))
    result = app.run("RUK_VM", "/nonexistent/java", *demo_args(exit_code=0))
    assert result.returncode == 0, result.stderr
    assert len(recording_jdk.starts()) == 1


@pytest.mark.parametrize("found_by", ["current-vm", "search"])
def test_describing_the_vm_never_runs_it(app, recording_jdk, tmp_path, found_by):
    # The version and vendor come from the JDK's files: the only start of java
    # is the launch itself, whether the VM was recorded or found on the PATH.
    if found_by == "current-vm":
        app.ruk(current_vm=str(recording_jdk.path))
        env = {}
    else:
        # Any platform: the recording java is a script, not a 64-bit image.
        app.ruk(ruk_nl_valid_vm_list="ALL", ruk_nl_win32_java_launcher_platform="2")
        env = {"PATH": str(recording_jdk.path.parent), "RUK_REGISTRY": str(empty_registry(tmp_path))}
    result = app.run(*demo_args(exit_code=0), env=env)
    assert result.returncode == 0, result.stderr
    assert len(recording_jdk.starts()) == 1


def test_paths_and_arguments_with_blanks_and_non_ascii(tmp_path, recording_jdk):
    from conftest import App
    app = App(tmp_path / "my app \u00e9t\u00e9")
    (app.dir / "lib dir").mkdir()
    (app.dir / "lib dir" / "d\u00e9mo.jar").write_bytes(demo_jar().read_bytes())
    # Characters beyond ASCII are written as \\u escapes in the .ruk file.
    app.ruk(current_vm=str(recording_jdk.path), class_path="lib dir/d\\u00e9mo.jar",
            ruk_user_dir="w\\u00f6rk")
    (app.dir / "w\u00f6rk").mkdir()
    arguments = ["a b", "\u00fcber", "*.txt", ""]
    result = app.run(*demo_args(*arguments, exit_code=6))
    assert result.returncode == 6, result.stderr

    cwd, args = recording_jdk.only_start()
    assert cwd == app.dir / "w\u00f6rk"
    assert args[args.index("-classpath") + 1] == f"{app.dir}/lib dir/d\u00e9mo.jar"
    report = demo_report(result.stdout)
    assert report.arguments[0] == str(app.ruk_path)
    assert report.arguments[2:] == demo_args(*arguments, exit_code=6)


def test_argument_naming_an_existing_file_becomes_a_full_path(app, recording_jdk, tmp_path):
    start = tmp_path / "start"
    (start / "data").mkdir(parents=True)
    (start / "data" / "in.txt").write_text("x")
    app.ruk(current_vm=str(recording_jdk.path))
    result = app.run(*demo_args("data/in.txt", "data/none.txt", exit_code=0), cwd=start)
    assert result.returncode == 0, result.stderr
    assert demo_report(result.stdout).arguments[2:] == demo_args(
        str(start / "data" / "in.txt"), "data/none.txt", exit_code=0)


def test_backslashes_in_arguments_reach_java_doubled(app, recording_jdk):
    # The arguments text doubles every backslash of an application argument;
    # the Java side of the product reads them so.
    app.ruk(current_vm=str(recording_jdk.path))
    result = app.run(*demo_args("C:\\in", "a\\b c", exit_code=0))
    assert result.returncode == 0, result.stderr
    assert demo_report(result.stdout).arguments[2:4] == ["C:\\\\in", "a\\\\b c"]


def test_i_protects_the_next_token(app, recording_jdk):
    app.ruk(current_vm=str(recording_jdk.path))
    result = app.run("-i", "-qmrukservice", *demo_args(exit_code=0))
    assert result.returncode == 0, result.stderr
    assert demo_report(result.stdout).arguments[2:4] == ["-i", "-qmrukservice"]


@pytest.mark.parametrize("value, prompted", [("Yes", True), ("on", True), ("t", False), ("", False)])
def test_pause_prompt(app, value, prompted):
    app.ruk(current_vm=str(JAVA), ruk_win32_console_pause=value)
    result = app.run(*demo_args(exit_code=0))
    assert result.returncode == 0, result.stderr
    assert ("[press enter to close this window]\n" in result.stdout) == prompted
