"""A manager that disappears while the service runs."""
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
