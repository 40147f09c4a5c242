"""Where the worker's PDF may be saved, and what a save that fails answers:
the tasks whose pages it held fail with the cause, and whatever was at the
destination stays as it was."""

import contextlib
import os
import pathlib
import shutil
import stat
import subprocess
import tempfile

import pytest

import client
from conftest import HERE, pdf_info

ALPHA = (HERE / "pages" / "alpha.html").as_uri()
SAVE_FAILED = ":FAILED,ERROR_CODE:1010,ERROR_MESSAGE:Could not save "


def convert(worker, destination):
    """The answer for one task of the alpha page, without the first request's
    InitializePDF part."""
    answer = worker.request(client.conversion_request(
        [{"SourceURL": ALPHA, "DestFile": str(destination)}]))
    return answer.removeprefix("InitializePDF:SUCCESS,")


@contextlib.contextmanager
def immutable(path):
    if subprocess.run(["chattr", "+i", str(path)], capture_output=True).returncode != 0:
        pytest.skip("no immutable files here")
    try:
        yield path
    finally:
        subprocess.run(["chattr", "-i", str(path)], check=True)


@contextlib.contextmanager
def full_file_system(folder, keep):
    """A small file system at folder holding a copy of keep, filled up."""
    folder.mkdir()
    if subprocess.run(["mount", "-t", "tmpfs", "-o", "size=256k", "tmpfs", str(folder)],
                      capture_output=True).returncode != 0:
        pytest.skip("cannot mount a file system here")
    try:
        shutil.copy(keep, folder / keep.name)
        with open(folder / "filler", "wb", buffering=0) as filler:
            with contextlib.suppress(OSError):
                while True:
                    filler.write(b"\0" * 4096)
        yield folder / keep.name
    finally:
        subprocess.run(["umount", str(folder)], check=True)


def test_failed_saves_answer_failed_and_leave_the_destination(start_worker, tmp_path):
    worker = start_worker()
    folder = tmp_path / "folder"
    folder.mkdir()
    fifo = tmp_path / "fifo"
    os.mkfifo(fifo)
    dangling = tmp_path / "dangling.pdf"
    dangling.symlink_to(tmp_path / "nothing")
    cases = [
        (folder, "Is a directory"),
        (fifo, "Not a regular file"),
        (dangling, "The link leads to no file"),
        ("/proc/x.pdf", ""),
    ]
    for destination, why in cases:
        answer = convert(worker, destination)
        assert answer.startswith(ALPHA + SAVE_FAILED + str(destination) + ": " + why), answer
    assert folder.is_dir() and not any(folder.iterdir())
    assert stat.S_ISFIFO(os.lstat(fifo).st_mode)
    assert dangling.is_symlink() and not dangling.exists()
    assert worker.proc.poll() is None


def good_pdf(worker, tmp_path):
    good = tmp_path / "good.pdf"
    assert convert(worker, good) == ALPHA + ":PASSED,"
    return good


def test_an_immutable_file_stays_and_is_not_served_as_new(start_worker, tmp_path):
    worker = start_worker()
    kept = good_pdf(worker, tmp_path)
    old = kept.read_bytes()
    with immutable(kept):
        answer = convert(worker, kept)
        assert answer.startswith(ALPHA + SAVE_FAILED + str(kept) + ": Operation not permitted"), answer
    assert kept.read_bytes() == old


def test_a_full_file_system_keeps_the_old_file(start_worker, tmp_path):
    worker = start_worker()
    good = good_pdf(worker, tmp_path)
    with full_file_system(tmp_path / "small", good) as kept:
        answer = convert(worker, kept)
        assert answer.startswith(ALPHA + SAVE_FAILED + str(kept) + ": "), answer
        assert "No space left on device" in answer
        assert kept.read_bytes() == good.read_bytes()
        assert sorted(p.name for p in kept.parent.iterdir()) == ["filler", "good.pdf"]


def test_a_device_at_the_destination_stays_a_device(start_worker, tmp_path):
    device = tmp_path / "full"  # made like /dev/full, so that nothing real is at stake
    try:
        os.mknod(device, stat.S_IFCHR | 0o666, os.makedev(1, 7))
    except PermissionError:
        pytest.skip("cannot make device files here")
    worker = start_worker()
    assert convert(worker, device).startswith(ALPHA + SAVE_FAILED + str(device) + ": Not a regular file")
    assert stat.S_ISCHR(os.lstat(device).st_mode)


def test_links_are_written_through_and_files_keep_their_mode(start_worker, tmp_path):
    worker = start_worker()
    target = tmp_path / "private.pdf"
    target.write_bytes(b"old")
    target.chmod(0o600)
    link = tmp_path / "link.pdf"
    link.symlink_to(target.name)
    assert convert(worker, link) == ALPHA + ":PASSED,"
    assert link.is_symlink()
    assert pdf_info(target)["pages"] == 1
    assert stat.S_IMODE(target.stat().st_mode) == 0o600


@pytest.fixture
def short_folder():
    """A folder with a path short enough for a DestFile to hold a file name
    of the longest lengths in its 259 characters."""
    folder = tempfile.mkdtemp(prefix="q", dir="/tmp")
    yield pathlib.Path(folder)
    shutil.rmtree(folder)


@pytest.mark.parametrize("length", [240, 244])
def test_any_name_the_file_system_takes_saves(start_worker, short_folder, length):
    worker = start_worker()
    destination = short_folder / ("n" * length)
    destination.touch()  # the file system takes the name
    assert len(str(destination)) <= 259
    assert convert(worker, destination) == ALPHA + ":PASSED,"
    assert pdf_info(destination)["pages"] == 1
    assert os.listdir(short_folder) == [destination.name]


@pytest.mark.parametrize("setting", ["DestFile", "SourceURL"])
def test_a_value_longer_than_a_request_takes_is_refused_with_a_reason(start_worker, tmp_path,
                                                                     setting):
    worker = start_worker()
    task = {"SourceURL": ALPHA, "DestFile": str(tmp_path / "out.pdf")}
    task[setting] = task[setting] + "x" * (300 - len(task[setting]))
    answer = worker.request(client.conversion_request([task]))
    source = "" if setting == "SourceURL" else ALPHA
    assert answer == ("InitializePDF:SUCCESS," + source + ":FAILED,ERROR_CODE:1008,ERROR_MESSAGE:"
                      "The %s value is too long: 300 characters, at most 259" % setting), answer
    assert not (tmp_path / "out.pdf").exists()
