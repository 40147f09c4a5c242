"""A manager that disappears while the service runs."""
import os
import signal
import subprocess

from conftest import LIMIT, MANAGER, SAMPLE, environment


def read_until(stream, text):
    for line in stream:
        if text in line:
            return line
    raise AssertionError(f"the manager never said {text!r}")


def test_the_service_ends_cleanly_when_the_manager_dies_in_a_request(tmp_path):
    ior = tmp_path / "manager.ior"
    with subprocess.Popen([str(MANAGER), "--ior-file", str(ior)], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                          stderr=subprocess.DEVNULL, text=True, env=environment(tmp_path)) as mgr:
        read_until(mgr.stdout, "manager reference in")
        with subprocess.Popen([str(SAMPLE), "-IORFile", str(ior)], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, text=True) as service:
            mgr.stdin.write("wait ready\nnew\n")
            mgr.stdin.flush()
            read_until(mgr.stdout, "new: handler")
            mgr.kill()
            mgr.wait(timeout=LIMIT)
            # The request is still open; closing standard input must end the service all the same.
            out, err = service.communicate(input="", timeout=LIMIT)
    assert service.returncode == 0, err
    assert "KsvSample: request loop ended" in out
    # With the flusher stopped, the rest goes to standard error: the open
    # request's servant is deleted on the main thread and the request is rolled
    # back when the controller is destroyed.
    assert "(7) $$$/KsvSample/servantDeleted=Servant of request ^0 deleted on ^1 # 1 # the main thread\n" in err
    assert "(7) $$$/KsvSample/done=Request ^0 done: ^1 # 1 # rollback\n" in err


def test_a_manager_that_dies_during_a_log_batch_blocks_no_one(tmp_path):
    ior = tmp_path / "manager.ior"
    # A slow log sink keeps a batch in flight while the burst fills the next one.
    with subprocess.Popen([str(MANAGER), "--ior-file", str(ior), "--log-delay", "1000"], stdin=subprocess.PIPE,
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                          env=environment(tmp_path)) as mgr:
        read_until(mgr.stdout, "manager reference in")
        with subprocess.Popen([str(SAMPLE), "-IORFile", str(ior), "--burst", "60"], stdin=subprocess.PIPE,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True) as service:
            # The burst's first record arrives while its batch's call is under way.
            mgr.stdin.write("wait log Burst event 1 of 60\ncrash\n")
            mgr.stdin.flush()
            assert mgr.wait(timeout=LIMIT) == 3
            out, err = service.communicate(input="", timeout=LIMIT)
    assert service.returncode == 0, err
    assert err.count("Unknown Exception in doFlush()\n") == 1
    # At most one batch of 50 was in flight; the producer that waited for room
    # was released and every later event went to standard error.
    burst = [line for line in err.splitlines() if line.startswith("(7) $$$/KsvSample/burst=")]
    assert len(burst) >= 10
    assert burst[-1] == "(7) $$$/KsvSample/burst=Burst event ^0 of ^1 from ^2 # 60 # 60 # main"


def test_a_manager_that_dies_before_answering_ready_ends_the_service(tmp_path):
    ior = tmp_path / "manager.ior"
    with subprocess.Popen([str(MANAGER), "--ior-file", str(ior), "--exit-on", "signalEvent"],
                          stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                          env=environment(tmp_path)) as mgr:
        read_until(mgr.stdout, "manager reference in")
        service = subprocess.run([str(SAMPLE), "-IORFile", str(ior)], capture_output=True, text=True,
                                 timeout=LIMIT, stdin=subprocess.DEVNULL)
        assert mgr.wait(timeout=LIMIT) == 3
    assert service.returncode == 1, service.stderr
    assert "ksv-sample: cannot tell the manager it is ready: COMM_FAILURE\n" in service.stderr


def test_a_call_on_a_stalled_service_fails_after_the_timeout(tmp_path):
    with subprocess.Popen([str(MANAGER), "--timeout", "2", "--", str(SAMPLE)], stdin=subprocess.PIPE,
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                          env=environment(tmp_path)) as mgr:
        started = read_until(mgr.stdout, "(pid ")
        pid = int(started.rsplit("(pid ", 1)[1].rstrip(")\n"))
        mgr.stdin.write("wait ready\n")
        mgr.stdin.flush()
        read_until(mgr.stdout, "wait ready: ok")
        os.kill(pid, signal.SIGSTOP)
        try:
            mgr.stdin.write("prepare\n")
            mgr.stdin.close()
            failed = read_until(mgr.stdout, "error: prepare:")
            # The manager then ends the stalled service, which cannot close by itself.
            read_until(mgr.stdout, "killing it")
            assert mgr.wait(timeout=LIMIT) == 1
        finally:
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
    assert "TIMEOUT" in failed
