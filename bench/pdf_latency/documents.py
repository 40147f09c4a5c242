#!/usr/bin/python3
"""The "documents" series: long real HTML documents that this machine's
packages install, and the benchmark's own pages, converted by the warm
pdfconvert, wkhtmltopdf and weasyprint in the same run, interleaved: time and
bytes per page of each, and the totals over the set.

    bench/pdf_latency/documents.py --build build [--runs 3]

The real documents: a release-notes page (valgrind's NEWS, 275 KB), a manual
(nettle's, 550 KB) and a library reference (libXi's, 290 KB); one that is
not installed is left out and named. The benchmark's own: its one-page and
ten-page documents and a ledger of 5,000 rows (sample_pages.py), which is
mostly structure tree when tagged.

The browser driven directly over DevTools, printing the same tagged PDF,
runs beside them: it is the floor of what a converter on this browser can
take.

Targets: pdfconvert's bytes per page at most 1.3 times wkhtmltopdf's over
the set (tagged as it is), and its total time at most 1.0 times
wkhtmltopdf's."""

import argparse
import os
import pathlib
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parents[1] / "tests" / "pdfconvert"))  # client.py

import converters  # noqa: E402
import devtools_pipe  # noqa: E402
import sample_pages  # noqa: E402
from results import pdf_pages, verdict  # noqa: E402
import worker_process  # noqa: E402

REAL_DOCUMENTS = {
    "valgrind NEWS": "/usr/share/doc/valgrind/html/dist.news.html",
    "nettle manual": "/usr/share/doc/nettle-dev/nettle.html",
    "libXi reference": "/usr/share/doc/libxi-dev/inputlib.html",
}
BYTES_PER_PAGE_TARGET = 1.3
TIME_TARGET = 1.0


def documents(scratch):
    """{name: path} of the set, with the real documents that are installed.
    Each real document is copied with its folder (its style sheets and
    images), and every folder gets the page style weasyprint is given."""
    own = sample_pages.write_documents(scratch)
    found = {"one page": own[1], "ten pages": own[10]}
    ledger = scratch / "ledger-5000.html"
    ledger.write_text(sample_pages.ledger(5000), encoding="utf-8")
    found["ledger, 5,000 rows"] = ledger
    for number, (name, path) in enumerate(REAL_DOCUMENTS.items()):
        if not os.path.isfile(path):
            print("left out (not installed): %s, %s" % (name, path))
            continue
        folder = scratch / ("real-%d" % number)
        shutil.copytree(os.path.dirname(path), folder, symlinks=False, ignore_dangling_symlinks=True)
        (folder / "page.css").write_text(sample_pages.page_css(), encoding="utf-8")
        found[name] = folder / os.path.basename(path)
    return found


class Wkhtmltopdf(converters.Wkhtmltopdf):
    """wkhtmltopdf taken at what it writes, as its users take it: on a real
    document that links to a scheme it does not know it still writes the
    whole PDF, and ends with 1 for the network error."""

    def convert(self, source, destination, scratch):
        args = self.arguments(pathlib.Path(source), pathlib.Path(destination), pathlib.Path(scratch))
        pathlib.Path(destination).unlink(missing_ok=True)
        done = subprocess.run(args, capture_output=True, timeout=self.timeout)
        if done.returncode not in (0, 1) or not pdf_pages(destination):
            raise converters.ConversionFailed("wkhtmltopdf ended with %d" % done.returncode)


