"""The browser gives back the memory of a large document: the page that laid
it out is replaced, so the conversions after it start from the browser's
idle size instead of the size of the largest document it has held."""
import time

import client
from conftest import pdf_info, private_bytes
from process_tree import descendants

SECTIONS = 2000  # 12 elements each: 24,000 elements, about 170 pages
NO_MEMORY_LIMIT = str(1 << 40)
SETTLE_TIME = 5  # for processes that are ending to be gone


def browser_bytes(worker):
    """Private bytes of the browser's processes, as the worker's limit counts them."""
    total = 0
    for pid in descendants(worker.proc.pid):
        try:
            total += private_bytes(pid)
        except (FileNotFoundError, ProcessLookupError):
            pass  # ended while it was read
    return total


def long_document(path):
    """Headings, paragraphs with inline markup and short lists: no tables,
    so nothing is cut and the document is laid out whole."""
    sections = "\n".join(
        f"<h3>Section {i}</h3><p>Text of section {i}, with <b>bold</b>, <i>italic</i> and "
        f"<a href='#s{i}'>a link</a>.</p><ul><li>one {i}</li><li>two</li>"
        f"<li>three <code>x</code></li></ul>" for i in range(SECTIONS))
    path.write_text(f"<!DOCTYPE html><html><body>{sections}</body></html>")
    return path


def test_after_a_large_document_the_browser_is_back_near_its_size(start_worker, tmp_path):
    worker = start_worker(limit=NO_MEMORY_LIMIT)
    small = tmp_path / "small.html"
    small.write_text("<p>A short page.</p>")
    big = long_document(tmp_path / "big.html")

    def convert(source, timeout=180):
        answer = worker.request(client.conversion_request([
            {"SourceURL": str(source), "DestFile": str(tmp_path / "out.pdf")}]), timeout)
        assert answer.endswith(f"{source}:PASSED,"), answer

    for _ in range(2):  # the browser started and its page in use
        convert(small)
    before = browser_bytes(worker)
    convert(big, timeout=600)
    assert pdf_info(tmp_path / "out.pdf")["pages"] > 100
    convert(small)  # the next request is served at the size the browser had before

    deadline = time.monotonic() + SETTLE_TIME
    while (after := browser_bytes(worker)) > 1.5 * before and time.monotonic() < deadline:
        time.sleep(0.2)
    assert after <= 1.5 * before, "browser at %d MiB after the large document, %d MiB before" % (
        after >> 20, before >> 20)
