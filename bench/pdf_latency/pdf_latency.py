#!/usr/bin/python3
"""How long pdfconvert takes to turn HTML into PDF, against other converters
on the same pages in the same run, and whether its memory grows.

Converts a one-page and a ten-page document with pdfconvert (warm: its
library and browser already started), the same browser driven directly over
DevTools (warm: the cost of rendering alone), wkhtmltopdf, weasyprint and a
cold headless browser, and prints median times and ratios, with the memory of
pdfconvert's browser and of the directly driven one (private bytes summed over
their processes). The browser is the one the PDF library runs: Chromium's
headless shell when it is installed, else chromium. The runs of all
converters are interleaved, so that a busy machine slows them alike. Then it
sends pdfconvert a long series of requests and prints its private bytes, and
its browser's, at the start and the end.

With --idle-start-runs, it times the first request sent 3 s after a worker
started against a warm request (idle_start.py).

With --large-runs, it then times the "large" series (large_tables.py): one
long table at 1,000 to 60,000 rows, against wkhtmltopdf.

Targets: pdfconvert at most 0.25 of wkhtmltopdf's time for the one-page
document and 0.45 for the ten-page one; its first request (the browser's start
included) at most 1.5 times one wkhtmltopdf run of the one-page document;
pdfconvert's time within 5 % of the direct DevTools print; its private bytes
growing no more than 10 % over the series.
"""

import argparse
import os
import pathlib
import re
import shutil
import signal
import statistics
import sys
import tempfile
import time

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parents[1] / "tests" / "pdfconvert"))  # client.py

import client  # noqa: E402
import converters  # noqa: E402
import devtools_pipe  # noqa: E402
import idle_start  # noqa: E402
import large_tables  # noqa: E402
import process_memory  # noqa: E402
from results import pdf_pages, verdict  # noqa: E402
import sample_pages  # noqa: E402
import worker_process  # noqa: E402

WKHTMLTOPDF_RATIO_TARGETS = {1: 0.25, 10: 0.45}  # by page count
FIRST_REQUEST_TARGET = 1.5  # against one wkhtmltopdf run of the one-page document
DEVTOOLS_RATIO_TARGET = 1.05
MEMORY_GROWTH_TARGET = 0.10


