"""Text prints in the faces a browser shows a user: serif where the page names
no font family, and the system's own serif, sans-serif and monospace faces
for the generic families."""
import subprocess

import client

CASES = [
    ("<p>Plain text.</p>", "serif"),
    ("<p style='font-family: serif'>Serif text.</p>", "serif"),
    ("<p style='font-family: sans-serif'>Sans-serif text.</p>", "sans-serif"),
    ("<p style='font-family: monospace'>Monospace text.</p>", "monospace"),
    ("<pre>Preformatted text.</pre>", "monospace"),
]


def system_face(family):
    """The PostScript name of the face fontconfig gives for a generic family."""
    return subprocess.run(["fc-match", "-f", "%{postscriptname}", family], check=True,
                          capture_output=True, text=True).stdout


def pdf_faces(pdf):
    """The fonts of a PDF, without the prefix of a subset ("ABCDEF+")."""
    lines = subprocess.run(["pdffonts", str(pdf)], check=True, capture_output=True,
                           text=True).stdout.splitlines()[2:]
    return {line.split()[0].split("+")[-1] for line in lines}


def test_text_prints_in_the_face_of_its_family(start_worker, tmp_path):
    worker = start_worker()
    printed = []
    for i, (body, family) in enumerate(CASES):
        page, pdf = tmp_path / f"case{i}.html", tmp_path / f"case{i}.pdf"
        page.write_text(f"<!DOCTYPE html><html><body>{body}</body></html>")
        answer = worker.request(client.conversion_request([{"SourceURL": str(page),
                                                            "DestFile": str(pdf)}]))
        assert answer.endswith(f"{page}:PASSED,"), answer
        printed.append((body, pdf_faces(pdf)))
    assert printed == [(body, {system_face(family)}) for body, family in CASES]
