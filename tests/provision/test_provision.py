"""VM pack provisioning end to end: the launcher reads its build properties,
fetches a pack from a local HTTP or FTP server, checks its MD5, unpacks it in
two stages and starts the runtime it holds; and every way that can fail."""
import math
import os
import shutil
import signal
from pathlib import Path

import pytest

from conftest import ERROR_PREFIX, NO_VALID_JVM, PACK_RUNTIME, make_pack, md5, runtime_zip, zip_folder

JAVA = Path(os.path.realpath(shutil.which("java") or "/usr/bin/java"))
DOWNLOADING = "\nDownloading VM Pack - Please Wait!!!\n"
VERIFYING = "\nVerifying the downloaded JVM with MD5 checksum specified\n"
PASSED = "MD5 checksum verification for downloaded JVM passed"
FAILED_CHECK = "Warning!! MD5 checksum verification for downloaded JVM failed. Installer exiting..."
EXTRACTING = "\nExtracting VM Pack. Please wait!!!\n"
EXTRACTED = "\nExtracted the JVM pack successfully!!\n"
NOT_EXTRACTED = "\nCould not extract the downloaded VM pack. Installer exiting..."
NOT_A_PACK = "\nThe file specified is not a valid VM pack\n"
REFUSED = "The VM pack is refused"


