"""The launcher as a service ("-qmrukservice NAME") with this machine's JDK: the
states it reports on a NOTIFY_SOCKET that the test binds, how a stop request
(SIGTERM, SIGINT) ends the Java program, what other signals do, and that no
Java process outlives the launcher."""
import os
import signal
import time

import pytest

from conftest import ERROR_PREFIX, JAVA, empty_registry
from service_harness import (MAIN_CLASS, PATIENCE, RUNNING, START_PENDING, STOP_PENDING, NotifyListener,
                             assert_ended_cleanly, java_processes, report, running, stopped, wait_until)

NO_VM = "Could not find a valid Java virtual machine to load."


@pytest.mark.parametrize("address, stop", [("path", signal.SIGTERM), ("@abstract", signal.SIGINT)])
def test_stop_request_ends_java_and_the_service(app, service_classes, service, notify, address, stop):
    if address.startswith("@"):
        notify = NotifyListener(f"@ruk-test-{os.getpid()}-notify")
    svc = service(env={"NOTIFY_SOCKET": notify.address})
    notify.expect(START_PENDING, RUNNING)
    svc.wait_for_java()
    svc.signal(stop)
    notify.expect(STOP_PENDING, stopped(0))
    assert_ended_cleanly(svc, 0)
    notify.expect_silence()


@pytest.mark.parametrize("code, messages", [
    (0, [START_PENDING, RUNNING, STOP_PENDING, stopped(0)]),
    # Another exit code ends the service with RUNNING as the last state reported.
    (1, [START_PENDING, RUNNING]),
    (3, [START_PENDING, RUNNING]),
])
def test_java_ending_by_itself(service, notify, code, messages):
    svc = service("--exit", str(code), "500")
    notify.expect(*messages)
    assert_ended_cleanly(svc, code)
    notify.expect_silence()


def test_unknown_controls_and_the_hangup_change_nothing(service, notify):
    svc = service()
    notify.expect(START_PENDING, RUNNING)
    java = svc.wait_for_java()
    svc.signal(signal.SIGUSR1)
    svc.signal(signal.SIGUSR2)
    # The hangup of a closing session reaches every process group in it: the
    # launcher's and the Java program's own.
    os.killpg(svc.process.pid, signal.SIGHUP)
    os.killpg(java, signal.SIGHUP)
    notify.expect_silence(1.0)
    assert svc.process.poll() is None, svc.text()
    assert len(java_processes(svc.app)) == 1
    svc.signal(signal.SIGTERM)
    notify.expect(STOP_PENDING, stopped(0))
    assert_ended_cleanly(svc, 0)


@pytest.mark.parametrize("options, hook_runs", [
    ("", True),
    # A VM told to leave the signals alone ends at once on SIGTERM, without
    # its hooks; the stop still ends it and the service.
    ("-Xrs", False),
])
def test_a_stop_lets_shutdown_hooks_run(app, service, notify, options, hook_runs):
    hook = app.dir / "hook-ran"
    svc = service("--hook", str(hook), ruk_nl_java_option_additional=options)
    notify.expect(START_PENDING, RUNNING)
    svc.wait_for_java()
    svc.signal(signal.SIGTERM)
    notify.expect(STOP_PENDING, stopped(0))
    assert_ended_cleanly(svc, 0)
    assert hook.exists() == hook_runs
    if hook_runs:
        assert hook.read_text() == "hook ran"


def test_a_program_that_ignores_the_stop_is_killed_after_the_limit(service, notify):
    svc = service("--stubborn", ruk_nl_service_stop_timeout="2")
    notify.expect(START_PENDING, RUNNING)
    svc.wait_for_java()
    svc.signal(signal.SIGTERM)
    notify.expect(STOP_PENDING)
    # A second request while the first is under way changes nothing.
    svc.signal(signal.SIGTERM)
    notify.expect(stopped(0))
    assert_ended_cleanly(svc, 0)
    assert "did not end within 2 s of the stop request" in svc.text()
    notify.expect_silence()


def test_without_notify_socket_the_service_runs_and_stops(app, service):
    hook = app.dir / "hook-ran"
    svc = service("--hook", str(hook), env={"NOTIFY_SOCKET": None})
    svc.wait_for_java()
    svc.signal(signal.SIGTERM)
    assert_ended_cleanly(svc, 0)
    assert hook.read_text() == "hook ran"


