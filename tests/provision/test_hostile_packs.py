"""VM packs and servers made to harm the installer: names that would end early
at a NUL, zip64 records, endless and oversized bodies, transfers cut short, a
pack larger than the disk, a runtime that cannot run, links planted at the
download path, and two launchers provisioning the same installation at once.
Nothing may land outside the installation, and no failed or cut step may leave
files behind."""
import io
import os
import shutil
import stat
import subprocess
import time
import zipfile

import pytest

from conftest import ERROR_PREFIX, NO_VALID_JVM, PACK_RUNTIME, make_pack, md5, runtime_zip, zip_folder
from test_provision import EXTRACTED, NOT_EXTRACTED, demo_args, serve, started_vm

CANNOT_START = "\nThe runtime in the VM pack cannot be started: "


def test_names_that_end_early_at_a_nul_are_refused_at_both_levels(installer, http_server):
    # From downloadIntermediary and from resource/jre, three ".." reach the root.
    for level in ("outer", "inner"):
        victim = installer.root / f"victim-{level}"
        victim.write_text("keep")
        evil = {f"..\0/..\0/..\0/victim-{level}": b"overwritten"}
        inner = make_pack({**evil, "bin/java": b"#!/bin/sh\n"}) if level == "inner" else zip_folder(PACK_RUNTIME)
        pack = make_pack({"vm.zip": inner, "vm.properties": b"", **(evil if level == "outer" else {})})
        installer.direct(serve(http_server, f"nul-{level}.vm", pack), md5(pack))
        result = installer.run()
        assert victim.read_text() == "keep"
        assert "..\\x00/..\\x00/..\\x00/victim-" + level + ": the name holds a control character" in result.stdout
        assert result.stdout.endswith(NOT_EXTRACTED) and EXTRACTED not in result.stdout
        assert ERROR_PREFIX + NO_VALID_JVM in result.stderr
        assert installer.leftovers() == [] and not installer.jre.exists()


@pytest.mark.parametrize("maker", ["zip -fz", "python zip64"])
def test_zip64_packs_are_unpacked_and_started(installer, http_server, tmp_path, maker):
    if maker == "zip -fz":
        inner_path = tmp_path / "vm.zip"
        subprocess.run(["zip", "-q", "-r", "-fz", str(inner_path), "."], cwd=PACK_RUNTIME, check=True)
        inner = inner_path.read_bytes()
    else:
        buffer = io.BytesIO()
        with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED) as archive:
            for path in sorted(p for p in PACK_RUNTIME.rglob("*") if p.is_file()):
                info = zipfile.ZipInfo.from_file(path, str(path.relative_to(PACK_RUNTIME)))
                info.compress_type = zipfile.ZIP_DEFLATED
                with archive.open(info, "w", force_zip64=True) as entry:
                    entry.write(path.read_bytes())
        inner = buffer.getvalue()
    pack = make_pack({"vm.zip": inner, "vm.properties": ""})
    installer.direct(serve(http_server, "zip64.vm", pack), md5(pack))
    result = installer.run(*demo_args(5))
    assert result.returncode == 5, result.stdout + result.stderr
    assert started_vm(result) == str(installer.jre / "bin" / "java")
    assert os.access(installer.jre / "bin" / "java", os.X_OK)
    assert installer.leftovers() == []


@pytest.mark.parametrize("path, expected", [
    ("endless/x.vm", "\nThe VM pack is larger than the 1048576 bytes allowed (build.without.vm.pack.max.megabytes)\n"
                     "\nAttempt to download VM failed\nWininet Error code: 23\n"),
    ("huge/x.vm", "\nThe VM pack is larger than the 1048576 bytes allowed (build.without.vm.pack.max.megabytes)\n"
                  "\nAttempt to download VM failed\nWininet Error code: 63\n"),
])
def test_a_body_past_the_maximum_pack_size_is_given_up_and_removed(installer, http_server, path, expected):
    installer.direct(http_server.url(path), "0" * 32, build_without_vm_pack_max_megabytes="1")
    result = installer.run(timeout=60)
    assert expected in result.stdout
    assert ERROR_PREFIX + NO_VALID_JVM in result.stderr
    assert installer.leftovers() == []


