"""libprocstart64.so called from the real JVM through ExecProcess."""
import os
import re
import shutil
import time
from pathlib import Path

import pytest

from conftest import LIB_DIR, SHORT_WAIT_DIR, SHOW_ARGV0

ARGV_SCRIPT = """#!/bin/sh
printf 'argv0=%s\\n' "$0"
for a in "$@"; do printf '[%s]\\n' "$a"; done
"""


def make_script(folder: Path, name: str, text: str) -> Path:
    folder.mkdir(parents=True, exist_ok=True)
    path = folder / name
    path.write_text(text)
    path.chmod(0o755)
    return path


def lines(result):
    return result.stdout.decode("utf-8").splitlines()


def results(result):
    return [line for line in lines(result) if line.startswith("result=")]


@pytest.mark.parametrize("mode", ["hidden", "minimized"])
def test_starts_program_in_folder_with_arguments(jvm, work_dir, mode):
    folder = work_dir / "d\u00e9 j\u00e0"  # blanks and non-ASCII in folder and program
    script = make_script(folder, "show \u00e1rgs", ARGV_SCRIPT)
    r = jvm.run("ExecCall", "call", mode, "show \u00e1rgs", str(folder) + "/",
                '-q "a b" "say \\"hi\\"" \u00e9t\u00e9 ""')
    assert r.returncode == 0, r.stderr
    out = lines(r)
    start = out.index(f"argv0={script}")
    assert out[start + 1:start + 7] == ["[-q]", "[a b]", '[say "hi"]', "[\u00e9t\u00e9]", "[]",
                                        "result=0 exit=0"]


@pytest.mark.parametrize("program, folder, name", [
    ("setup", "tools/", "setup"),
    ("bin\\run", "tools/", "run"),
    ("my pr\u00f6g", "d\u00e9 j\u00e0/", "my pr\u00f6g"),
])
def test_program_is_named_by_the_last_part_of_its_path(jvm, work_dir, program, folder, name):
    # The command line begins with the part of the application path after its
    # last separator: that is the program's argv[0], not the whole path.
    assert SHOW_ARGV0.exists(), f"{SHOW_ARGV0} is not built"
    target = work_dir / folder / program.replace("\\", "/")
    target.parent.mkdir(parents=True, exist_ok=True)
    shutil.copy(SHOW_ARGV0, target)
    r = jvm.run("ExecCall", "call", "hidden", program, str(work_dir / folder) + "/", "-q -x")
    assert r.returncode == 0, r.stderr
    out = lines(r)
    start = out.index(f"argv0={name}")
    assert out[start + 1:start + 4] == ["[-q]", "[-x]", "result=0 exit=0"]


def test_empty_arguments_give_no_argument(jvm, work_dir):
    make_script(work_dir, "prog", ARGV_SCRIPT)
    r = jvm.run("ExecCall", "call", "hidden", "prog", str(work_dir) + "/", "")
    out = lines(r)
    assert out[out.index(f"argv0={work_dir}/prog") + 1] == "result=0 exit=0"


def test_prints_diagnostic_lines_naming_the_library(jvm):
    r = jvm.run("ExecCall", "call", "hidden", "true", "/bin/", "")
    path = str(LIB_DIR / "libprocstart64.so")
    out = lines(r)
    assert out[:2] == [f" debug {path}",
                       f"Success {path} and value {path.index('procstart64')}"]


def test_exit_code_is_not_the_result_and_is_kept_per_call(jvm):
    r = jvm.run("ExecCall", "call", "hidden", "sh", "/bin/", '-c "exit 3"',
                "call", "minimized", "sh", "/bin/", '-c "kill -TERM $$"',
                "call", "hidden", "no-such-program", "/bin/", "")
    # The last start failed: its code is the result, the exit code stays.
    assert results(r) == ["result=0 exit=3", "result=0 exit=143", "result=2 exit=143"]


def test_bad_input_gives_error_codes_and_leaks_nothing(jvm, work_dir):
    tools = work_dir / "tools"
    make_script(tools, "setup", "#!/bin/sh\nexit 0\n")
    plain = work_dir / "plain.txt"
    plain.write_text("not a program\n")
    calls = [
        ("setup", str(tools), "", "result=2"),          # no separator added: ".../toolssetup"
        ("setup", str(tools) + "/", "", "result=0"),
        ("", "", "", "result=2"),                      # empty program, empty folder
        ("", str(tools) + "/", "", "result=13"),       # a folder is not a program
        ("plain.txt", str(work_dir) + "/", "", "result=13"),
        ("<null>", "/bin/", "", "result=22"),
        ("true", "<null>", "", "result=22"),
        ("true", "/bin/", "<null>", "result=22"),
    ]
    args = ["fds"]
    for program, folder, arguments, _ in calls:
        args += ["call", "hidden", program, folder, arguments]
    args += ["fds", "children"]
    r = jvm.run("ExecCall", *args)
    assert r.returncode == 0, r.stderr
    assert [line.split()[0] for line in results(r)] == [c[3] for c in calls]
    fds = [line for line in lines(r) if line.startswith("fds=")]
    assert fds[0] == fds[1]
    assert "children=0" in lines(r)


def test_program_gets_only_the_standard_descriptors(jvm):
    r = jvm.run("ExecCall", "call", "hidden", "ls", "/bin/", "-1 /proc/self/fd")
    listed = [line for line in lines(r) if re.fullmatch(r"\d+", line)]
    assert sorted(listed) == ["0", "1", "2", "3"]  # 3: the folder ls reads


def test_program_outliving_the_limit_keeps_running_and_is_reaped(jvm, work_dir):
    pid_file = work_dir / "pid"
    make_script(work_dir, "slow", f"#!/bin/sh\necho $$ > '{pid_file}.tmp'\n"
                                  f"mv '{pid_file}.tmp' '{pid_file}'\nexec sleep 6\n")
    java = jvm.start("ExecCall", "call", "hidden", "slow", str(work_dir) + "/", "", "pause",
                     lib_dir=SHORT_WAIT_DIR)
    try:
        out = []
        while not out or out[-1] != "paused":
            line = java.stdout.readline().decode()
            assert line, java.stderr.read().decode()
            out.append(line.rstrip("\n"))
        assert "result=0 exit=0" in out
        pid = int(pid_file.read_text())
        stat = Path(f"/proc/{pid}/stat")
        assert stat.read_text().split(")")[1].split()[0] != "Z", "ended at the limit"
        deadline = time.monotonic() + 30
        while stat.exists() and time.monotonic() < deadline:
            time.sleep(0.1)
        assert not stat.exists(), "left as a zombie inside the JVM"
    finally:
        java.communicate(b"\n", timeout=30)
    assert java.returncode == 0


def test_threads_see_their_own_exit_codes(jvm):
    r = jvm.run("ConcurrentExec", "4")
    assert [line for line in lines(r) if line.startswith("thread")] == [
        f"thread {n}: result=0 exit={n}" for n in range(1, 5)]