def run(worker, scratch, runs, floor=None):
    """Times the series and prints its table. `floor`: the browser driven
    directly over DevTools (devtools_pipe.WarmChromium, started), whose
    tagged print is the least any converter on this browser can take."""
    everyone = [worker] + [c for c in (Wkhtmltopdf(), converters.Weasyprint()) if c.available()]
    if floor:
        everyone.append(floor)
    seconds, sizes, pages, failed = {}, {}, {}, {}
    sources = documents(scratch)
    for name, source in sources.items():
        for attempt in range(runs):
            shift = attempt % len(everyone)
            for converter in everyone[shift:] + everyone[:shift]:
                key = (converter.name, name)
                if key in failed:
                    continue
                destination = scratch / ("out-%d.pdf" % everyone.index(converter))
                start = time.perf_counter()
                try:
                    converter.convert(source, destination, scratch)
                except converters.ConversionFailed as e:
                    failed[key] = str(e)
                    continue
                seconds.setdefault(key, []).append(time.perf_counter() - start)
                sizes[key] = destination.stat().st_size
                pages[key] = pdf_pages(destination)
        print("  %s done" % name, flush=True)

    print("\nDocuments (median of %d run%s; KiB/page: bytes per page)" % (runs, "" if runs == 1 else "s"))
    print("%-20s  %-20s %9s %7s %9s" % ("document", "converter", "seconds", "pages", "KiB/page"))
    median = {key: statistics.median(values) for key, values in seconds.items()}
    totals = {}
    for name in sources:
        for converter in everyone:
            key = (converter.name, name)
            if key not in median:
                print("%-20s  %-20s     failed: %s" % (name, converter.name, failed.get(key, "?")))
                continue
            print("%-20s  %-20s %9.2f %7s %9.1f" % (name, converter.name, median[key], pages[key],
                                                   sizes[key] / 1024 / max(1, pages[key] or 1)))
    # Totals over the documents every converter converted.
    common = [n for n in sources if all((c.name, n) in median for c in everyone[:2])]
    for converter in everyone:
        if all((converter.name, n) in median for n in common):
            totals[converter.name] = (sum(median[(converter.name, n)] for n in common),
                                      sum(sizes[(converter.name, n)] for n in common),
                                      sum(pages[(converter.name, n)] or 0 for n in common))
    print()
    for name, (total_seconds, total_bytes, total_pages) in totals.items():
        print("total over %d documents  %-20s %8.2f s %9.1f KiB/page"
              % (len(common), name, total_seconds, total_bytes / 1024 / max(1, total_pages)))
    if floor and worker.name in totals and floor.name in totals:
        print("time: pdfconvert / the bare tagged print (the floor) = %.2f; the floor / wkhtmltopdf = %s"
              % (totals[worker.name][0] / totals[floor.name][0],
                 "%.2f" % (totals[floor.name][0] / totals["wkhtmltopdf"][0]) if "wkhtmltopdf" in totals else "-"))
    if worker.name in totals and "wkhtmltopdf" in totals:
        ours, theirs = totals[worker.name], totals["wkhtmltopdf"]
        time_ratio = ours[0] / theirs[0]
        size_ratio = (ours[1] / max(1, ours[2])) / (theirs[1] / max(1, theirs[2]))
        print("time: pdfconvert / wkhtmltopdf = %.2f (target <= %.1f: %s)"
              % (time_ratio, TIME_TARGET, verdict(time_ratio <= TIME_TARGET)))
        print("bytes per page: pdfconvert / wkhtmltopdf = %.2f (target <= %.1f: %s)"
              % (size_ratio, BYTES_PER_PAGE_TARGET, verdict(size_ratio <= BYTES_PER_PAGE_TARGET)))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", required=True, help="the build folder")
    parser.add_argument("--runs", type=int, default=3, help="runs of each converter per document")
    parser.add_argument("--keep", action="store_true", help="keep the scratch folder")
    args = parser.parse_args()
    scratch = pathlib.Path(tempfile.mkdtemp(prefix="pdf-documents-"))
    print("load average: %.2f %.2f %.2f" % os.getloadavg())
    worker = worker_process.Worker(args.build, scratch, converters.default_chromium())
    floor = devtools_pipe.WarmChromium(converters.default_chromium())
    try:
        floor.start(tempfile.mkdtemp(prefix="profile-", dir=scratch))
        # Warm: the browsers started and one page converted before timing.
        warm = sample_pages.write_documents(scratch)[1]
        worker.convert(warm, scratch / "warm.pdf")
        floor.convert(warm, scratch / "warm.pdf", scratch)
        run(worker, scratch, args.runs, floor)
    finally:
        worker.stop()
        floor.stop()
        print("load average: %.2f %.2f %.2f" % os.getloadavg())
        if args.keep:
            print("kept %s" % scratch)
        else:
            shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