def test_a_redirect_loop_says_the_limit_was_reached(installer, http_server):
    installer.direct(http_server.url("loop/x.vm"), "0" * 32)
    result = installer.run()
    assert result.stdout.endswith("\nThe server redirected more than 10 times\n"
                                  "\nCould not connect to the specified URL\nHTTP Status code: 302\n")


def test_a_disk_that_fills_leaves_no_partial_pack(installer, http_server, runtime_pack, small_file_system):
    small_file_system(installer.downloads, "1m")
    installer.direct(serve(http_server, "full.vm", runtime_pack), md5(runtime_pack))
    result = installer.run()
    assert "\nCould not write the VM pack to " in result.stdout and "No space left on device" in result.stdout
    assert ERROR_PREFIX + NO_VALID_JVM in result.stderr
    assert installer.leftovers() == []
    assert shutil.disk_usage(installer.downloads).used < 64 * 1024


def test_a_pack_larger_than_the_free_space_is_refused_before_writing(installer, http_server, small_file_system):
    small_file_system(installer.root / "Windows" / "resource", "4m")
    pack = make_pack({"vm.zip": runtime_zip(**{"lib/padding": b"\0" * (16 << 20)}), "vm.properties": ""})
    installer.direct(serve(http_server, "large.vm", pack), md5(pack))
    result = installer.run()
    assert "bytes free on the file system of " in result.stdout and "No space left" not in result.stdout
    assert result.stdout.endswith(NOT_EXTRACTED)
    assert list((installer.root / "Windows" / "resource").iterdir()) == []
    assert installer.leftovers() == []


@pytest.mark.parametrize("java, reason", [
    ((b"#!/bin/sh\n", 0o100644), "has no execute permission"),
    ((b"bin", 0o040755), "is not a regular file"),
])
def test_a_runtime_whose_java_cannot_run_is_not_reported_extracted(installer, http_server, java, reason):
    name = "bin/java/" if java[1] & 0o040000 else "bin/java"
    pack = make_pack({"vm.zip": runtime_zip(**{name: java}), "vm.properties": ""})
    installer.direct(serve(http_server, "noexec.vm", pack), md5(pack))
    result = installer.run()
    assert CANNOT_START + f"{installer.resource / 'jre.1'}/bin/java {reason}\n" in result.stdout
    assert EXTRACTED not in result.stdout and result.stdout.endswith(NOT_EXTRACTED)
    assert ERROR_PREFIX + NO_VALID_JVM in result.stderr
    assert not installer.jre.exists()


def test_links_inside_the_runtime_are_recreated_and_links_out_refused(installer, http_server):
    inside = runtime_zip(**{"lib/modules-alias": (b"modules", 0o120777)})
    pack = make_pack({"vm.zip": inside, "vm.properties": ""})
    installer.direct(serve(http_server, "links.vm", pack), md5(pack))
    assert installer.run(*demo_args(3)).returncode == 3
    assert os.readlink(installer.jre / "lib" / "modules-alias") == "modules"

    outside = runtime_zip(**{"lib/jvm.cfg": (b"/etc/java-17-openjdk/jvm-amd64.cfg", 0o120777)})
    pack = make_pack({"vm.zip": outside, "vm.properties": ""})
    installer.direct(serve(http_server, "links-out.vm", pack), md5(pack))
    result = installer.run()
    assert ("lib/jvm.cfg: a symbolic link to /etc/java-17-openjdk/jvm-amd64.cfg, outside the folder it is "
            "unpacked into (pack the files it names, not the link)\n") in result.stdout
    assert result.stdout.endswith(NOT_EXTRACTED)


