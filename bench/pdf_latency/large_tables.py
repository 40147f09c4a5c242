"""The "large" series: one bordered three-column table with a header, at
1,000, 5,000, 20,000 and 60,000 rows, converted by the warm pdfconvert and by
wkhtmltopdf in the same run, interleaved, with the time per 1,000 rows so
that the growth shows.

Targets: 20,000 rows at most 1.0 times wkhtmltopdf's time, 60,000 rows
converted and at most 1.5 times; pdfconvert's time per 1,000 rows at 60,000
rows within 1.3 times that at 5,000."""

import statistics
import time

import converters
import sample_pages
from results import pdf_pages, verdict

SIZES = (1000, 5000, 20000, 60000)
RATIO_TARGETS = {20000: 1.0, 60000: 1.5}  # by rows, against wkhtmltopdf
GROWTH_TARGET = 1.3  # seconds per 1,000 rows at 60,000 rows / at 5,000


def run(worker, scratch, runs):
    """Times the series; returns nothing, prints its table."""
    wkhtmltopdf = converters.Wkhtmltopdf()
    everyone = [worker] + ([wkhtmltopdf] if wkhtmltopdf.available() else [])
    seconds, pages, failed = {}, {}, {}
    for rows in SIZES:
        source = scratch / ("ledger-%d.html" % rows)
        source.write_text(sample_pages.ledger(rows), encoding="utf-8")
        for attempt in range(runs):
            for converter in everyone[attempt % 2:] + everyone[:attempt % 2]:
                if converter.name in failed:
                    continue
                tag = "wk" if converter is wkhtmltopdf else "qdl"
                destination = scratch / ("ledger-%d-%s.pdf" % (rows, tag))
                start = time.perf_counter()
                try:
                    converter.convert(source, destination, scratch)
                except converters.ConversionFailed as e:
                    failed[(converter.name, rows)] = str(e)
                    continue
                seconds.setdefault((converter.name, rows), []).append(time.perf_counter() - start)
                pages[(converter.name, rows)] = pdf_pages(destination)
        print("  %d rows done" % rows, flush=True)

    print("\nLarge documents: one table of N rows (median of %d run%s;"
          " s/1k: seconds per 1,000 rows)" % (runs, "" if runs == 1 else "s"))
    print("%8s  %-20s %10s %8s %7s" % ("rows", "converter", "seconds", "s/1k", "pages"))
    median = {key: statistics.median(values) for key, values in seconds.items()}
    for rows in SIZES:
        for converter in everyone:
            key = (converter.name, rows)
            if key in median:
                print("%8d  %-20s %10.2f %8.3f %7s"
                      % (rows, converter.name, median[key], median[key] / rows * 1000, pages[key]))
            else:
                print("%8d  %-20s     failed: %s" % (rows, converter.name, failed.get(key, "?")))
    ours = {rows: median.get((worker.name, rows)) for rows in SIZES}
    for rows, target in RATIO_TARGETS.items():
        theirs = median.get((wkhtmltopdf.name, rows))
        if ours[rows] and theirs:
            ratio = ours[rows] / theirs
            print("%d rows: pdfconvert / wkhtmltopdf = %.2f (target <= %.1f: %s)"
                  % (rows, ratio, target, verdict(ratio <= target)))
        elif not ours[rows]:
            print("%d rows: pdfconvert failed (target: converts: NOT met)" % rows)
    if ours[5000] and ours[60000]:
        growth = (ours[60000] / 60) / (ours[5000] / 5)
        print("time per 1,000 rows at 60,000 / at 5,000 = %.2f (target <= %.1f: %s)"
              % (growth, GROWTH_TARGET, verdict(growth <= GROWTH_TARGET)))
