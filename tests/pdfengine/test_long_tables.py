"""Long tables are cut into short ones before printing, and look as they did.

Each table below is printed twice by the library: once as it is (the cut
threshold set out of reach) and once cut into pieces of a few rows
(QDL_LONG_TABLE_ROWS), at a size the browser prints unaided. The two must
have the same pages, the same words at the same places, and the same pixels
away from the joins between pieces."""
import re
import subprocess
import pytest

from conftest import Engine

PIECE = 10      # rows per piece when cut
ROWS = 120      # rows of each table: several pages, eleven joins
DPI = 50        # resolution the pages are compared at
INK = 96        # grey levels by which two pixels must differ to count
JOIN_BAND = 4   # device pixels around a join where differences are allowed
WHOLE = "1000000"              # QDL_LONG_TABLE_ROWS that cuts nothing
CUT = f"{ROWS // 2},{PIECE}"   # and one that cuts every table below

STYLE = """
body { font-family: "DejaVu Sans", sans-serif; font-size: 10pt; }
table { border-collapse: collapse; width: 100%; }
th, td { border: 1px solid #555; padding: 2pt 4pt; text-align: left; }
th { background: #cfd8e6; }
"""


# Every row ends with a cell "A<n>" (its place in the body), by which the
# test finds where on a page the pieces meet.
def rows(count, cells=lambda i: [f"{i}", f"Account {1000 + i % 37}"]):
    return "\n".join("<tr>" + "".join(f"<td>{c}</td>" for c in cells(i)) + f"<td>A{i}</td></tr>"
                     for i in range(1, count + 1))


HEAD = "<thead><tr><th>Line</th><th>Entry</th><th>Amount</th></tr></thead>"
FOOT = "<tfoot><tr><td>Sum</td><td>all entries</td><td>9999.00</td></tr></tfoot>"


def rowspans():
    """A cell spanning three rows starts on the last row of each would-be
    piece, so the cut has to come after the group."""
    out = []
    for i in range(1, ROWS + 1):
        if group_start(i):
            lead = f'<td rowspan="3">G{i}</td>'
        elif group_start(i - 1) or group_start(i - 2):
            lead = ""
        else:
            lead = f"<td>{i}</td>"
        out.append(f"<tr>{lead}<td>Entry {i}</td><td>A{i}</td></tr>")
    return "\n".join(out)


def group_start(i):
    return 0 < i <= ROWS - 2 and i % PIECE == 0


def piece_starts(case):
    """The rows (1-based) that start a piece: as the library cuts, every
    PIECE rows, after a rowspan group that would be cut, before a row of
    odd place."""
    spans = {i: i + 2 for i in range(1, ROWS + 1) if case == "rowspans" and group_start(i)}
    starts, reach, last = [], 0, 1
    for i in range(1, ROWS + 1):
        if i - last >= PIECE and reach < i and i % 2 == 1:
            starts.append(i)
            last = i
        reach = max(reach, spans.get(i, i))
    return starts


CASES = {
    "header-and-footer": f"<table>{HEAD}{FOOT}<tbody>{rows(ROWS)}</tbody></table>",
    "caption": (f"<table><caption>Ledger of the year</caption>{HEAD}"
                f"<tbody>{rows(ROWS)}</tbody></table>"),
    "rowspans": f"<table>{HEAD}<tbody>{rowspans()}</tbody></table>",
    "striped-and-positional": (
        "<style>tr:nth-child(even) td { background: #e8e8e8; }"
        " tbody tr:first-child td { font-weight: bold; border-top-color: #00a; }"
        " tbody tr:last-child td { font-style: italic; background: #cec; }"
        " tr + tr td:first-child { color: #a00; }</style>"
        f"<table>{HEAD}<tbody>{rows(ROWS)}</tbody></table>"),
    "separate-borders": (
        "<style>table.sep { border-collapse: separate; border-spacing: 3px 2px;"
        " border: 2px solid #333; }</style>"
        f"<table class=sep>{HEAD}<tbody>{rows(ROWS)}</tbody></table>"),
    "percent-widths": (
        "<table style='width: 80%'><colgroup><col style='width: 15%'><col style='width: 60%'>"
        f"<col style='width: 25%'></colgroup>{HEAD}<tbody>{rows(ROWS)}</tbody></table>"),
    "table-in-a-table": (
        f"<table>{HEAD}<tbody>"
        + rows(ROWS, lambda i: [f"{i}", "<table><tr><td>in</td><td>" + str(i) + "</td></tr></table>"
                               if i % 7 == 0 else f"Entry {i}"])
        + "</tbody></table>"),
    "rows-added-by-a-script": (
        f"<table id=t>{HEAD}<tbody></tbody></table>"
        "<script>addEventListener('load', () => { const b = document.querySelector('#t tbody');"
        f" for (let i = 1; i <= {ROWS}; ++i) b.insertAdjacentHTML('beforeend',"
        " `<tr><td>${i}</td><td>Added ${i}</td><td>A${i}</td></tr>`); });</script>"),
}


