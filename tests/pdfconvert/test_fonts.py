"""Text prints in the faces a browser shows a user: serif where the page names
no font family, and the system's own serif, sans-serif and monospace faces
for the generic families; and the world's scripts and emoji in faces that
have their glyphs."""
import json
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
    """The faces a PDF's fonts draw with, as their font descriptors name them,
    without the prefix of a subset ("ABCDEF+"). The descriptor also names the
    face of a Type 3 font (glyphs drawn as paths or images), which has no
    name of its own."""
    objects = json.loads(subprocess.run(["qpdf", "--json=2", "--json-key=qpdf", str(pdf)],
                                        check=True, capture_output=True,
                                        text=True).stdout)["qpdf"][1]
    descriptors = (o["value"] for o in objects.values()
                   if isinstance(o.get("value"), dict)
                   and o["value"].get("/Type") == "/FontDescriptor")
    return {d["/FontName"][1:].split("+")[-1] for d in descriptors}


def printed_faces(worker, page, html):
    """Writes the HTML to the page, converts it, and gives the faces of the PDF."""
    pdf = page.with_suffix(".pdf")
    page.write_text(html, encoding="utf-8")
    answer = worker.request(client.conversion_request([{"SourceURL": str(page),
                                                        "DestFile": str(pdf)}]))
    assert answer.endswith(f"{page}:PASSED,"), answer
    return pdf_faces(pdf)


def test_text_prints_in_the_face_of_its_family(start_worker, tmp_path):
    worker = start_worker()
    printed = [(body, printed_faces(worker, tmp_path / f"case{i}.html",
                                    f"<!DOCTYPE html><html><body>{body}</body></html>"))
               for i, (body, family) in enumerate(CASES)]
    assert printed == [(body, {system_face(family)}) for body, family in CASES]


# A name and a place in each of the world's major scripts, and emoji, one page
# each; the page's language picks the Chinese, Japanese or Korean forms.
WORLD_TEXT = [
    ("zh-CN", "王小明 北京市朝阳区"),
    ("ja", "山田たろう 東京都千代田区"),
    ("ko", "김민수 서울특별시"),
    ("ar", "محمد القاهرة"),
    ("he", "דוד תל אביב"),
    ("hi", "राहुल नई दिल्ली"),
    ("en", "😀 🌍 🎉"),
]


def faces_with_glyphs(text):
    """The PostScript names of the system's faces that have a glyph for every
    character of the text but spaces."""
    charset = " ".join("%x" % ord(c) for c in sorted(set(text)) if not c.isspace())
    return set(subprocess.run(["fc-list", "-f", "%{postscriptname}\n", ":charset=" + charset],
                              check=True, capture_output=True, text=True).stdout.split())


def test_every_script_prints_in_a_face_that_has_its_glyphs(start_worker, tmp_path):
    """A face lacking a character draws its empty box, and the PDF still maps
    the box back to the character: the faces embedded must have the glyphs."""
    worker = start_worker()
    printed = [(text, printed_faces(worker, tmp_path / f"{lang}.html",
                                    f"<!DOCTYPE html><html lang='{lang}'><body><p>{text}</p></body></html>"))
               for lang, text in WORLD_TEXT]
    boxed = [(text, sorted(faces)) for text, faces in printed if not faces & faces_with_glyphs(text)]
    assert boxed == []
