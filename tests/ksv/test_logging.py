"""Log records on their way from the service to the manager."""
import json
import re
import subprocess
import threading

from conftest import LIMIT, MANAGER, SAMPLE, environment


def request_records(run, request):
    return sorted(r["level"] for r in run.records()
                  if r["message"].startswith("$$$/KsvSample/request") and r["params"][0] == str(request))


def test_the_threshold_follows_set_log_level(manager):
    run = manager("""wait ready
cycle
wait log Request 1 check
loglevel 3
cycle
wait log Request 2 check
loglevel 8
cycle
wait log Request 3 trace
""")
    assert run.returncode == 0, run.stdout + run.stderr
    # Each request logs at levels 7, 8 and 3; the default threshold is 7.
    assert request_records(run, 1) == [3, 7]
    assert request_records(run, 2) == [3]
    assert request_records(run, 3) == [3, 7, 8]


def test_a_burst_travels_in_batches_of_at_most_50(manager):
    # A slow manager lets the burst pile up behind the call in flight.
    run = manager("wait ready\nwait log Burst event 60 of 60\n", "--burst", "60", options=["--log-delay", "300"])
    assert run.returncode == 0, run.stdout + run.stderr
    batches = [[r for r in e["records"] if r["message"].startswith("$$$/KsvSample/burst")] for e in run.ops("log")]
    batches = [b for b in batches if b]
    assert len(batches) >= 2
    assert all(len(e["records"]) <= 50 for e in run.ops("log"))
    assert [r["params"] for b in batches for r in b] == [[str(i), "60", "main"] for i in range(1, 61)]


def test_events_from_many_threads_each_arrive_once_and_in_order(manager):
    threads, count = 8, 100
    waits = "".join(f"wait log Burst event {count} of {count} from thread {t}\n" for t in range(1, threads + 1))
    run = manager("wait ready\n" + waits, "--burst", str(count), "--threads", str(threads))
    assert run.returncode == 0, run.stdout + run.stderr
    assert all(len(e["records"]) <= 50 for e in run.ops("log"))
    burst = [r["params"] for r in run.records() if r["message"].startswith("$$$/KsvSample/burst")]
    for t in range(1, threads + 1):
        numbers = [int(p[0]) for p in burst if p[2] == f"thread {t}"]
        assert numbers == list(range(1, count + 1)), f"thread {t}"


def test_null_and_very_long_texts_arrive_intact(manager):
    run = manager("wait ready\nwait log A parameter of 100000 characters\n", "--odd-texts")
    assert run.returncode == 0, run.stdout + run.stderr
    assert {"level": 7, "message": "", "params": []} in run.records()
    long = [r for r in run.records() if r["message"].startswith("$$$/KsvSample/long=")]
    assert long[0]["params"] == ["100000", "x" * 100000]


def test_a_manager_whose_log_raises_stops_the_flusher_once(tmp_path):
    trace = tmp_path / "trace.jsonl"
    argv = [str(MANAGER), "--log-raises", "--trace", str(trace), "--", str(SAMPLE)]
    with subprocess.Popen(argv, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                          text=True, env=environment(tmp_path)) as mgr:
        # Commands go in only once the service has dealt with the refused batch,
        # so that what follows does not race with the failing flusher.
        watchdog = threading.Timer(LIMIT, mgr.kill)
        watchdog.start()
        errors = []
        reader = threading.Thread(target=lambda: errors.extend(mgr.stderr))
        first = mgr.stderr.readline()
        assert first == "Unknown Exception in doFlush()\n"
        reader.start()
        mgr.stdin.write("wait ready\ncycle\nclose\nwait exit\n")
        mgr.stdin.close()
        mgr.wait(timeout=LIMIT)
        reader.join()
        watchdog.cancel()
    assert mgr.returncode == 0, errors
    stderr = first + "".join(errors)
    assert stderr.count("Unknown Exception in doFlush()") == 1
    # Later events go to standard error, unfiltered; the flusher is not restarted.
    assert "(7) $$$/KsvSample/request=Request ^0 started in ^1 # 1 # req-1\n" in stderr
    assert "(8) $$$/KsvSample/requestTrace=Request ^0 trace (level 8) # 1\n" in stderr
    assert "(7) $$$/KsvSample/stopped=KsvSample stopped\n" in stderr
    logs = [e for e in map(json.loads, trace.read_text().splitlines()) if e.get("op") == "log"]
    assert len(logs) == 1 and logs[0]["raised"] == "BAD_OPERATION"
    # Stopping a logger whose flusher already failed prints nothing.
    assert "flusher terminated abnormaly" not in stderr


def test_the_manager_shows_records_with_their_parameters(manager):
    run = manager("wait ready\ncycle 1 echo \"two words\"\nwait log echoes\n")
    assert run.returncode == 0, run.stdout + run.stderr
    assert re.search(r"^log \[7\] KsvSample/echo: Request 1 echoes two words$", run.stdout, re.MULTILINE)
    assert re.search(r"^log \[7\] Controller is signalling SIG_PID$", run.stdout, re.MULTILINE)
