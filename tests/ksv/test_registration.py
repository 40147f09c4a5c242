"""Registration of the sample with the manager, and the end of the service."""
import re
import socket
import subprocess
import threading

import pytest

from conftest import LIMIT, MANAGER, SAMPLE, environment

SIG_PID = "Controller is signalling SIG_PID"


def test_registration_signals_come_in_order(manager):
    run = manager("wait ready\n")
    assert run.returncode == 0, run.stdout + run.stderr
    capability = run.index(lambda e: e.get("op") == "signalStringValue")
    registered = run.index(lambda e: e.get("op") == "registerController")
    pid = run.index(lambda e: e.get("op") == "signalIntValue")
    ready = run.index(lambda e: e.get("op") == "signalEvent" and e["event"] == "READY")
    assert capability < registered < pid < ready
    assert run.trace[capability] == {"op": "signalStringValue", "name": "CTRL_CAPABILITY", "value": "CAP_LOG_OPT"}
    assert run.trace[registered]["nil"] is False
    assert run.trace[pid] == {"op": "signalIntValue", "name": "PID", "value": run.service_pid()}
    # The level-7 message is logged between registerController and PID; it travels
    # with the next batch, so only its arrival is certain, not its place.
    assert {"level": 7, "message": SIG_PID, "params": []} in run.records()
    assert run.cmds("end") == [{"cmd": "end", "code": 0}]


def test_the_first_manager_option_wins_and_disable_follows_ready(manager):
    # The manager puts "-IORFile" first; a later "-IOR" is not used.
    run = manager("wait ready\n", "-IOR", "IOR:garbage", "--disable")
    assert run.returncode == 0, run.stdout + run.stderr
    assert [e["event"] for e in run.ops("signalEvent")] == ["READY", "DISABLE"]


def test_without_a_handler_there_is_no_ready_and_no_request(manager):
    run = manager("wait registered\nnew\nprepare\ndone\n", "--no-handler")
    assert run.returncode == 0, run.stdout + run.stderr
    assert not [e for e in run.ops("signalEvent") if e["event"] == "READY"]
    assert run.cmds("new") == [{"cmd": "new", "nil": True}]
    assert run.cmds("prepare") == [{"cmd": "prepare", "result": False}]


@pytest.mark.parametrize("work_loop", [False, True], ids=["runController", "work loop"])
def test_closing_standard_input_ends_the_service(manager, work_loop):
    args = ["--work-loop"] if work_loop else []
    run = manager("wait ready\ncycle\nclose\nwait exit\n", *args)
    assert run.returncode == 0, run.stdout + run.stderr
    assert run.cmds("wait")[-1] == {"cmd": "wait", "target": "exit", "code": 0}
    if work_loop:
        units = int(re.search(r"work loop ended after (\d+) units of work", run.stdout).group(1))
        assert units > 0
    else:
        assert "KsvSample: request loop ended" in run.stdout
    # The flusher stopped with standard input, so the last event is on standard error.
    assert "(7) $$$/KsvSample/stopped=KsvSample stopped\n" in run.stderr


@pytest.mark.parametrize("content, message", [
    (None, "ERROR: Unable to open ior file:  {path}\n"),
    ("", "IOR file is invalid\n"),
    ("not a reference at all\n", "IOR file is invalid\n"),
    ("IOR:010000001a00000049444c3a636f6d2f7661\n", "IOR file is invalid\n"),  # truncated
], ids=["missing", "empty", "garbage", "truncated"])
@pytest.mark.parametrize("work_loop", [False, True], ids=["runController", "work loop"])
def test_an_unusable_ior_file_leaves_an_inert_controller(sample, tmp_path, content, message, work_loop):
    path = tmp_path / "manager.ior"
    if content is not None:
        path.write_text(content)
    run = sample("-IORFile", str(path), *(["--work-loop"] if work_loop else []))
    assert run.returncode == 0, run.stderr
    assert message.format(path=path) in run.stderr
    # runController returns at once; workPendingController answers false.
    expected = "work loop ended after 0 units of work" if work_loop else "request loop ended"
    assert expected in run.stdout


def test_events_without_a_flusher_use_the_fallback_format(sample, tmp_path):
    run = sample("-IORFile", str(tmp_path / "missing.ior"), "--log-before-init")
    assert run.returncode == 0, run.stderr
    assert run.stderr.startswith(
        "(7) $$$/KsvSample/early=Logged before the controller exists: ^0 # no flusher yet\n")


def stale_reference(tmp_path):
    """The reference of a manager that has ended."""
    path = tmp_path / "stale.ior"
    subprocess.run([str(MANAGER), "--ior-file", str(path)], input="", text=True, capture_output=True,
                   timeout=LIMIT, check=True, env=environment(tmp_path))
    return path


def test_an_unreachable_manager_ends_the_service_with_code_2(sample, tmp_path):
    run = sample("-IORFile", str(stale_reference(tmp_path)))
    assert run.returncode == 2, run.stderr
    # A refused connection is TRANSIENT: "system exception" and its minor code.
    assert re.search(r"^system exception\d+$", run.stderr, re.MULTILINE), run.stderr


def test_a_manager_that_disappears_during_registration_gives_code_1(tmp_path):
    ior = tmp_path / "manager.ior"
    with subprocess.Popen([str(MANAGER), "--ior-file", str(ior), "--exit-on", "registerController"],
                          stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                          env=environment(tmp_path)) as mgr:
        for line in mgr.stdout:  # the reference is written before this line
            if "manager reference in" in line:
                break
        service = subprocess.run([str(SAMPLE), "-IORFile", str(ior)], capture_output=True, text=True,
                                 timeout=LIMIT, stdin=subprocess.DEVNULL)
        assert mgr.wait(timeout=LIMIT) == 3
    # The call was under way when the connection went: COMM_FAILURE.
    assert service.returncode == 1, service.stderr


def test_without_a_manager_option_only_the_registration_failure_is_reported(sample):
    run = sample()
    assert run.returncode == 2, run.stderr
    # No flusher ever ran: nothing of it may show up.
    assert re.fullmatch(r"system exception\d+\n"
                        r"\(7\) \$\$\$/varnoserver/controller/msg\.exSystemException="
                        r"\^0: Caught a CORBA::SystemException\. # KsvSample\n", run.stderr), run.stderr


@pytest.fixture
def hang_up_port():
    """A port whose server reads the first request and closes the connection."""
    listener = socket.create_server(("127.0.0.1", 0))

    def serve():
        while True:
            try:
                connection, _ = listener.accept()
            except OSError:
                return
            with connection:
                connection.recv(64)

    threading.Thread(target=serve, daemon=True).start()
    yield listener.getsockname()[1]
    listener.close()


@pytest.mark.parametrize("reference, cause, code", [
    ("IOR:garbage", "MARSHAL", 2),
    ("not a reference", "BAD_PARAM", 2),
    ("corbaloc::127.0.0.1:{closed}/Manager", "TRANSIENT", 2),
    ("corbaloc::127.0.0.1:{hang_up}/Manager", "COMM_FAILURE", 1),
], ids=["malformed IOR", "not a reference", "nobody listening", "manager hangs up"])
def test_a_failed_start_ends_with_the_code_registration_gives(sample, hang_up_port, reference, cause, code):
    with socket.create_server(("127.0.0.1", 0)) as probe:
        closed = probe.getsockname()[1]
    run = sample("-IOR", reference.format(closed=closed, hang_up=hang_up_port))
    assert run.returncode == code, run.stderr
    assert f"ksv-sample: cannot start the controller: {cause}\n" in run.stderr