def test_no_vm_found(app, service, notify, tmp_path):
    svc = service(current_vm=None, ruk_nl_valid_vm_list="ALL",
                  env={"PATH": "/nonexistent", "RUK_REGISTRY": str(empty_registry(tmp_path))})
    notify.expect(START_PENDING, stopped(1))
    assert_ended_cleanly(svc, 1)
    assert svc.text().startswith(ERROR_PREFIX + NO_VM)
    notify.expect_silence()


def test_stop_request_before_java_started(app, service, notify, tmp_path):
    # The VM search runs a validator that waits for the test's word.
    gate = tmp_path / "gate"
    gate.mkdir()
    svc = service(current_vm=None, ruk_nl_valid_vm_list="ALL_SLOW",
                  env={"PATH": str(JAVA.parent), "RUK_REGISTRY": str(empty_registry(tmp_path)),
                       "SERVICE_TEST_GATE": str(gate)})
    notify.expect(START_PENDING)
    deadline = time.monotonic() + PATIENCE
    while not (gate / "validating").exists():
        assert time.monotonic() < deadline and svc.process.poll() is None, svc.text()
        time.sleep(0.05)
    svc.signal(signal.SIGTERM)
    notify.expect(STOP_PENDING)
    # The start finishes, and the Java program it started is stopped at once;
    # RUNNING is never reported after STOP_PENDING.
    (gate / "release").touch()
    notify.expect(stopped(0))
    assert_ended_cleanly(svc, 0)
    notify.expect_silence()


@pytest.mark.parametrize("name, problem", [
    ("", "the service name is empty"),
    ("n" * 256, "the service name has 256 characters; at most 255 are allowed"),
])
def test_unusable_service_names(app, service_classes, notify, name, problem):
    app.ruk(main_class=MAIN_CLASS, class_path=str(service_classes), current_vm=str(JAVA))
    result = app.run("-qmrukservice", name, env={"NOTIFY_SOCKET": notify.address})
    assert result.returncode == 1, result
    assert result.stderr == ERROR_PREFIX + problem + "\n"
    notify.expect_silence()
    assert java_processes(app) == []


SERVICE_MANAGER_VARIABLES = ["NOTIFY_SOCKET", "WATCHDOG_USEC", "WATCHDOG_PID",
                             "LISTEN_FDS", "LISTEN_PID", "LISTEN_FDNAMES"]


def test_the_service_managers_variables_stay_with_the_launcher(app, service, notify):
    # All of them are addressed to the launcher's process: the Java program
    # gets none of them, neither in its environment nor in its launch
    # properties file; other variables pass as before.
    given = {"WATCHDOG_USEC": "30000000", "WATCHDOG_PID": "1", "LISTEN_FDS": "1", "LISTEN_PID": "1",
             "LISTEN_FDNAMES": "web", "RUK_E2E_KEPT": "yes"}
    reported = app.dir / "report"
    svc = service("--report", str(reported), env=given)
    notify.expect(START_PENDING, RUNNING)
    svc.wait_for_java()
    values = report(reported)
    assert "RUK_E2E_KEPT" in values["env"]
    assert [name for name in SERVICE_MANAGER_VARIABLES if name in values["env"]] == []
    launch_names = {line.split("=", 1)[0] for line in values["launch"]}
    assert "ruk.nl.env.exact_case.RUK_E2E_KEPT" in launch_names
    assert [name for name in SERVICE_MANAGER_VARIABLES if f"ruk.nl.env.exact_case.{name}" in launch_names] == []
    svc.signal(signal.SIGTERM)
    notify.expect(STOP_PENDING, stopped(0))
    assert_ended_cleanly(svc, 0)


def test_a_stop_reaches_what_the_java_program_started(app, service, notify):
    child_file = app.dir / "child"
    svc = service("--child", str(child_file))
    notify.expect(START_PENDING, RUNNING)
    svc.wait_for_java()
    child = int(child_file.read_text())
    svc.signal(signal.SIGTERM)
    notify.expect(STOP_PENDING, stopped(0))
    assert_ended_cleanly(svc, 0)
    assert not running(child)


def test_a_killed_launcher_asks_the_java_program_to_stop(app, service, notify):
    # Killed outright (no unit ends the rest of its group here), the launcher
    # cannot stop Java itself: the Java program is sent SIGTERM, so its
    # shutdown hooks run and it ends.
    hook = app.dir / "hook-ran"
    svc = service("--hook", str(hook))
    notify.expect(START_PENDING, RUNNING)
    svc.wait_for_java()
    svc.signal(signal.SIGKILL)
    svc.wait()
    wait_until(lambda: java_processes(app) == [], "the Java program outlived its launcher")
    assert hook.read_text() == "hook ran"
