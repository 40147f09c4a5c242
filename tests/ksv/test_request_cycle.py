"""Request cycles driven by the manager: request POAs, servants and prepare."""
import pytest

CYCLE_SCRIPT = """wait ready
new
call poaName
call echo hello
prepare
done
gone
wait log Servant of request 1 deleted
new
call poaName
prepare
done rollback
gone
wait log Servant of request 2 deleted
"""


@pytest.mark.parametrize("work_loop", [False, True], ids=["runController", "work loop"])
def test_each_cycle_gets_a_fresh_request_poa_and_its_servant_goes_after_done(manager, work_loop):
    run = manager(CYCLE_SCRIPT, *(["--work-loop"] if work_loop else []))
    assert run.returncode == 0, run.stdout + run.stderr
    calls = run.cmds("call")
    assert [c["result"] for c in calls] == ["req-1", "KsvSample: hello", "req-2"]
    assert [c["result"] for c in run.cmds("prepare")] == [True, True]
    assert run.cmds("gone") == [{"cmd": "gone", "result": True}] * 2
    messages = run.messages()
    assert "$$$/KsvSample/done=Request ^0 done: ^1" in messages
    deleted = [r["params"] for r in run.records() if r["message"].startswith("$$$/KsvSample/servantDeleted")]
    # Request POAs are destroyed on a thread of their own; the servants are deleted on the main thread.
    assert deleted == [["1", "the main thread"], ["2", "the main thread"]]
    done = [r["params"] for r in run.records() if r["message"].startswith("$$$/KsvSample/done")]
    assert done == [["1", "commit"], ["2", "rollback"]]


@pytest.mark.parametrize("work_loop", [False, True], ids=["runController", "work loop"])
def test_asking_after_a_handler_while_its_poa_is_destroyed_never_stalls_the_service(manager, work_loop):
    # "gone" calls the old handler while its request POA is being destroyed; the
    # destruction waits for that call, which the main thread must still serve.
    # A stall there shows up on some cycles only, so there are many of them.
    cycles = 40
    script = "wait ready\n" + "new\ncall echo hi\ndone\ngone\n" * cycles
    run = manager(script, *(["--work-loop"] if work_loop else []))
    assert run.returncode == 0, run.stdout + run.stderr
    assert run.cmds("gone") == [{"cmd": "gone", "result": True}] * cycles


@pytest.mark.parametrize("answer, prepared", [(1, True), (2, False), (0, False)])
def test_prepare_is_true_only_when_the_handler_answers_1(manager, answer, prepared):
    run = manager("wait ready\nnew\nprepare\ndone\n", "--prepare-answer", str(answer))
    assert run.returncode == 0, run.stdout + run.stderr
    assert run.cmds("prepare") == [{"cmd": "prepare", "result": prepared}]


def test_a_failing_command_ends_the_script_with_an_error(manager):
    run = manager("wait ready\nnew\ncall noSuchOperation\necho not reached\n")
    assert run.returncode == 1
    [error] = run.cmds("error")
    assert error["message"].startswith("call noSuchOperation raised BAD_OPERATION")
    assert not run.cmds("echo")
    # The service is still ended properly.
    assert run.cmds("end") == [{"cmd": "end", "code": 0}]