def kibibytes(n):
    return "%d KiB" % (n // 1024)


class Timings:
    """Seconds per converter and document, and the first failure of a
    converter, after which it is left out."""

    def __init__(self):
        self.seconds = {}
        self.pages = {}
        self.failures = {}

    def median_ms(self, name, pages):
        runs = self.seconds.get((name, pages))
        return statistics.median(runs) * 1000 if runs else None


def time_conversions(worker, others, documents, runs, scratch):
    """Runs every converter on every document `runs` times, interleaved.
    Returns the Timings and the worker's processor seconds per request."""
    timings = Timings()
    worker_cpu = {pages: [] for pages in documents}
    everyone = [worker, *others]
    for run in range(runs):
        # A different converter goes first in each run, so none always
        # follows the same neighbour.
        order = everyone[run % len(everyone):] + everyone[:run % len(everyone)]
        for pages, source in documents.items():
            for converter in order:
                if converter.name in timings.failures:
                    continue
                slug = re.sub(r"[^a-z]+", "-", converter.name.lower()).strip("-")
                destination = scratch / ("out-%s-%dp.pdf" % (slug, pages))
                destination.unlink(missing_ok=True)
                cpu_before = worker.cpu_seconds()
                start = time.perf_counter()
                try:
                    converter.convert(source, destination, scratch)
                except (converters.ConversionFailed, devtools_pipe.DevToolsError) as e:
                    if converter is worker:
                        raise
                    timings.failures[converter.name] = str(e)
                    continue
                elapsed = time.perf_counter() - start
                if converter is worker:
                    worker_cpu[pages].append(worker.cpu_seconds() - cpu_before)
                timings.seconds.setdefault((converter.name, pages), []).append(elapsed)
                if run == 0:
                    timings.pages[(converter.name, pages)] = pdf_pages(destination)
        print("  run %d/%d done" % (run + 1, runs), flush=True)
    return timings, worker_cpu


def fast_failing_request_ms(worker, scratch, count):
    """Median time of a request whose task fails before any rendering (its
    destination folder does not exist): the cost of connecting, framing,
    parsing and answering."""
    task = {"SourceURL": str(scratch / "doc-1p.html"),
            "DestFile": str(scratch / "no-such-folder" / "out.pdf")}
    times = []
    for _ in range(count):
        start = time.perf_counter()
        answer = worker.request([task])
        times.append(time.perf_counter() - start)
        if "ERROR_CODE:400" not in answer:
            raise converters.ConversionFailed("unexpected answer to a fast-failing request: " + answer)
    return statistics.median(times) * 1000


def print_latency(timings, worker_cpu, names, documents, fast_fail_ms, first_ms, warm_name):
    print("\nMedian time per document (ratio: the converter's time / pdfconvert's)")
    width = max(len(name) for name in names)
    print("  %-9s %-*s %10s %6s %8s" % ("document", width, "converter", "median ms", "pages", "ratio"))
    for pages in documents:
        ours = timings.median_ms(worker_process.Worker.name, pages)
        label = "%d page%s" % (pages, "s" if pages > 1 else "")
        for name in names:
            median = timings.median_ms(name, pages)
            if median is None:
                continue
            print("  %-9s %-*s %10.1f %6s %8.2f" % (label, width, name, median,
                                                     timings.pages.get((name, pages)),
                                                     median / ours))
            label = ""

    print("\nTargets")
    for pages in documents:
        ours = timings.median_ms(worker_process.Worker.name, pages)
        theirs = timings.median_ms("wkhtmltopdf", pages)
        target = WKHTMLTOPDF_RATIO_TARGETS.get(pages)
        if theirs is not None and target is not None:
            ratio = ours / theirs
            print("  %2d page(s): pdfconvert / wkhtmltopdf = %.2f (target <= %.2f): %s"
                  % (pages, ratio, target, verdict(ratio <= target)))
    one_run = timings.median_ms("wkhtmltopdf", 1)
    if one_run is not None:
        ratio = first_ms / one_run
        print("  first request, browser start included: %.0f ms = %.2f x one wkhtmltopdf run"
              " (target <= %.2f): %s" % (first_ms, ratio, FIRST_REQUEST_TARGET,
                                         verdict(ratio <= FIRST_REQUEST_TARGET)))
    for pages in documents:
        ours = timings.seconds.get((worker_process.Worker.name, pages), [])
        bare = timings.seconds.get((warm_name, pages), [])
        cpu_ms = statistics.median(worker_cpu[pages]) * 1000
        if not bare:
            print("  %2d page(s): worker processor time %.1f ms per request" % (pages, cpu_ms))
            continue
        # Paired by run: both were timed one right after the other. The
        # middle half of the differences shows how far the machine's noise
        # reaches.
        differences = [(a - b) * 1000 for a, b in zip(ours, bare)]
        overhead = statistics.median(differences)
        spread = ""
        if len(differences) > 1:
            low, _, high = statistics.quantiles(differences, n=4)
            spread = ", middle half of the runs %.1f to %.1f ms" % (low, high)
        ratio = statistics.median(ours) / statistics.median(bare)
        print("  %2d page(s): pdfconvert / direct DevTools = %.3f (target <= %.2f): %s;"
              " difference %.1f ms%s; worker processor time %.1f ms per request"
              % (pages, ratio, DEVTOOLS_RATIO_TARGET, verdict(ratio <= DEVTOOLS_RATIO_TARGET),
                 overhead, spread, cpu_ms))
    print("  a request that fails before rendering (connect, framing, parsing, answer): %.2f ms"
          % fast_fail_ms)


def print_browser_memory(label, processes):
    total, count = process_memory.tree_private_bytes(processes)
    print("  %-42s %11s over %d processes" % (label, kibibytes(total), count))


def serve_many(worker, source, scratch, count, warmup=10):
    """Sends `count` one-page requests after `warmup` uncounted ones; prints
    private bytes at the start, every tenth of the way and at the end."""
    print("\nMemory over %d requests in a row (one-page document each, after %d more to warm up)"
          % (count, warmup))
    for _ in range(warmup):
        worker.convert(source, scratch / "out-series.pdf")
    def browser():
        return kibibytes(process_memory.tree_private_bytes(worker.browser_processes())[0])

    start = worker.private_bytes()
    print("  start: private bytes %s, its browser's %s" % (kibibytes(start), browser()), flush=True)
    step = max(1, count // 10)
    began = time.perf_counter()
    for n in range(1, count + 1):
        worker.convert(source, scratch / "out-series.pdf")
        if n % step == 0 and n != count:
            print("  %d/%d requests: private bytes %s, its browser's %s"
                  % (n, count, kibibytes(worker.private_bytes()), browser()), flush=True)
    end = worker.private_bytes()
    growth = (end - start) / start
    print("  end:   private bytes %s, its browser's %s, after %d requests in %.0f s"
          % (kibibytes(end), browser(), count, time.perf_counter() - began))
    print("  growth %+.1f %% (target <= %.0f %%): %s"
          % (growth * 100, MEMORY_GROWTH_TARGET * 100, verdict(growth <= MEMORY_GROWTH_TARGET)))


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", type=pathlib.Path, required=True,
                        help="the build folder holding pdfworker/pdfconvert and its library")
    parser.add_argument("--runs", type=int, default=10, help="timed runs per converter and document")
    parser.add_argument("--requests", type=int, default=1000,
                        help="requests in a row for the memory figures (0: skip)")
    parser.add_argument("--chromium", default=converters.default_chromium(),
                        help="the browser program, for pdfconvert's library and the direct runs"
                             " (default: the one the library picks, %(default)s)")
    parser.add_argument("--large-runs", type=int, default=1,
                        help="timed runs of each converter on each large document (0: skip the series)")
    parser.add_argument("--idle-start-runs", type=int, default=5,
                        help="fresh workers sent their first request 3 s after their start (0: skip)")
    parser.add_argument("--keep", action="store_true", help="keep the scratch folder and its PDFs")
    args = parser.parse_args(argv)
    if args.runs < 1 or args.requests < 0 or args.large_runs < 0 or args.idle_start_runs < 0:
        parser.error("--runs must be at least 1, --requests, --large-runs and --idle-start-runs"
                     " at least 0")

    # Ended from outside, it still ends the worker and the browser it started
    # and removes its files.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(128 + signal.SIGTERM))
    scratch = pathlib.Path(tempfile.mkdtemp(prefix="pdf-latency-"))
    documents = sample_pages.write_documents(scratch)
    worker = warm = None
    try:
        worker = worker_process.Worker(args.build, scratch, args.chromium)
        print("pdfconvert started on %s: private bytes %s before its first request"
              % (args.chromium, kibibytes(worker.private_bytes())))
        # The first request starts the library and its browser; the second
        # of each document is the first one served warm.
        start = time.perf_counter()
        worker.convert(documents[1], scratch / "out-warmup.pdf")
        first_ms = (time.perf_counter() - start) * 1000
        for source in [*documents.values(), *documents.values()]:
            worker.convert(source, scratch / "out-warmup.pdf")

        others = []
        if shutil.which(args.chromium):
            warm = devtools_pipe.WarmChromium(args.chromium)
            try:
                warm.start(scratch / "warm-profile")
                others.append(warm)
            except devtools_pipe.DevToolsError as e:
                print("%s: could not start, left out: %s" % (warm.name, e))
        for converter in converters.competitors(args.chromium):
            if converter.available():
                others.append(converter)
            else:
                print("%s: not installed, skipped" % converter.name)
        if warm not in others:
            print("without a directly driven browser, the overhead is read from processor time"
                  " alone")

        print("Timing %d runs of %d converters on %s-page documents (%d processors, load %.1f)"
              % (args.runs, 1 + len(others), " and ".join(map(str, documents)),
                 os.cpu_count(), os.getloadavg()[0]), flush=True)
        timings, worker_cpu = time_conversions(worker, others, documents, args.runs, scratch)
        for name, error in timings.failures.items():
            print("%s: failed, left out: %s" % (name, error))
        fast_fail_ms = fast_failing_request_ms(worker, scratch, max(20, args.runs))
        print_latency(timings, worker_cpu, [worker.name] + [c.name for c in others],
                      documents, fast_fail_ms, first_ms, warm.name if warm else None)
        print("\nBrowser memory (private bytes summed over its processes)")
        print_browser_memory("pdfconvert's browser", worker.browser_processes())
        if warm in others:
            print_browser_memory(warm.name, warm.processes())
        if args.idle_start_runs:
            idle_start.run(args.build, args.chromium, scratch, documents[1], args.idle_start_runs)
        if args.large_runs:
            large_tables.run(worker, scratch, args.large_runs)
        if args.requests:
            serve_many(worker, documents[1], scratch, args.requests)
        return 0
    except (converters.ConversionFailed, client.ProtocolError, OSError) as e:
        print("pdf_latency: %s" % e, file=sys.stderr)
        return 1
    finally:
        if warm:
            warm.stop()
        if worker:
            worker.stop()
        if args.keep:
            print("PDFs and the worker's output are in %s" % scratch)
        else:
            shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
