"""Real conversions: pages rendered by the library, merged, saved, and read
back with pdfinfo and pdftotext."""

import re

from conftest import HERE, free_port, pdf_info, pdf_text
import client


def test_two_tasks_merge_into_the_first_destination(start_worker, tmp_path, pages):
    worker = start_worker()
    first, second = tmp_path / "first.pdf", tmp_path / "second.pdf"
    alpha, bravo = pages + "alpha.html", pages + "bravo.html"
    answer = worker.request(client.conversion_request([
        {"SourceURL": alpha, "DestFile": str(first)},
        {"SourceURL": bravo, "DestFile": str(second)},
    ]))
    assert answer == "InitializePDF:SUCCESS," + alpha + ":PASSED," + bravo + ":PASSED,"
    assert pdf_info(first)["pages"] == 2
    text = pdf_text(first)
    assert text.index("AlphaMarker") < text.index("BravoMarker")
    assert not second.exists()


def test_page_size_and_orientation(start_worker, tmp_path):
    worker = start_worker()
    alpha = HERE / "pages" / "alpha.html"
    cases = [
        ({}, (612, 792)),  # US Letter by default
        ({"PageWidth": 595, "PageHeight": 842}, (595, 842)),
        ({"PageWidth": 595, "PageHeight": 842, "PageOrientation": "Landscape"}, (842, 595)),
        ({"Orientation": "landscape"}, (792, 612)),
    ]
    for number, (settings, (width, height)) in enumerate(cases):
        destination = tmp_path / ("page%d.pdf" % number)
        # Plain file paths and file URLs both load.
        source = str(alpha) if number % 2 else alpha.as_uri()
        answer = worker.request(client.conversion_request(
            [dict(SourceURL=source, DestFile=str(destination), **settings)]))
        assert answer.endswith(source + ":PASSED,"), answer
        info = pdf_info(destination)
        assert abs(info["width"] - width) < 1 and abs(info["height"] - height) < 1, (settings, info)
        assert "AlphaMarker" in pdf_text(destination)


def test_sources_that_cannot_be_loaded(start_worker, tmp_path, pages):
    worker = start_worker()
    missing = pages + "missing.html"
    refused = "http://127.0.0.1:%d/page.html" % free_port()
    answer = worker.request(client.conversion_request([
        {"SourceURL": missing, "DestFile": str(tmp_path / "missing.pdf")},
        {"SourceURL": refused, "DestFile": str(tmp_path / "refused.pdf")},
    ]))
    pattern = (re.escape("InitializePDF:SUCCESS," + missing) + r":FAILED,ERROR_CODE:404,ERROR_MESSAGE:(.+)"
               + re.escape(refused) + r":FAILED,ERROR_CODE:(\d+),ERROR_MESSAGE:(.+)")
    match = re.fullmatch(pattern, answer, re.S)
    assert match, answer
    assert int(match.group(2)) not in (0, 404)
    assert not (tmp_path / "missing.pdf").exists()


def test_pages_are_not_reported_saved_when_the_first_destination_is_unusable(start_worker, tmp_path,
                                                                              pages):
    worker = start_worker()
    alpha, bravo = pages + "alpha.html", pages + "bravo.html"
    answer = worker.request(client.conversion_request([
        {"SourceURL": alpha, "DestFile": str(tmp_path / "no" / "a.pdf")},
        {"SourceURL": bravo, "DestFile": str(tmp_path / "b.pdf")},
    ]))
    invalid = ":FAILED,ERROR_CODE:400,ERROR_MESSAGE:Invalid output file path"
    assert answer == "InitializePDF:SUCCESS," + alpha + invalid + bravo + invalid
    assert list(tmp_path.glob("*.pdf")) == []