def test_links_planted_at_the_download_path_are_not_followed(installer, http_server, runtime_pack):
    outside = installer.root / "outside"
    outside.mkdir()
    (outside / "pack-victim").write_text("keep")
    (outside / "part-victim").write_text("keep")
    (outside / "vm.properties").write_text("keep")
    (installer.downloads / "planted.vm").symlink_to(outside / "pack-victim")
    (installer.downloads / "planted.vm.part").symlink_to(outside / "part-victim")
    (installer.downloads / "downloadIntermediary").symlink_to(outside, target_is_directory=True)
    installer.direct(serve(http_server, "planted.vm", runtime_pack), md5(runtime_pack))
    result = installer.run(*demo_args(4))
    assert result.returncode == 4, result.stdout + result.stderr
    assert sorted(p.name for p in outside.iterdir()) == ["pack-victim", "part-victim", "vm.properties"]
    assert all((outside / name).read_text() == "keep" for name in ("pack-victim", "part-victim", "vm.properties"))
    assert installer.leftovers() == []


def test_two_launchers_at_once_provision_one_after_the_other(installer, http_server, runtime_pack):
    serve(http_server, "shared.vm", runtime_pack)
    installer.direct(http_server.url("slow/shared.vm"), md5(runtime_pack))
    first = installer.start(*demo_args(11))
    time.sleep(0.5)
    second = installer.start(*demo_args(12))
    first_out, first_err = first.communicate(timeout=120)
    second_out, second_err = second.communicate(timeout=120)
    assert first.returncode == 11, first_out + first_err
    assert second.returncode == 12, second_out + second_err
    assert "\nWaiting for another launcher to finish installing the VM pack\n" in second_out
    assert EXTRACTED in first_out and EXTRACTED in second_out
    assert installer.leftovers() == []


def test_what_a_killed_run_left_is_removed_at_the_next_start(installer, http_server, runtime_pack):
    url = serve(http_server, "killed.vm", runtime_pack)
    installer.direct(http_server.url("slow/killed.vm"), md5(runtime_pack))
    launcher = installer.start()
    deadline = time.monotonic() + 30
    while not (installer.downloads / "killed.vm.part").exists() and time.monotonic() < deadline:
        time.sleep(0.05)
    launcher.kill()
    launcher.communicate()
    assert installer.leftovers() == ["killed.vm.part"]
    installer.direct(url, md5(runtime_pack))
    result = installer.run(*demo_args(6))
    assert result.returncode == 6, result.stdout + result.stderr
    assert installer.leftovers() == []


def test_an_unpacking_killed_midway_leaves_nothing_in_use_and_the_next_run_removes_it(installer, http_server):
    # Zeros unpack to far more than they take in the pack: the unpacking lasts
    # long enough to be caught at it.
    big = make_pack({"vm.zip": runtime_zip(**{"lib/padding": b"\0" * (768 << 20)}), "vm.properties": ""})
    installer.direct(serve(http_server, "big.vm", big), md5(big))
    launcher = installer.start()
    generation = installer.resource / "jre.1"
    deadline = time.monotonic() + 60
    while not (generation / "lib").exists() and launcher.poll() is None and time.monotonic() < deadline:
        time.sleep(0.01)
    launcher.kill()
    launcher.communicate()
    assert generation.exists(), "the unpacking was not caught under way"
    assert not (generation / "lib" / "padding").exists()
    # The half-made runtime is not the installation's runtime: nothing leads to it.
    assert not os.path.lexists(installer.jre)
    assert "big.vm" in installer.leftovers()

    # The next run, from another URL, removes the pack and the half-made runtime.
    other = make_pack({"vm.zip": runtime_zip(**{"lib/from-the-other-pack": b"x"}), "vm.properties": ""})
    installer.direct(serve(http_server, "other.vm", other), md5(other))
    result = installer.run(*demo_args(6))
    assert result.returncode == 6, result.stdout + result.stderr
    assert installer.leftovers() == []
    assert installer.runtimes() == ["jre", "jre.1"]
    assert (installer.jre / "lib" / "from-the-other-pack").exists()
    assert not (installer.jre / "lib" / "padding").exists()


