"""A ledger of 60,000 rows converts end to end, with as many pages as the
browser gives the same table when it prints it whole, and every row in it."""
import subprocess

from conftest import pdf_info
import client

ROWS = 60000
SAMPLE_ROWS = 900  # printed whole: below the size at which tables are cut
NO_MEMORY_LIMIT = str(1 << 40)


def ledger(path, rows):
    body = "\n".join(f"<tr><td>{i}</td><td>Account {1000 + i % 97}, invoice {50000 + i}</td>"
                     f"<td>{i * 37 % 10000 / 7:.2f}</td></tr>" for i in range(1, rows + 1))
    path.write_text(
        "<!DOCTYPE html><html><head><meta charset='utf-8'><style>"
        "body { font-family: 'DejaVu Sans', sans-serif; font-size: 10pt; }"
        "table { border-collapse: collapse; width: 100%; }"
        "th, td { border: 1px solid #777; padding: 2pt 5pt; text-align: left; }"
        "th { background: #dde6f0; }</style></head><body>"
        "<table><thead><tr><th>Line</th><th>Entry</th><th>Amount</th></tr></thead>"
        f"<tbody>\n{body}\n</tbody></table></body></html>")
    return path


def page_text(pdf, page):
    return subprocess.run(["pdftotext", "-f", str(page), "-l", str(page), "-layout", str(pdf), "-"],
                          check=True, capture_output=True, text=True).stdout


def test_a_ledger_of_sixty_thousand_rows_converts(start_worker, tmp_path):
    worker = start_worker(limit=NO_MEMORY_LIMIT)
    sample, big = ledger(tmp_path / "sample.html", SAMPLE_ROWS), ledger(tmp_path / "big.html", ROWS)
    sample_pdf, big_pdf = tmp_path / "sample.pdf", tmp_path / "big.pdf"
    answer = worker.request(client.conversion_request([
        {"SourceURL": str(sample), "DestFile": str(sample_pdf)}]))
    assert answer.endswith(":PASSED,"), answer
    answer = worker.request(client.conversion_request([
        {"SourceURL": str(big), "DestFile": str(big_pdf)}]), timeout=900)
    assert answer == f"{big}:PASSED,", answer

    rows_per_page = SAMPLE_ROWS / pdf_info(sample_pdf)["pages"]
    pages = pdf_info(big_pdf)["pages"]
    assert abs(pages - ROWS / rows_per_page) <= 0.05 * pages, (pages, rows_per_page)
    first, last = page_text(big_pdf, 1).split(), page_text(big_pdf, pages).split()
    assert first[:4] == ["Line", "Entry", "Amount", "1"], first[:10]
    assert str(ROWS) in last and f"{50000 + ROWS}" in last, last[-10:]
