#!/usr/bin/python3
"""A client of the pdfconvert worker, written from its wire protocol alone.

Request: the body's byte length as 6 decimal digits, then the XML body.
Answer: the byte length of the status text in decimal, a comma, the text;
then the worker closes the connection. A worker that cannot start its PDF
library sends the 21 bytes "InitializePDF:FAILED" plus a zero byte instead.

Used by the end-to-end tests and the demo; run it with --help for the
command-line use.
"""

import argparse
import socket
import sys
from xml.sax.saxutils import quoteattr

INIT_FAILED = b"InitializePDF:FAILED\0"


class ProtocolError(Exception):
    pass


def frame(body):
    """The bytes of one request: 6-digit length and body."""
    if isinstance(body, str):
        body = body.encode("utf-8")
    if len(body) > 999999:
        raise ValueError("a request body holds at most 999999 bytes")
    return b"%06d" % len(body) + body


def exchange(port, data, timeout=120.0, host="127.0.0.1"):
    """Sends raw bytes and returns everything the worker sends back until it
    closes the connection (b"" when it answers nothing). The sending side is
    closed after the data, so a worker waiting for more sees the end."""
    with socket.create_connection((host, port), timeout=timeout) as conn:
        try:
            conn.sendall(data)
            conn.shutdown(socket.SHUT_WR)
        except OSError:
            # The worker may refuse a bad header and close before all was sent
            # (reset, broken pipe, or not connected any more): read what it said.
            pass
        chunks = []
        while True:
            try:
                chunk = conn.recv(65536)
            except ConnectionResetError:
                break
            if not chunk:
                break
            chunks.append(chunk)
    return b"".join(chunks)


def unframe(raw):
    """The status text of an answer; raises ProtocolError when the length
    prefix does not match what followed it."""
    length, comma, text = raw.partition(b",")
    if not comma or not length.isdigit():
        raise ProtocolError("answer without a length prefix: %r" % raw[:80])
    if int(length) != len(text):
        raise ProtocolError("length prefix %s, but %d bytes followed" % (length.decode(), len(text)))
    return text.decode("utf-8")


def request(port, body, timeout=120.0):
    """Sends one request. Returns the status text, None when the worker closed
    without answering, or INIT_FAILED when its library could not start."""
    raw = exchange(port, frame(body), timeout)
    if not raw:
        return None
    if raw == INIT_FAILED:
        return INIT_FAILED
    return unframe(raw)


def _setting(name, value):
    return "<Setting name=%s value=%s/>" % (quoteattr(name), quoteattr(str(value)))


def conversion_request(tasks=(), operation=None, fonts=None, terminate=False):
    """The XML of a request.

    tasks: a list of dicts of task settings (SourceURL, DestFile, MarginTop...);
    operation: settings of the ConvertPDF operation itself;
    fonts: settings of an InitialisePDF operation (customerFont, VarnoFont, SystemFont).
    """
    parts = ['<?xml version="1.0" encoding="UTF-8"?>', "<PDFRequest>"]
    if fonts:
        parts.append('<PDFOperation name="InitialisePDF">')
        parts += [_setting(k, v) for k, v in fonts.items()]
        parts.append("</PDFOperation>")
    if tasks or operation:
        parts.append('<PDFOperation name="ConvertPDF">')
        parts += [_setting(k, v) for k, v in (operation or {}).items()]
        for task in tasks:
            parts.append("<PDFTask>")
            parts += [_setting(k, v) for k, v in task.items()]
            parts.append("</PDFTask>")
        parts.append("</PDFOperation>")
    if terminate:
        parts.append('<PDFOperation name="Terminate"/>')
    parts.append("</PDFRequest>")
    return "\n".join(parts)


def main(argv=None):
    parser = argparse.ArgumentParser(description="Talk to a pdfconvert worker on 127.0.0.1.")
    parser.add_argument("--port", type=int, required=True, help="the worker's port")
    sub = parser.add_subparsers(dest="command", required=True)
    convert = sub.add_parser("convert", help="convert pages into one PDF")
    convert.add_argument("--dest", required=True, help="the PDF to write")
    convert.add_argument("--landscape", action="store_true")
    convert.add_argument("--page-size", metavar="WxH", help="page size in points, e.g. 595x842")
    convert.add_argument("sources", nargs="+", help="URLs or file paths, in page order")
    sub.add_parser("terminate", help="end the worker")
    args = parser.parse_args(argv)

    if args.command == "terminate":
        answer = request(args.port, conversion_request(terminate=True))
        print("worker ended" if answer is None else "unexpected answer: %r" % answer)
        return 0 if answer is None else 1

    tasks = []
    for source in args.sources:
        task = {"SourceURL": source, "DestFile": args.dest}
        if args.landscape:
            task["Orientation"] = "Landscape"
        if args.page_size:
            width, _, height = args.page_size.partition("x")
            task.update(PageWidth=int(width), PageHeight=int(height))
        tasks.append(task)
    answer = request(args.port, conversion_request(tasks))
    if answer is None:
        print("the worker did not answer", file=sys.stderr)
        return 1
    if answer == INIT_FAILED:
        print("the worker could not start its PDF library", file=sys.stderr)
        return 1
    print(answer)
    return 0 if answer.count(":PASSED,") == len(tasks) else 1


if __name__ == "__main__":
    sys.exit(main())
