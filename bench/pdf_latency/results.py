"""What the benchmark's parts read from their results and how they report
them against a target."""

import subprocess


def pdf_pages(path):
    """The page count pdfinfo reads from a PDF, or None."""
    done = subprocess.run(["pdfinfo", str(path)], capture_output=True, text=True)
    for line in done.stdout.splitlines():
        if line.startswith("Pages:"):
            return int(line.split(":", 1)[1])
    return None


def verdict(met):
    return "met" if met else "NOT met"