def test_names_that_are_not_utf8_keep_their_bytes(installer, http_server):
    # Latin-1 names, written with stand-ins of the same length that are then
    # swapped for the real bytes (zipfile writes names as text).
    names = {b"lib/name-\xff": b"first", b"lib/name-\xfe": b"second", b"lib/caf\xe9": b"third"}
    stand_ins = {name: name[:-1] + bytes([ord("A") + i]) for i, name in enumerate(names)}
    inner = runtime_zip(**{stand_ins[name].decode(): data for name, data in names.items()})
    for name, stand_in in stand_ins.items():
        assert inner.count(stand_in) == 2  # the entry's local header and its central directory record
        inner = inner.replace(stand_in, name)
    pack = make_pack({"vm.zip": inner, "vm.properties": ""})
    installer.direct(serve(http_server, "latin1.vm", pack), md5(pack))
    result = installer.run(*demo_args(2))
    assert result.returncode == 2, result.stdout + result.stderr
    lib = os.fsencode(installer.jre / "lib")
    for name, data in names.items():
        with open(os.path.join(lib, name[len(b"lib/"):]), "rb") as file:
            assert file.read() == data, name
    assert sorted(name for name in os.listdir(lib) if not name.isascii()) == sorted(name[4:] for name in names)


def test_entries_that_would_land_on_one_name_refuse_the_pack(installer, http_server):
    inner = runtime_zip(**{"lib/x": b"one", "lib\\x": b"two"})
    pack = make_pack({"vm.zip": inner, "vm.properties": ""})
    installer.direct(serve(http_server, "twice.vm", pack), md5(pack))
    result = installer.run()
    assert "the entries lib/x and lib\\x both unpack to lib/x, one over the other\n" in result.stdout
    assert result.stdout.endswith(NOT_EXTRACTED)
    assert ERROR_PREFIX + NO_VALID_JVM in result.stderr
    assert installer.runtimes() == [] and installer.leftovers() == []


def test_the_trace_reads_the_provisioned_vm_as_64_bit(installer, http_server, runtime_pack):
    installer.direct(serve(http_server, "bits.vm", runtime_pack), md5(runtime_pack))
    result = installer.run(*demo_args(0), env={"RUK_TRACE": "1"})
    described = [line for line in result.stderr.splitlines() if str(installer.jre / "bin" / "java") + " home" in line]
    assert described and all(" 64-bit" in line for line in described), result.stderr


@pytest.mark.parametrize("library, line", [
    ("libcurl.so.4", "\nThe VM pack cannot be fetched without libcurl: "),
    ("libminizip.so.1", "\nCould not unpack "),
])
def test_a_missing_library_is_named(installer, http_server, runtime_pack, library, line):
    """The library is hidden in a mount namespace of the launcher's own (skipped where that is not allowed)."""
    found = subprocess.run(["/sbin/ldconfig", "-p"], capture_output=True, text=True).stdout
    path = next((text.split(" => ")[1] for text in found.splitlines() if text.strip().startswith(library + " ")), None)
    unshare, mount = shutil.which("unshare"), shutil.which("mount")
    if path is None or unshare is None or mount is None:
        pytest.skip(f"{library}, unshare or mount not found")
    installer.direct(serve(http_server, "nolib.vm", runtime_pack), md5(runtime_pack))
    hidden = subprocess.run(
        [unshare, "--mount", "/bin/sh", "-c", f'{mount} --bind /dev/null "$0" && exec "$@"', os.path.realpath(path),
         str(installer.exe)], cwd=str(installer.root), env=installer.environment(), stdin=subprocess.DEVNULL,
        capture_output=True, text=True, timeout=60)
    if "mount:" in hidden.stderr or "unshare:" in hidden.stderr:
        pytest.skip(f"cannot hide {library}: {hidden.stderr.strip()}")
    assert line in hidden.stdout, hidden.stdout
    assert library in hidden.stdout.split(line, 1)[1].split("\n", 1)[0]
    assert ERROR_PREFIX + NO_VALID_JVM in hidden.stderr
