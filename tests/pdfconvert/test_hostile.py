"""A worker under a stream of hostile requests of every kind it must turn
away, interleaved with real ones, and with nobody reading its output: it
answers every real request, is still serving at the end, and its private
bytes stay flat. Bounded: a fixed number of rounds."""

import socket

import client
from conftest import HERE, private_bytes

ROUNDS = 20
# Growth of the worker's private bytes allowed between the end of the second
# round (every kind of request seen twice) and the end of the last.
MEMORY_SLACK = 4 << 20
ALPHA = (HERE / "pages" / "alpha.html").as_uri()


def nested(name, levels=150000):
    return client.frame("<r>" + ("<%s>" % name) * levels)


def task_request(tasks):
    return client.frame(client.conversion_request(tasks))


def hostile_requests(tmp_path):
    """Each as the bytes a client sends, then closing its sending side."""
    missing = str(tmp_path / "no" / "such" / "x.pdf")
    return {
        "connects and closes": b"",
        "header cut short": b"00",
        "body cut short": b"000100<R/>",
        "negative length": b"-00001<R/>",
        "not XML": client.frame("not xml"),
        "no element": client.frame("<!-- nothing -->"),
        "a zero byte": client.frame(b"<R>\0</R>"),
        "nested letters": nested("a"),
        "nested digits": nested("1"),
        "nested dashes": nested("-x"),
        "nested dots": nested("."),
        "nested quotes": nested('a"b'),
        "settings without name or value": client.frame(
            '<R><PDFOperation name="ConvertPDF"><PDFTask><Setting value="x"/>'
            '<Setting name="SourceURL"/></PDFTask></PDFOperation></R>'),
        "text over 259 characters": task_request(
            [{"SourceURL": "http://127.0.0.1/" + "x" * 300, "DestFile": missing}]),
        "text not UTF-8": client.frame(
            b'<R><PDFOperation name="ConvertPDF"><Setting name="SourceURL" value="\xff\xfe"/>'
            b'<Setting name="DestFile" value="' + missing.encode() + b'"/></PDFOperation></R>'),
        "over 100 tasks": task_request(
            [{"SourceURL": "http://127.0.0.1/p%d" % i, "DestFile": missing} for i in range(105)]),
        "unusable first destination": task_request(
            [{"SourceURL": ALPHA, "DestFile": missing},
             {"SourceURL": ALPHA, "DestFile": str(tmp_path / "second.pdf")}]),
    }


def stall(port):
    """A client that sends a header and part of its body, then waits."""
    stalled = socket.create_connection(("127.0.0.1", port))
    stalled.sendall(task_request([{"SourceURL": ALPHA, "DestFile": "/tmp/x.pdf"}])[:20])
    return stalled


def test_hostile_requests_leave_it_serving(start_worker, tmp_path):
    worker = start_worker(reader_gone=True)
    hostile = hostile_requests(tmp_path)
    baseline = None
    for round in range(ROUNDS):
        stalled = stall(worker.port) if round == ROUNDS // 2 else None
        for what, data in hostile.items():
            raw = worker.exchange(data, timeout=120)
            if raw:
                client.unframe(raw)  # a well-formed answer, whatever it says
            assert worker.proc.poll() is None, what
        destination = tmp_path / ("real%d.pdf" % round)
        answer = worker.request(client.conversion_request(
            [{"SourceURL": ALPHA, "DestFile": str(destination)}]), timeout=120)
        assert answer.endswith(ALPHA + ":PASSED,"), answer
        assert destination.read_bytes().startswith(b"%PDF-")
        if stalled:
            stalled.close()
        if round == 1:
            baseline = private_bytes(worker.proc.pid)
    growth = private_bytes(worker.proc.pid) - baseline
    assert growth <= MEMORY_SLACK, "private bytes grew by %d" % growth
    assert worker.proc.poll() is None
