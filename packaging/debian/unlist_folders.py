#!/usr/bin/env python3
"""Rewrites a .deb so that its data archive no longer lists the given folders
(entries such as ./opt/). dpkg takes every folder a package lists as one it
owns, and removes an owned folder that is left empty when the package goes:
a package in /opt/NAME must list /opt/NAME and below, never /opt itself, which
the system provides. Files, modes, owners and the order of entries are kept.

    unlist_folders.py PACKAGE.deb ./opt/ [...]
"""
import gzip
import io
import lzma
import sys
import tarfile

AR_MAGIC = b"!<arch>\n"
COMPRESSORS = {".gz": (gzip.decompress, lambda data: gzip.compress(data, 9, mtime=0)),
               ".xz": (lzma.decompress, lzma.compress)}


def read_ar(data):
    """[(header without size, name, content)] of an ar archive."""
    if not data.startswith(AR_MAGIC):
        raise SystemExit("not an ar archive")
    members, at = [], len(AR_MAGIC)
    while at < len(data):
        header = data[at:at + 60]
        size = int(header[48:58])
        members.append((header, header[:16].decode().strip().rstrip("/"), data[at + 60:at + 60 + size]))
        at += 60 + size + (size % 2)
    return members


def write_ar(members):
    out = bytearray(AR_MAGIC)
    for header, _, content in members:
        out += header[:48] + str(len(content)).ljust(10).encode() + header[58:60] + content
        if len(content) % 2:
            out += b"\n"
    return bytes(out)


def without_entries(tar_bytes, unlisted):
    source = tarfile.open(fileobj=io.BytesIO(tar_bytes))
    out = io.BytesIO()
    with tarfile.open(fileobj=out, mode="w", format=source.format) as target:
        for member in source:
            if member.isdir() and member.name.rstrip("/") + "/" in unlisted:
                continue
            target.addfile(member, source.extractfile(member) if member.isfile() else None)
    return out.getvalue()


def main(package, *folders):
    unlisted = {folder.rstrip("/") + "/" for folder in folders}
    with open(package, "rb") as f:
        members = read_ar(f.read())
    for i, (header, name, content) in enumerate(members):
        if not name.startswith("data.tar"):
            continue
        suffix = name[len("data.tar"):]
        if suffix not in COMPRESSORS:
            raise SystemExit(f"{package}: {name}: compression not handled")
        decompress, compress = COMPRESSORS[suffix]
        members[i] = (header, name, compress(without_entries(decompress(content), unlisted)))
    with open(package, "wb") as f:
        f.write(write_ar(members))


if __name__ == "__main__":
    if len(sys.argv) < 3:
        raise SystemExit(__doc__)
    main(*sys.argv[1:])
