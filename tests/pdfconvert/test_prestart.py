"""The worker has its browser started before the first request, with the
fonts of a request that names none. The first request keeps that browser
when it names no font folders either, and gets one started with its own
folders when it does."""
import re
import time

import pytest

import client
from process_tree import descendants
from test_fonts import pdf_faces

# DejaVu Serif under a family of its own, which only the request's folder has.
FAMILY, POSTSCRIPT_NAME = "Qdlfix Serif", "QdlfixSerif"


def renamed_face(folder):
    data = open("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", "rb").read()
    for encoding in ("utf-16-be", "latin-1"):  # the name table holds both forms
        data = data.replace("DejaVu".encode(encoding), "Qdlfix".encode(encoding))
    folder.mkdir()
    (folder / "QdlfixSerif.ttf").write_bytes(data)


def process_type(pid):
    """A browser process's --type (renderer, zygote, utility ...); none for the
    guard and the browser's main process."""
    try:
        # Not always split at zeros: the browser's processes rewrite theirs.
        found = re.search(rb"--type=([\w-]+)", open("/proc/%d/cmdline" % pid, "rb").read())
    except FileNotFoundError:
        return b"gone"
    return found and found.group(1)


def browser_processes(worker, limit=30):
    """The worker's processes once the browser started ahead has a page."""
    deadline = time.monotonic() + limit
    while time.monotonic() < deadline:
        pids = set(descendants(worker.proc.pid))
        if b"renderer" in map(process_type, pids):
            return pids
        time.sleep(0.1)
    raise AssertionError("no browser page was started ahead of the first request")


@pytest.mark.parametrize("own_fonts", [False, True])
def test_the_browser_started_ahead_serves_the_first_request_with_its_fonts(
        start_worker, tmp_path, own_fonts):
    fonts = None
    if own_fonts:
        renamed_face(tmp_path / "fonts")
        fonts = {"customerFont": str(tmp_path / "fonts")}
    worker = start_worker()
    ahead = browser_processes(worker)
    page, pdf = tmp_path / "page.html", tmp_path / "page.pdf"
    page.write_text(f"<!DOCTYPE html><p style=\"font-family: '{FAMILY}', serif\">Text</p>")

    answer = worker.request(client.conversion_request(
        [{"SourceURL": str(page), "DestFile": str(pdf)}], fonts=fonts))
    assert answer == f"InitializePDF:SUCCESS,{page}:PASSED,"
    now = set(descendants(worker.proc.pid))
    if own_fonts:  # a browser of its own, with the folder's face
        assert not ahead & now and pdf_faces(pdf) == {POSTSCRIPT_NAME}
    else:  # the same browser (each request has a renderer of its own), and the system's serif face
        assert {pid for pid in ahead if process_type(pid) is None} <= now
        assert pdf_faces(pdf) != {POSTSCRIPT_NAME}