def progress_marks(size):
    """The marks printed for `size` bytes read in 1024-byte blocks."""
    marks = ""
    for mark in range(math.ceil(size / 1024) // 500):
        marks += "=" + (" " if (mark + 1) % 5 == 0 else "")
    return marks


def started_vm(result):
    """The executable the launcher recorded as the current VM (from the demo's
    echo of the launch properties file)."""
    for line in result.stdout.splitlines():
        if line.startswith("launch-property=ruk.nl.current.vm="):
            return line.split("=", 2)[2]
    return None


def demo_args(code):
    return ["exit", str(code)]


def serve(http_server, name, data):
    http_server.files[name] = data
    return http_server.url(name)


def test_http_pack_is_checked_unpacked_and_started(installer, http_server, runtime_pack):
    url = serve(http_server, "dir/jre-win.vm", runtime_pack)
    installer.direct(url, md5(runtime_pack))
    result = installer.run(*demo_args(7))
    assert result.returncode == 7, result.stderr
    assert result.stdout.startswith(
        DOWNLOADING + progress_marks(len(runtime_pack)) + VERIFYING + "\n" + PASSED + EXTRACTING + EXTRACTED)
    java = installer.jre / "bin" / "java"
    assert started_vm(result) == str(java)
    assert (installer.jre / "release").exists()
    # The pack and the intermediate folder are gone.
    assert installer.leftovers() == []


@pytest.mark.parametrize("checksum", ["upper", ""])
def test_checksum_that_does_not_match_leaves_the_pack_and_unpacks_nothing(installer, http_server, runtime_pack,
                                                                           checksum):
    url = serve(http_server, "jre.vm", runtime_pack)
    installer.direct(url, md5(runtime_pack).upper() if checksum == "upper" else "")
    result = installer.run(*demo_args(0))
    assert result.stdout == (DOWNLOADING + progress_marks(len(runtime_pack)) + VERIFYING + "\n" + FAILED_CHECK)
    assert ERROR_PREFIX + NO_VALID_JVM in result.stderr
    assert (installer.downloads / "jre.vm").read_bytes() == runtime_pack
    assert not installer.jre.exists()


def test_silent_mode_prints_only_the_checksum_routines_line(installer, http_server, runtime_pack):
    url = serve(http_server, "jre.vm", runtime_pack)
    installer.direct(url, "0" * 32)
    result = installer.run("silent")
    assert result.stdout == "\n"
    assert ERROR_PREFIX + NO_VALID_JVM in result.stderr

    installer.direct(url, md5(runtime_pack))
    result = installer.run(*demo_args(0), "SILENT")
    assert result.returncode == 0, result.stderr
    assert result.stdout.startswith("\n") and not any(
        text.strip() in result.stdout for text in (DOWNLOADING, VERIFYING, PASSED, EXTRACTING, EXTRACTED))
    assert "=" * 5 not in result.stdout.split("\n", 1)[0]


def test_http_404(installer, http_server):
    installer.direct(http_server.url("missing/jre.vm"), "0" * 32)
    result = installer.run()
    assert result.stdout == DOWNLOADING + "\nCould not connect to the specified URL\nHTTP Status code: 404\n"
    assert ERROR_PREFIX + NO_VALID_JVM in result.stderr
    assert installer.leftovers() == []


# "\u0020": a blank at the end of a value is kept only when escaped.
@pytest.mark.parametrize("ending", ["jre.VM", "jre.vm/", "jre.vm\\u0020", "jre.zip"])
def test_url_not_ending_in_dot_vm_is_refused_without_a_connection(installer, http_server, ending):
    before = len(http_server.requests)
    installer.direct(http_server.url(ending), "0" * 32)
    result = installer.run()
    assert result.stdout == NOT_A_PACK
    assert ERROR_PREFIX + NO_VALID_JVM in result.stderr
    assert len(http_server.requests) == before
    assert installer.run("silent").stdout == ""


def test_plain_http_without_checksum_is_refused_unless_allowed(installer, http_server, runtime_pack):
    url = serve(http_server, "unchecked.vm", runtime_pack)
    before = len(http_server.requests)
    installer.direct(url)
    result = installer.run("silent")
    assert result.stdout == ""
    assert REFUSED in result.stderr and "build.without.vm.allow.unchecked.download=true" in result.stderr
    assert ERROR_PREFIX + NO_VALID_JVM in result.stderr
    assert len(http_server.requests) == before

    installer.direct(url, build_without_vm_allow_unchecked_download="true")
    result = installer.run(*demo_args(4))
    assert result.returncode == 4, result.stderr
    assert EXTRACTED in result.stdout and VERIFYING not in result.stdout


def test_option_12_reads_only_the_dont_search_checksum_keys(installer, http_server, runtime_pack):
    url = serve(http_server, "direct.vm", runtime_pack)
    installer.build_properties(**{
        "build_option": "withoutvm", "build_without_vm_search_option": "12",
        "build_without_vm_direct_download_url": url,
        "build_without_vm_direct_download_url_md5Checksum_applicable": "true",
        "build_without_vm_direct_download_url_md5Checksum_value": "0" * 32,
        "build_without_vm_allow_unchecked_download": "true",
    })
    result = installer.run(*demo_args(5))
    assert result.returncode == 5, result.stderr
    assert VERIFYING not in result.stdout and EXTRACTED in result.stdout


def test_option_11_takes_an_installed_vm_first(installer, http_server, runtime_pack):
    url = serve(http_server, "notfound.vm", runtime_pack)
    installer.search_then_download(url, md5(runtime_pack))
    installer.path = [str(JAVA.parent)]
    before = len(http_server.requests)
    result = installer.run(*demo_args(3))
    assert result.returncode == 3, result.stderr
    assert DOWNLOADING not in result.stdout
    assert len(http_server.requests) == before
    assert started_vm(result) == str(JAVA)

    # With nothing installed the pack is fetched.
    installer.path = [str(installer.root / "no-java-here")]
    result = installer.run(*demo_args(2))
    assert result.returncode == 2, result.stderr
    assert started_vm(result) == str(installer.jre / "bin" / "java")


def test_trace_shows_each_provisioning_decision(installer, http_server, runtime_pack):
    url = serve(http_server, "traced.vm", runtime_pack)
    installer.search_then_download(url, md5(runtime_pack))
    installer.path = [str(installer.root / "no-java-here")]
    result = installer.run(*demo_args(4), env={"RUK_TRACE": "1"})
    assert result.returncode == 4, result.stderr
    java = installer.jre / "bin" / "java"
    lines = [line for line in result.stderr.splitlines() if line.startswith("ruk-trace: provision: ")]
    assert lines == [
        "ruk-trace: provision: build option withoutvm, search option 11, installed VMs searched",
        "ruk-trace: provision: installed-VM search",
        "ruk-trace: provision: installed-VM search: gave no VM",
        f"ruk-trace: provision: VM pack {url}, checksum {md5(runtime_pack)}",
        f"ruk-trace: provision: VM pack {url}, checksum {md5(runtime_pack)}: gave {java}",
    ]


def runtime_files(folder):
    return sorted(str(path.relative_to(folder)) for path in folder.rglob("*"))


def test_a_newer_pack_replaces_the_runtime_whole(installer, http_server, runtime_pack):
    larger = make_pack({"vm.zip": runtime_zip(**{"bin/javac": (b"#!/bin/sh\n", 0o100755), "lib/ct.sym": b"x"}),
                        "vm.properties": ""})
    installer.direct(serve(http_server, "full.vm", larger), md5(larger))
    assert installer.run(*demo_args(0)).returncode == 0
    assert (installer.jre / "bin" / "javac").exists()
    assert os.readlink(installer.jre) == "jre.1"

    installer.direct(serve(http_server, "base.vm", runtime_pack), md5(runtime_pack))
    result = installer.run(*demo_args(3))
    assert result.returncode == 3, result.stdout + result.stderr
    assert started_vm(result) == str(installer.jre / "bin" / "java")
    # Exactly the files of the newer pack, and the older runtime gone.
    assert runtime_files(installer.jre) == runtime_files(PACK_RUNTIME)
    assert os.readlink(installer.jre) == "jre.2"
    assert installer.runtimes() == ["jre", "jre.2"]
    assert installer.leftovers() == []


def child_processes(pid):
    children = []
    for status in Path("/proc").glob("[0-9]*/status"):
        try:
            if f"\nPPid:\t{pid}\n" in status.read_text():
                children.append(int(status.parent.name))
        except OSError:
            pass
    return children


def test_a_java_running_from_the_older_runtime_keeps_it_until_it_ends(installer, http_server, runtime_pack):
    installer.direct(serve(http_server, "running.vm", runtime_pack), md5(runtime_pack))
    launcher = installer.start("serve")
    try:
        for line in launcher.stdout:
            if line.startswith("serving until stopped"):
                break
        [java] = child_processes(launcher.pid)
        first = installer.resource / "jre.1"
        assert Path(os.readlink(f"/proc/{java}/exe")) == first / "bin" / "java"

        # Another start installs the pack again, while the first Java runs.
        result = installer.run(*demo_args(5))
        assert result.returncode == 5, result.stdout + result.stderr
        assert os.readlink(installer.jre) == "jre.2"
        assert installer.runtimes() == ["jre", "jre.1", "jre.2"]
        # The running Java still maps its own files, and none of the new runtime's.
        maps = Path(f"/proc/{java}/maps").read_text()
        assert f"{first}/lib/server/libjvm.so" in maps and "/jre.2/" not in maps

        # It ends as it would have: its shutdown hook runs.
        os.kill(java, signal.SIGTERM)
        out, _ = launcher.communicate(timeout=60)
        assert "shutdown hook: stopping cleanly" in out
    finally:
        launcher.kill()
        launcher.communicate()

    # Once it has ended, the next provisioning removes its runtime.
    result = installer.run(*demo_args(4))
    assert result.returncode == 4, result.stdout + result.stderr
    assert installer.runtimes() == ["jre", "jre.3"]


def test_pack_without_vm_zip_leaves_nothing_behind(installer, http_server):
    pack = make_pack({"vm.properties": "x=1\n", "notes.txt": "hello\n"})
    installer.direct(serve(http_server, "novm.vm", pack), md5(pack))
    result = installer.run()
    assert result.stdout.startswith(DOWNLOADING + VERIFYING + "\n" + PASSED + EXTRACTING)
    assert result.stdout.endswith("\nThe VM pack holds no vm.zip\n" + NOT_EXTRACTED)
    assert ERROR_PREFIX + NO_VALID_JVM in result.stderr
    assert installer.leftovers() == []


def test_runtime_below_jre_is_found(installer, http_server):
    pack = make_pack({"vm.zip": zip_folder(PACK_RUNTIME, "jre/"), "vm.properties": ""})
    installer.direct(serve(http_server, "nested.vm", pack), md5(pack))
    result = installer.run(*demo_args(6))
    assert result.returncode == 6, result.stderr
    assert started_vm(result) == str(installer.jre / "jre" / "bin" / "java")


def test_redirect_is_followed(installer, http_server, runtime_pack):
    serve(http_server, "moved/jre.vm", runtime_pack)
    installer.direct(http_server.url("redirect/moved/jre.vm"), md5(runtime_pack))
    result = installer.run(*demo_args(0))
    assert result.returncode == 0, result.stderr
    assert EXTRACTED in result.stdout


def test_server_closing_early_is_a_failed_download_and_nothing_starts(installer, http_server, runtime_pack):
    serve(http_server, "cut.vm", runtime_pack)
    installer.direct(http_server.url("truncated/cut.vm"), build_without_vm_allow_unchecked_download="true")
    result = installer.run()
    assert "\nAttempt to download VM failed\nWininet Error code: 18\n" in result.stdout
    assert EXTRACTING not in result.stdout
    assert ERROR_PREFIX + NO_VALID_JVM in result.stderr
    assert not installer.jre.exists()
    assert installer.leftovers() == []


def test_https_peer_is_verified_against_the_trusted_authorities(installer, https_server, http_server, runtime_pack):
    url = serve(https_server, "tls.vm", runtime_pack)
    installer.direct(url)  # no checksum: HTTPS proves the server
    result = installer.run()
    assert result.stdout == (DOWNLOADING + "\nError in opening internet connection with URL\n\nWininet Error code: 60\n"
                             "\nCould not connect to the specified URL\nHTTP Status code: 0\n")
    assert ERROR_PREFIX + NO_VALID_JVM in result.stderr

    result = installer.run(*demo_args(9), env={"CURL_CA_BUNDLE": str(https_server.ca)})
    assert result.returncode == 9, result.stderr
    assert EXTRACTED in result.stdout

    # An HTTPS pack is never taken from a plain HTTP redirect.
    serve(http_server, "plain.vm", runtime_pack)
    https_server.files.pop("tls.vm")
    installer.direct(https_server.url("redirect/") + http_server.url("plain.vm"))
    result = installer.run(env={"CURL_CA_BUNDLE": str(https_server.ca)})
    assert result.stdout.endswith(redirect_refused("http", https=True) +
                                  "\nCould not connect to the specified URL\nHTTP Status code: 302\n")
    assert "plain.vm" not in http_server.requests
    assert ERROR_PREFIX + NO_VALID_JVM in result.stderr


def redirect_refused(scheme, https):
    return (f'\nThe server redirected the download to a target that is not allowed: its scheme is "{scheme}"; '
            f"a pack fetched over {'HTTPS is redirected only to HTTPS' if https else 'HTTP is redirected only to HTTP or HTTPS'}\n")


@pytest.mark.parametrize("target, scheme", [
    ("ftp://127.0.0.1/jre.vm", "ftp"),
    ("file:///tmp/jre.vm", "file"),
    ("FTP://127.0.0.1/jre.vm", "ftp"),
    ("gopher://127.0.0.1/jre.vm", "gopher"),
])
def test_a_redirect_refused_for_its_scheme_says_so(installer, http_server, target, scheme):
    installer.direct(http_server.url("redirect/") + target, "0" * 32)
    result = installer.run()
    assert result.stdout == (DOWNLOADING + redirect_refused(scheme, https=False) +
                             "\nCould not connect to the specified URL\nHTTP Status code: 302\n")
    assert ERROR_PREFIX + NO_VALID_JVM in result.stderr
    assert installer.leftovers() == []


def test_target_that_cannot_be_created(installer, http_server, runtime_pack):
    url = serve(http_server, "blocked.vm", runtime_pack)
    (installer.root / "Windows" / "resource").rmdir()
    (installer.root / "Windows" / "resource").write_text("a file where a folder belongs")
    installer.direct(url, md5(runtime_pack))
    result = installer.run()
    assert result.stdout.endswith(NOT_EXTRACTED)
    assert ERROR_PREFIX + NO_VALID_JVM in result.stderr
    assert not (installer.downloads / "blocked.vm").exists()


def test_hostile_pack_writes_nothing_outside_the_target(installer, http_server, tmp_path):
    import io
    import zipfile
    inner = io.BytesIO()
    with zipfile.ZipFile(inner, "w") as archive:
        for name in ("../../../escaped1", "..\\..\\escaped2", "/" + str(tmp_path / "escaped3").lstrip("/"),
                     "C:\\escaped4", "bin/java"):
            archive.writestr(name, "#!/bin/sh\nexit 9\n")
    outer = io.BytesIO()
    with zipfile.ZipFile(outer, "w") as archive:
        archive.writestr("vm.zip", inner.getvalue())
        archive.writestr("../escaped5", "x")
    pack = outer.getvalue()
    installer.direct(serve(http_server, "hostile.vm", pack), md5(pack))
    installer.run()
    for name in ("escaped1", "escaped2", "escaped3", "escaped4", "escaped5"):
        assert not list(tmp_path.parent.rglob(name)) or all(
            str(p).startswith(str(installer.root / "Windows")) for p in tmp_path.parent.rglob(name)), name


def test_ftp_pack_is_fetched_anonymously(installer, ftp_server, runtime_pack):
    (ftp_server.root / "jre.vm").write_bytes(runtime_pack)
    installer.direct("ftp://127.0.0.1/jre.vm", md5(runtime_pack))
    result = installer.run(*demo_args(8))
    assert result.returncode == 8, result.stderr
    assert result.stdout.startswith(DOWNLOADING + progress_marks(len(runtime_pack)) + VERIFYING)
    assert started_vm(result) == str(installer.jre / "bin" / "java")


def test_ftp_missing_file(installer, ftp_server):
    installer.direct("ftp://127.0.0.1/missing.vm", "0" * 32)
    result = installer.run()
    assert result.stdout == DOWNLOADING + "\nCould not connect to the specified URL\nWininet Error code: 78\n"


def test_ftp_url_port_is_the_one_connected_to(installer, ftp_server, runtime_pack):
    (ftp_server.root / "port.vm").write_bytes(runtime_pack)
    installer.direct("ftp://127.0.0.1:21/port.vm", md5(runtime_pack))
    assert installer.run(*demo_args(0)).returncode == 0
    # Nothing listens on port 1: the URL's port is used, not 21.
    installer.direct("ftp://127.0.0.1:1/port.vm", md5(runtime_pack))
    result = installer.run()
    assert result.stdout == DOWNLOADING + "\nCould not connect to the specified URL\nWininet Error code: 7\n"


@pytest.mark.parametrize("option, on_path, expected", [
    ("21", True, "own"),     # never searches
    ("20", True, "path"),    # the search finds the installed VM first
    ("20", False, "own"),    # nothing installed: the installer's own VM
])
def test_installer_with_its_own_vm(installer, option, on_path, expected):
    installer.jre.symlink_to(PACK_RUNTIME, target_is_directory=True)
    installer.build_properties(build_option="withvm", build_with_vm_search_option=option)
    if on_path:
        installer.path = [str(JAVA.parent)]
    result = installer.run(*demo_args(1))
    assert result.returncode == 1, result.stderr
    assert started_vm(result) == (str(installer.jre / "bin" / "java") if expected == "own" else str(JAVA))


def test_build_properties_without_option_provision_nothing(installer):
    installer.build_properties(build_option="WithVM")
    installer.path = [str(JAVA.parent)]
    result = installer.run()
    assert ERROR_PREFIX + NO_VALID_JVM in result.stderr
    # A launcher named with another extension has no build properties.
    other = installer.app / "hello.bin"
    shutil.copy2(installer.exe, other)
    shutil.copy2(installer.app / "hello.ruk", installer.app / "hello.bin.ruk")
    installer.exe = other
    assert installer.run(*demo_args(0)).returncode == 0