# Words of the footer, which the browser repeats at the foot of every page:
# right under the last row when the table is whole, at the foot of the page
# when it is cut (a box broken across pages reaches down to the page's end),
# so up to a row lower.
FOOTER_WORDS = {"Sum", "all", "entries", "9999.00"}


def convert_all(engine, folder, threshold):
    steps = []
    for name, body in CASES.items():
        source = folder / f"{name}.html"
        source.write_text(f"<!DOCTYPE html><html><head><meta charset='utf-8'><style>{STYLE}</style>"
                          f"</head><body><h1>{name}</h1>{body}</body></html>")
        steps += [{"source": str(source)},
                  {"do": "save", "path": str(folder / f"{name}-{threshold}.pdf")}]
    report = engine.run({"steps": steps}, env={"QDL_LONG_TABLE_ROWS": threshold})
    assert all(r["ok"] for r in report["results"]), report


def page_images(pdf, folder):
    prefix = folder / pdf.stem
    subprocess.run(["pdftoppm", "-gray", "-r", str(DPI), str(pdf), str(prefix)], check=True)
    images = []
    for path in sorted(folder.glob(pdf.stem + "-*.pgm")):
        data = path.read_bytes()
        _, width, height, _, pixels = data.split(maxsplit=4)
        width, height = int(width), int(height)
        images.append((width, height, pixels[-width * height:]))
    return images


def join_lines(pdf, starts):
    """Per page, the device rows where a piece starts (the top of its first row)."""
    lines = []
    for page in pdftotext_bbox(pdf).split("<page ")[1:]:
        found = re.findall(r'yMin="([\d.]+)"[^>]*>A(\d+)<', page)
        lines.append([round(float(y) * DPI / 72) for y, n in found if int(n) in starts])
    return lines


def pdftotext_bbox(pdf):
    return subprocess.run(["pdftotext", "-bbox", str(pdf), "-"], check=True, capture_output=True,
                          text=True).stdout


def words(pdf):
    """Per page, its words with their places, in the order of their text."""
    pages = []
    for page in pdftotext_bbox(pdf).split("<page ")[1:]:
        found = re.findall(r'<word xMin="([\d.]+)" yMin="([\d.]+)"[^>]*>([^<]*)</word>', page)
        pages.append(sorted((w, float(y), float(x)) for x, y, w in found))
    return pages


def differing_rows(a, b):
    """Device rows where a pixel of one page has no like pixel within one
    pixel of it on the other: text and lines placed a fraction of a pixel
    apart count as alike."""
    width, height, pa = a
    _, _, pb = b
    found = set()
    for y in range(height):
        if pa[y * width:(y + 1) * width] == pb[y * width:(y + 1) * width]:
            continue
        for x in range(width):
            k = y * width + x
            if abs(pa[k] - pb[k]) <= INK:
                continue
            near = [pb[(yy * width) + xx] for yy in (y - 1, y, y + 1) for xx in (x - 1, x, x + 1)
                    if 0 <= yy < height and 0 <= xx < width]
            if all(abs(pa[k] - v) > INK for v in near):
                found.add(y)
    return found


@pytest.fixture(scope="module")
def printed(tmp_path_factory):
    folder = tmp_path_factory.mktemp("long-tables")
    engine = Engine(folder)
    convert_all(engine, folder, WHOLE)
    convert_all(engine, folder, CUT)
    return folder


@pytest.mark.parametrize("case", CASES)
def test_a_cut_table_prints_as_the_whole_one(printed, case):
    whole, cut = printed / f"{case}-{WHOLE}.pdf", printed / f"{case}-{CUT}.pdf"
    a, b = page_images(whole, printed), page_images(cut, printed)
    assert len(a) == len(b) and len(a) > 1, "the same pages, more than one"
    footer_tops = []  # per page, the device row above which pixels are compared
    for number, (page_a, page_b) in enumerate(zip(words(whole), words(cut)), 1):
        assert [w for w, _, _ in page_a] == [w for w, _, _ in page_b], f"page {number}"
        body = [(p, q) for p, q in zip(page_a, page_b) if p[0] not in FOOTER_WORDS]
        shift = max(max(abs(p[1] - q[1]), abs(p[2] - q[2])) for p, q in body)
        assert shift <= 1.0, f"words on page {number} moved by {shift:.2f} pt"
        footer = [min(p[1], q[1]) for p, q in zip(page_a, page_b) if p[0] in FOOTER_WORDS]
        footer_tops.append(round((min(footer) - 6) * DPI / 72) if footer else None)
    joins = join_lines(cut, set(piece_starts(case)))
    for number, (page_a, page_b, lines, footer) in enumerate(zip(a, b, joins, footer_tops), 1):
        differing = differing_rows(page_a, page_b) | differing_rows(page_b, page_a)
        away = {y for y in differing if all(abs(y - line) > JOIN_BAND for line in lines)
                and (footer is None or y < footer)}
        assert not away, f"page {number} differs at device rows {sorted(away)[:10]}"
