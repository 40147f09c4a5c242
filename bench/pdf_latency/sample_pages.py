"""The HTML documents every converter is timed on: a one-page and a ten-page
document of headings, paragraphs and a table, with an explicit break after
each page so that every converter lays out the same number of pages."""

import pathlib

PAGE_WIDTH, PAGE_HEIGHT = 612, 792           # points: US Letter
MARGINS = {"top": 25, "right": 10, "bottom": 63, "left": 10}  # pdfconvert's defaults

_STYLE = """
body { font-family: "DejaVu Sans", sans-serif; font-size: 11pt; line-height: 1.4; color: #222; }
h1 { font-size: 18pt; color: #1a4d80; border-bottom: 2px solid #1a4d80; }
table { border-collapse: collapse; width: 100%; margin-top: 8pt; }
th, td { border: 1px solid #999; padding: 3pt 6pt; text-align: left; }
th { background: #dde6f0; }
tr:nth-child(even) td { background: #f4f4f4; }
.page { page-break-after: always; break-after: page; }
.page:last-child { page-break-after: auto; break-after: auto; }
"""

_PARAGRAPH = (
    "Section {n}, paragraph {p}. The quarterly statement lists every order placed "
    "through the account, the amounts invoiced and the payments received. Amounts are "
    "shown in the account's currency; totals include the taxes of each line. "
    "Questions about an entry can be raised with the support desk quoting its number."
)


def _page(n):
    paragraphs = "\n".join("<p>%s</p>" % _PARAGRAPH.format(n=n, p=p) for p in range(1, 4))
    rows = "\n".join(
        "<tr><td>%d-%02d</td><td>Order %d</td><td>%d</td><td>%.2f</td></tr>"
        % (n, r, n * 100 + r, r % 7 + 1, (n * 37 + r * 13) % 500 + 0.99)
        for r in range(1, 13))
    return ('<div class="page">\n<h1>Statement part %d</h1>\n%s\n'
            "<table><tr><th>Line</th><th>Item</th><th>Qty</th><th>Amount</th></tr>\n%s\n"
            "</table>\n</div>" % (n, paragraphs, rows))


def document(pages):
    """The HTML text of a document of `pages` pages."""
    body = "\n".join(_page(n) for n in range(1, pages + 1))
    return ("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n"
            "<title>Statement</title>\n<style>%s</style></head>\n<body>\n%s\n</body></html>\n"
            % (_STYLE, body))


def page_css():
    """The page size and margins as CSS, for converters that take them that way."""
    return ("@page { size: %dpt %dpt; margin: %dpt %dpt %dpt %dpt; }\n"
            % (PAGE_WIDTH, PAGE_HEIGHT, MARGINS["top"], MARGINS["right"],
               MARGINS["bottom"], MARGINS["left"]))


def ledger(rows):
    """The HTML text of one bordered three-column table with a header and
    `rows` rows: the "large" documents."""
    body = "\n".join("<tr><td>%d</td><td>Account %d, invoice %d</td><td>%.2f</td></tr>"
                     % (i, 1000 + i % 97, 50000 + i, (i * 37 % 10000) / 7)
                     for i in range(1, rows + 1))
    return ("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Ledger</title>\n"
            "<style>%s</style></head>\n<body>\n<h1>Ledger</h1>\n"
            "<table><thead><tr><th>Line</th><th>Entry</th><th>Amount</th></tr></thead>\n"
            "<tbody>\n%s\n</tbody></table>\n</body></html>\n" % (_STYLE, body))


def write_documents(folder, page_counts=(1, 10)):
    """Writes one document per page count into folder; returns {pages: path}."""
    folder = pathlib.Path(folder)
    paths = {}
    for pages in page_counts:
        path = folder / ("doc-%dp.html" % pages)
        path.write_text(document(pages), encoding="utf-8")
        paths[pages] = path
    (folder / "page.css").write_text(page_css(), encoding="utf-8")
    return paths
