"""The first request after an idle start: the server starts pdfconvert well
before its first request. Each run starts a worker, sends it the one-page
document 3 s later, then the same document WARM more times; the first
requests' median time is set against the median of the warm ones, made by the
same workers in the same run.

Target: the first request at most 1.3 times a warm one (medians)."""

import statistics
import time

import worker_process
from results import verdict

IDLE_SECONDS = 3
WARM = 4  # warm requests per worker
TARGET = 1.3


def run(build, browser, scratch, source, runs):
    """Times `runs` fresh workers; prints the medians and the ratio."""
    print("\nFirst request %d s after the worker started, against a warm request"
          " (%d fresh workers, one-page document)" % (IDLE_SECONDS, runs), flush=True)
    first, warm = [], []
    for attempt in range(runs):
        worker = worker_process.Worker(build, scratch, browser)
        try:
            time.sleep(IDLE_SECONDS)
            times = []
            for n in range(1 + WARM):
                start = time.perf_counter()
                worker.convert(source, scratch / ("idle-start-%d.pdf" % n))
                times.append((time.perf_counter() - start) * 1000)
        finally:
            worker.stop()
        first.append(times[0])
        warm += times[1:]
        print("  run %d: first %.0f ms, warm %s ms" % (
            attempt + 1, times[0], " ".join("%.0f" % t for t in times[1:])), flush=True)
    ratio = statistics.median(first) / statistics.median(warm)
    print("  median: first %.0f ms, warm %.0f ms = %.2f x (target <= %.1f): %s"
          % (statistics.median(first), statistics.median(warm), ratio, TARGET,
             verdict(ratio <= TARGET)))
