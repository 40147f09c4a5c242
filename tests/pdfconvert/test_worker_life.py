"""How the worker starts and ends: its arguments, the parent watch, the
memory limit, Terminate, and a PDF library that cannot be loaded."""

import os
import pathlib
import shutil
import socket
import subprocess
import tempfile

import pytest

import client
from conftest import ENOUGH_MEMORY, free_port, private_bytes, run_worker

PORT_MESSAGE = "Failed to initialize server port."
LIMIT_MESSAGE = "Rendr Process reached maximum memory limit."


def test_without_memory_limit_it_stops_before_serving():
    port = free_port()
    ended = run_worker(port, os.getpid())
    assert ended.returncode == 1
    assert ended.stdout == LIMIT_MESSAGE
    with socket.socket() as s:  # and it never listened
        assert s.connect_ex(("127.0.0.1", port)) != 0


def test_memory_limit_is_checked_after_each_request(start_worker):
    probe = start_worker()
    idle = private_bytes(probe.proc.pid)
    probe.stop()
    # Room to start, but not for the PDF library, which takes several hundred
    # kilobytes more once loaded: the request is answered, then the worker ends.
    worker = start_worker(limit=idle + 300 * 1024)
    assert worker.request(client.conversion_request()) == "InitializePDF:SUCCESS,"
    assert worker.wait() == 1
    assert worker.output() == LIMIT_MESSAGE


def test_the_browser_counts_toward_the_memory_limit(start_worker, tmp_path, pages):
    # The worker alone stays within a few megabytes of its idle size; the
    # browser that renders for it takes far more than 40 MB.
    probe = start_worker()
    idle = private_bytes(probe.proc.pid)
    probe.stop()
    worker = start_worker(limit=idle + 40 * 1024 * 1024)
    source = pages + "alpha.html"
    answer = worker.request(client.conversion_request([{"SourceURL": source,
                                                        "DestFile": str(tmp_path / "a.pdf")}]))
    assert answer == "InitializePDF:SUCCESS," + source + ":PASSED,"
    assert worker.wait() == 1
    assert worker.output() == LIMIT_MESSAGE


def test_no_port_to_listen_on():
    # Without arguments: the message the server reads, and the usage for a
    # person at a terminal.
    ended = run_worker()
    assert (ended.returncode, ended.stdout) == (0, PORT_MESSAGE)
    assert ended.stderr.startswith("Usage: pdfconvert <port> <parent-process-id>")
    with socket.socket() as taken:
        taken.bind(("127.0.0.1", 0))
        taken.listen()
        ended = run_worker(taken.getsockname()[1], os.getpid(), ENOUGH_MEMORY)
    assert (ended.returncode, ended.stdout) == (0, PORT_MESSAGE)


def test_without_parent_it_refuses_to_start():
    ended = run_worker(free_port())
    assert ended.returncode == 2
    assert "Usage: pdfconvert" in ended.stderr


def test_help():
    ended = run_worker("--help")
    assert ended.returncode == 0
    assert "Usage: pdfconvert <port> <parent-process-id>" in ended.stdout


def test_parent_that_is_not_running_ends_it_at_once():
    for parent in ("0", "not-a-number", "-1", str(0x3FFFFFFF)):
        assert run_worker(free_port(), parent, ENOUGH_MEMORY).returncode == 0, parent


def test_parent_that_ends_ends_it(start_worker):
    parent = subprocess.Popen(["sleep", "600"])
    worker = start_worker(parent=parent.pid)
    parent.kill()
    parent.wait()
    # It checks every five seconds; allow for a loaded machine.
    assert worker.wait(30) == 0


@pytest.mark.skipif(os.geteuid() != 0 or shutil.which("setpriv") is None,
                    reason="starting the worker as another user than its parent needs root and setpriv")
def test_parent_of_another_user_counts_as_running(start_worker, tmp_path):
    # The worker may not signal a parent of another user (EPERM), and that
    # parent is still there: the worker goes on until it ends.
    parent = subprocess.Popen(["sleep", "600"])
    appdata = pathlib.Path(tempfile.mkdtemp(prefix="pdfworker-appdata", dir="/tmp"))
    os.chown(appdata, 65534, 65534)
    try:
        worker = start_worker(parent=parent.pid, runner=["setpriv", "--reuid=65534", "--regid=65534",
                                                         "--clear-groups"],
                              env={**os.environ, "XDG_DATA_HOME": str(appdata)})
        # Past the first check, and past a second one five seconds later.
        with pytest.raises(subprocess.TimeoutExpired):
            worker.wait(6)
        parent.kill()
        parent.wait()
        assert worker.wait(30) == 0
    finally:
        parent.kill()
        parent.wait()
        shutil.rmtree(appdata)


def test_parent_that_is_a_zombie_counts_as_ended(start_worker):
    parent = subprocess.Popen(["sleep", "600"])
    worker = start_worker(parent=parent.pid)
    parent.kill()  # not collected: a zombie until parent.wait()
    try:
        assert worker.wait(30) == 0
    finally:
        parent.wait()


def test_terminate_ends_it_without_converting(start_worker, tmp_path, pages):
    worker = start_worker()
    destination = tmp_path / "never.pdf"
    body = client.conversion_request(
        tasks=[{"SourceURL": pages + "alpha.html", "DestFile": str(destination)}], terminate=True)
    assert worker.request(body) is None
    assert worker.wait() == 0
    assert not destination.exists()


def test_library_that_cannot_be_loaded(start_worker, tmp_path):
    # Started elsewhere, the worker finds no library beside its folder.
    elsewhere = tmp_path / "a" / "b"
    elsewhere.mkdir(parents=True)
    worker = start_worker(cwd=elsewhere)
    raw = worker.exchange(client.frame(client.conversion_request()))
    assert raw == b"InitializePDF:FAILED\0"
    assert worker.wait() == 255  # -1
    # One line for the person who started it: where it looked, and why not.
    tried = tmp_path / "a" / "Folvane" / "ParchexDirStructure" / "Parchex" / "VarnoQDL.so"
    assert worker.errors() == (f"pdfconvert: cannot load the PDF library {tried}: "
                               "cannot open shared object file: No such file or directory\n")


def test_output_without_a_reader_does_not_end_it(start_worker):
    worker = start_worker(reader_gone=True)
    # Each of these makes the worker print its parse message into the pipe.
    for _ in range(3):
        assert worker.exchange(b"000007not xml") == b""
    assert worker.request(client.conversion_request()) == "InitializePDF:SUCCESS,"
    assert worker.proc.poll() is None


def test_a_stalled_client_is_let_go_and_the_next_one_served(start_worker):
    worker = start_worker()
    with socket.create_connection(("127.0.0.1", worker.port), timeout=120) as stalled:
        # A header and part of the body, and then nothing more.
        stalled.sendall(client.frame(client.conversion_request())[:20])
        # The worker lets the stalled client go after a bound of seconds; the
        # generous timeout only keeps the test from hanging.
        assert worker.request(client.conversion_request(), timeout=120) == "InitializePDF:SUCCESS,"
        try:
            assert stalled.recv(100) == b""  # closed without an answer
        except ConnectionResetError:
            pass
