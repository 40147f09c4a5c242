"""The installed tree stands on its own: no file in it names the build tree,
text files name no source folder either, and no binary carries a RUNPATH."""
import subprocess

from conftest import BUILD, SOURCE

TEXT_SUFFIXES = {".cmake", ".pc", ".h", ".hh", ".idl", ".cc", ".ruk", ".service"}


def installed_files(prefix):
    return sorted(p for p in prefix.rglob("*") if p.is_file())


def is_elf(path):
    with open(path, "rb") as f:
        return f.read(4) == b"\x7fELF"


def test_no_file_names_the_build_or_source_tree(prefix):
    build = str(BUILD.resolve()).encode()
    source = str(SOURCE.resolve()).encode() + b"/"
    offenders = []
    for path in installed_files(prefix):
        data = path.read_bytes()
        if build in data or (path.suffix in TEXT_SUFFIXES and source in data):
            offenders.append(str(path.relative_to(prefix)))
    assert offenders == []


def test_binaries_have_no_runpath(prefix):
    binaries = [p for p in installed_files(prefix) if is_elf(p)]
    assert len(binaries) >= 8  # console, pdfconvert, the PDF library and its guard, JNI, ksv, manager
    for path in binaries:
        dynamic = subprocess.run(["readelf", "-d", str(path)], capture_output=True, text=True, check=True).stdout
        assert "RPATH" not in dynamic and "RUNPATH" not in dynamic, path
