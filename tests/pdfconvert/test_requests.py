"""What the worker answers, request after request, and what it leaves
unanswered without stopping."""

import client

PARSE_MESSAGE = "Failed to parse the PDF conversion request. \n"
INVALID_PATH = ":FAILED,ERROR_CODE:400,ERROR_MESSAGE:Invalid output file path"


def test_answers_over_a_workers_life(start_worker, tmp_path):
    worker = start_worker()
    unparsable = [b"000000", b"000007not xml", client.frame(b"<R>\0</R>"), client.frame(b"<R>")]
    unreadable = [b"", b"00", b"-00001<R/>", b"000100<R/>"]  # no header, short header or body
    for data in unparsable + unreadable:
        assert worker.exchange(data) == b"", data
    assert worker.output() == PARSE_MESSAGE * len(unparsable)

    # The first request that gets past parsing starts the library.
    assert worker.exchange(client.frame(client.conversion_request())) == b"22,InitializePDF:SUCCESS,"
    # Later ones never say so again; bytes past the announced body are ignored.
    assert worker.exchange(client.frame("<R/>") + b"<more/>") == b"0,"
    assert worker.request(client.conversion_request(fonts={"customerFont": str(tmp_path)})) == ""

    missing = str(tmp_path / "no" / "such" / "x.pdf")
    tasks = [
        {"SourceURL": "http://127.0.0.1/caf\u00e9.html", "DestFile": missing},
        {"SourceURL": "http://127.0.0.1/" + "x" * 300, "DestFile": missing},  # too long: refused
        {"DestFile": missing},
        {"SourceURL": "http://127.0.0.1/nofolder.html", "DestFile": "nofolder.pdf"},
    ]
    assert worker.request(client.conversion_request(tasks)) == (
        "http://127.0.0.1/caf\u00e9.html" + INVALID_PATH
        + ":FAILED,ERROR_CODE:1008,ERROR_MESSAGE:The SourceURL value is too long: 317 characters,"
          " at most 259" + ":FAILED,"
        + "http://127.0.0.1/nofolder.html" + INVALID_PATH)
    assert worker.proc.poll() is None


def test_body_with_blank_padded_header(start_worker):
    worker = start_worker()
    body = client.conversion_request().encode()
    assert worker.exchange(b"%6d" % len(body) + body) == b"22,InitializePDF:SUCCESS,"
