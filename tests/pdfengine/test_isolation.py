"""Requests from different customers pass through one library one after
another: nothing a page stores, caches or leaves running reaches the pages
converted after it. Pages come from a server on loopback, as a customer's
would."""
import os
import re
import subprocess
import time

from test_engine import page, pdftext

# Sets a cookie and an entry in each kind of web storage, then shows what it
# found of them before it did: a page converted after another one of these
# must find nothing.
KEEPER = """<p id="seen"></p><script>
const seen = 'cookie[' + document.cookie + '] local[' + localStorage.getItem('owner') +
             '] session[' + sessionStorage.getItem('owner') + ']';
document.getElementById('seen').textContent = seen;
document.cookie = 'owner=%(who)s; max-age=3600; path=/';
localStorage.setItem('owner', '%(who)s-local');
sessionStorage.setItem('owner', '%(who)s-session');
</script>"""
NOTHING_SEEN = "cookie[] local[null] session[null]"


def test_cookies_and_storage_stay_with_their_request(engine, web):
    for who in ("first", "second"):
        page(web.root, f"{who}.html", KEEPER % {"who": who})
    out = [engine.folder / f"{n}.pdf" for n in range(3)]
    report = engine.run({"steps": [
        {"source": web.url + "/first.html"}, {"do": "save", "path": str(out[0])},
        {"source": web.url + "/second.html"}, {"do": "save", "path": str(out[1])},
        {"source": web.url + "/first.html"}, {"do": "save", "path": str(out[2])},
    ]}, env={"QDL_TIMEOUT": "20"})
    assert all(r["ok"] for r in report["results"]), report["results"]
    for pdf in out:
        assert NOTHING_SEEN in pdftext(pdf)
    # Nor did the server get a cookie with any page (only, maybe, with the
    # icon the first page's own context asks for after it).
    pages = [r for r in web.requests if r["path"].endswith(".html")]
    assert [r["cookie"] for r in pages] == [None, None, None], web.requests


def svg_saying(path, word, days_old):
    path.write_text('<svg xmlns="http://www.w3.org/2000/svg" width="300" height="60">'
                    f'<text x="5" y="40" font-size="30">{word}</text></svg>')
    modified = time.time() - 86400 * days_old
    os.utime(path, (modified, modified))


def test_an_image_changed_on_the_server_is_fetched_again(engine, web):
    """Served with Last-Modified and no Cache-Control, an image is kept by a
    browser's cache for a while without asking the server again; a later
    request must ask, and print what the server has now."""
    image = web.root / "picture.svg"
    svg_saying(image, "EARLIER", 10)  # old enough to be kept unasked for a day
    page(web.root, "shows.html", '<img src="picture.svg" width="300" height="60">')
    out = [engine.folder / f"{n}.pdf" for n in range(2)]
    driver = engine.start({"steps": [
        {"source": web.url + "/shows.html"}, {"do": "save", "path": str(out[0])},
        {"do": "report"}, {"do": "pause", "seconds": 2},
        {"source": web.url + "/shows.html"}, {"do": "save", "path": str(out[1])},
    ]}, env={"QDL_TIMEOUT": "20"})
    try:
        driver.stdout.readline()  # the first document is saved
        svg_saying(image, "LATER", 1)
        final = driver.communicate(timeout=120)[0].strip().splitlines()[-1]
    finally:
        driver.kill()
        driver.wait()
    assert '"ok": false' not in final, final
    assert "EARLIER" in pdftext(out[0])
    assert "LATER" in pdftext(out[1])
    assert [r["path"] for r in web.requests].count("/picture.svg") == 2, web.requests


def test_a_page_spinning_after_its_print_leaves_the_next_request_alone(engine, web):
    """The page prints, then its script spins for ever: its renderer goes with
    its request, and the next page is converted in another one."""
    page(web.root, "spins.html", "<p>Printed, then spinning</p>",
         "<script>onload = () => setTimeout(() => { for (;;) {} }, 100)</script>")
    page(web.root, "small.html", "<p>Small and fine</p>")
    out = engine.folder / "out.pdf"
    report = engine.run({"steps": [
        {"source": web.url + "/spins.html"}, {"do": "pause", "seconds": 0.5},
        {"source": web.url + "/small.html"}, {"do": "save", "path": str(out)},
        {"do": "pause", "seconds": 2}, {"do": "report"},
        {"do": "pause", "seconds": 2}, {"do": "report"},
        {"do": "pause", "seconds": 2}, {"do": "report"},
    ]}, env={"QDL_TIMEOUT": "20"})
    spins, small = report["results"]
    # On a busy machine the spinning may start before the print: then the
    # page fails, as its own.
    assert spins["ok"] or (spins["code"] == 1003 and "spins.html" in spins["message"]), spins
    assert small["ok"], (report["results"], report["stderr"])
    assert "Small and fine" in pdftext(out)
    # No process of the browser is still spinning: none used a third of the
    # time in each of two windows of two seconds (a spinning renderer takes
    # all it is given; a renderer made for the next page is busy only while
    # it starts).
    first, second, third = (r["cpuSeconds"] for r in report["reports"])
    spinning = [process for process in third
                if process in first and third[process] - second[process] >= 0.7
                and second[process] - first[process] >= 0.7]
    assert spinning == [], report["reports"]
