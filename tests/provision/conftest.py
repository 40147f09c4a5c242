"""Fixtures for the VM pack provisioning tests.

An installer layout is made per test: `<root>/app/hello` (the built console)
with `hello.ruk` and `jvmspecs/jvmspecs.properties`, and the installer's
`<root>/Windows/jvmspecs` and `<root>/Windows/resource` folders. The launcher
is started with `<root>` as its current directory, so that is its start
directory. Packs are zip archives made here around a `vm.zip` that holds a
small real Java runtime (made by the build with jlink), served by an HTTP
server and an anonymous FTP server on 127.0.0.1.
"""
import hashlib
import http.server
import io
import os
import re
import shutil
import socket
import subprocess
import sys
import threading
import time
import zipfile
from pathlib import Path

import pytest

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "launcher"))
from demo_app import MAIN_CLASS  # noqa: E402

BUILD_DIR = Path(os.environ.get("RUK_BUILD_DIR", "build")).resolve()
CONSOLE = BUILD_DIR / "launcher" / "console"
DEMO_JAR = BUILD_DIR / "java" / "demo" / "launch_demo.jar"
PACK_RUNTIME = Path(os.environ.get("RUK_PACK_RUNTIME", BUILD_DIR / "tests" / "provision" / "pack-runtime"))
ERROR_PREFIX = "Quickmast Error: "
NO_VALID_JVM = "Could not find a valid Java virtual machine to load."
FTP_PORT = 21
# Longer than the launcher waits for a stalled transfer (60 s).
STALL_SECONDS = 90


def zip_folder(folder, prefix=""):
    """The bytes of a zip archive of `folder` with Unix modes kept."""
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED) as archive:
        for path in sorted(folder.rglob("*")):
            archive.write(path, prefix + str(path.relative_to(folder)))
    return buffer.getvalue()


def make_pack(entries):
    """A VM pack: a zip archive of {name: bytes}. Names may hold NUL bytes,
    which zipfile cuts names at: they are written as "*" and then put back
    into the archive's bytes (a name's CRC covers none of it)."""
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED) as archive:
        for name, data in entries.items():
            archive.writestr(name.replace("\0", "*"), data)
    data = buffer.getvalue()
    for name in entries:
        if "\0" in name:
            data = data.replace(name.replace("\0", "*").encode(), name.encode())
    return data


def runtime_zip(**changes):
    """vm.zip of the jlink runtime, with {name: bytes, or (bytes, mode)} added or replacing files."""
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED) as archive:
        for path in sorted(PACK_RUNTIME.rglob("*")):
            name = str(path.relative_to(PACK_RUNTIME))
            if name not in changes and name + "/" not in changes:
                archive.write(path, name)
        for name, content in changes.items():
            data, mode = content if isinstance(content, tuple) else (content, 0o100644)
            info = zipfile.ZipInfo(name)
            info.external_attr = mode << 16
            info.create_system = 3
            archive.writestr(info, data)
    return buffer.getvalue()


def md5(data):
    return hashlib.md5(data).hexdigest()


@pytest.fixture(scope="session")
def runtime_pack():
    """A pack whose vm.zip holds the jlink runtime at its root (bin/java)."""
    assert (PACK_RUNTIME / "release").exists(), f"pack runtime not built: {PACK_RUNTIME}"
    return make_pack({"vm.zip": zip_folder(PACK_RUNTIME), "vm.properties": "vendor=test\n"})


class PackServer(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self):
        self.files = {}
        self.requests = []
        super().__init__(("127.0.0.1", 0), PackHandler)

    def url(self, path):
        scheme = "https" if hasattr(self, "ca") else "http"
        return f"{scheme}://127.0.0.1:{self.server_address[1]}/{path.lstrip('/')}"


class PackHandler(http.server.BaseHTTPRequestHandler):
    """Serves server.files; a name starting with "redirect/" answers 302 to
    the rest of it (a path, or a whole URL of any scheme), "truncated/" promises twice the bytes it sends, "stall/"
    sends a little and then nothing for STALL_SECONDS, "slow/" sends the file in 20 pieces over two
    seconds, "loop/" redirects to itself, "endless/" sends zeros without a length until the client
    leaves, "huge/" declares 2 GiB, "trickle/" sends a kilobyte a second."""

    def log_message(self, *args):
        pass

    def do_GET(self):
        path = self.path.lstrip("/")
        self.server.requests.append(path)
        if path.startswith("loop/"):
            self.send_response(302)
            self.send_header("Location", "/" + path)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if path.startswith(("endless/", "huge/", "trickle/")):
            self.send_response(200)
            if not path.startswith("endless/"):
                self.send_header("Content-Length", str(2 << 30 if path.startswith("huge/") else 100 << 20))
            self.end_headers()
            chunk = b"\0" * (1024 if path.startswith("trickle/") else 65536)
            try:
                while True:
                    self.wfile.write(chunk)
                    if path.startswith("trickle/"):
                        time.sleep(1)
            except OSError:
                self.close_connection = True
            return
        if path.startswith("slow/"):
            data = self.server.files[path[len("slow/"):]]
            self.send_response(200)
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            piece = len(data) // 20 + 1
            for start in range(0, len(data), piece):
                self.wfile.write(data[start:start + piece])
                self.wfile.flush()
                time.sleep(0.1)
            return
        if path.startswith("redirect/"):
            self.send_response(302)
            target = path[len("redirect/"):]
            absolute = re.match(r"[A-Za-z][A-Za-z0-9+.-]*:", target) is not None
            self.send_header("Location", target if absolute else "/" + target)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if path.startswith("stall/"):
            self.send_response(200)
            self.send_header("Content-Length", "1000000")
            self.end_headers()
            self.wfile.write(b"PK" * 100)
            self.wfile.flush()
            time.sleep(STALL_SECONDS)
            return
        truncated = path.startswith("truncated/")
        data = self.server.files.get(path[len("truncated/"):] if truncated else path)
        if data is None:
            self.send_response(404)
            self.send_header("Content-Length", "9")
            self.end_headers()
            self.wfile.write(b"not found")
            return
        self.send_response(200)
        self.send_header("Content-Length", str(len(data) * (2 if truncated else 1)))
        self.end_headers()
        self.wfile.write(data)
        if truncated:
            self.close_connection = True


@pytest.fixture(scope="session")
def http_server():
    yield from serving(PackServer())


def serving(server):
    """Serves on a thread of its own for as long as the fixture lasts."""
    threading.Thread(target=server.serve_forever, daemon=True).start()
    yield server
    server.shutdown()


@pytest.fixture(scope="session")
def https_server(tmp_path_factory):
    """The same server over TLS, with a certificate for 127.0.0.1 from a
    certificate authority of the test's own (server.ca: its PEM file)."""
    import ssl
    folder = tmp_path_factory.mktemp("tls")
    ca, key, cert = folder / "ca.pem", folder / "server.key", folder / "server.pem"

    def openssl(*args):
        subprocess.run(["openssl", *args], check=True, capture_output=True)

    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=Test CA",
            "-keyout", str(folder / "ca.key"), "-out", str(ca))
    openssl("req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1", "-keyout", str(key),
            "-out", str(folder / "server.csr"))
    (folder / "ext.cnf").write_text("subjectAltName=IP:127.0.0.1\n")
    openssl("x509", "-req", "-in", str(folder / "server.csr"), "-CA", str(ca), "-CAkey", str(folder / "ca.key"),
            "-CAcreateserial", "-days", "2", "-extfile", str(folder / "ext.cnf"), "-out", str(cert))
    server = PackServer()
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    server.ca = ca
    yield from serving(server)


@pytest.fixture(scope="session")
def ftp_server(tmp_path_factory):
    """Anonymous FTP on port 21 of 127.0.0.1 (another run may hold the port
    for a while: wait for it)."""
    from pyftpdlib.authorizers import DummyAuthorizer
    from pyftpdlib.handlers import FTPHandler
    from pyftpdlib.servers import ThreadedFTPServer

    root = tmp_path_factory.mktemp("ftp")
    authorizer = DummyAuthorizer()
    authorizer.add_anonymous(str(root))
    handler = type("Handler", (FTPHandler,), {"authorizer": authorizer, "passive_ports": None})
    deadline = time.monotonic() + 120
    while True:
        try:
            server = ThreadedFTPServer(("127.0.0.1", FTP_PORT), handler)
            break
        except PermissionError:
            pytest.skip("port 21 needs root")
        except OSError:
            if time.monotonic() > deadline:
                raise
            time.sleep(1)
    thread = threading.Thread(target=server.serve_forever, kwargs={"timeout": 0.2}, daemon=True)
    thread.start()
    server.root = root
    yield server
    server.close_all()


class Installer:
    """An installer layout around the launcher, started from its root."""

    def __init__(self, root):
        self.root = root
        self.app = root / "app"
        (self.app / "jvmspecs").mkdir(parents=True)
        (root / "Windows" / "jvmspecs").mkdir(parents=True)
        (root / "Windows" / "resource").mkdir(parents=True)
        self.exe = self.app / "hello"
        shutil.copy2(CONSOLE, self.exe)
        self.registry = root / "empty.reg"
        self.registry.write_text("Windows Registry Editor Version 5.00\n")
        self.path = [str(root / "no-java-here")]
        self.tmp = root / "tmp"
        self.tmp.mkdir()
        (self.app / "hello.ruk").write_text(
            f"ruk.nl.java.launcher.main.class={MAIN_CLASS}\n"
            f"ruk.class.path={DEMO_JAR}\n"
            "ruk.nl.valid.vm.list=ALL\n")

    @property
    def jre(self):
        return self.root / "Windows" / "resource" / "jre"

    @property
    def downloads(self):
        return self.root / "Windows" / "jvmspecs"

    @property
    def resource(self):
        return self.root / "Windows" / "resource"

    def runtimes(self):
        """What the resource folder holds: the runtime link and its generations."""
        return sorted(p.name for p in self.resource.iterdir())

    def build_properties(self, **keys):
        """Writes jvmspecs.properties; underscores in keyword names stand for dots."""
        text = "".join(f"{key.replace('_', '.')}={value}\n" for key, value in keys.items())
        (self.app / "jvmspecs" / "jvmspecs.properties").write_text(text)

    def direct(self, url, checksum=None, **extra):
        """Option 12 from `url`, with the pack's checksum when given."""
        keys = {"build_option": "withoutvm", "build_without_vm_search_option": "12",
                "build_without_vm_direct_download_url": url}
        if checksum is not None:
            keys["build_without_vm_dont_search_download_url_md5Checksum_applicable"] = "true"
            keys["build_without_vm_dont_search_download_url_md5Checksum_value"] = checksum
        keys.update(extra)
        self.build_properties(**keys)

    def search_then_download(self, url, checksum):
        """Option 11: an installed VM when one is found, else the pack at `url`."""
        self.build_properties(**{
            "build_option": "withoutvm", "build_without_vm_search_option": "11",
            "build_without_vm_not_found_download_url": url,
            "build_without_vm_not_found_download_url_md5Checksum_applicable": "true",
            "build_without_vm_not_found_download_url_md5Checksum_value": checksum,
        })

    def leftovers(self):
        """What provisioning left in the download folder besides its lock file."""
        return sorted(p.name for p in self.downloads.iterdir() if p.name != "vm-pack.lock")

    def start(self, *args, env=None):
        """The launcher started without waiting for it."""
        return subprocess.Popen([str(self.exe), *args], cwd=str(self.root), env=self.environment(env),
                                stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)

    def environment(self, env=None):
        environment = dict(os.environ)
        environment.update(TMPDIR=str(self.tmp), LC_ALL="C.UTF-8", RUK_REGISTRY=str(self.registry),
                           PATH=os.pathsep.join(self.path))
        environment.pop("LANGUAGE", None)
        for name in ("http_proxy", "https_proxy", "HTTPS_PROXY", "ALL_PROXY", "all_proxy", "ftp_proxy"):
            environment.pop(name, None)
        environment.update(env or {})
        return environment

    def run(self, *args, env=None, timeout=120):
        return subprocess.run([str(self.exe), *args], cwd=str(self.root), env=self.environment(env),
                              stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=timeout)


@pytest.fixture
def small_file_system():
    """Mounts a tmpfs of `size` at a folder (skipped with the reason where
    mounting is not allowed); each is unmounted at the end."""
    mounted = []

    def mount(folder, size):
        folder.mkdir(parents=True, exist_ok=True)
        result = subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={size}", "tmpfs", str(folder)],
                                capture_output=True, text=True)
        if result.returncode != 0:
            pytest.skip(f"cannot mount a small file system here: {result.stderr.strip()}")
        mounted.append(folder)
        return folder

    yield mount
    for folder in reversed(mounted):
        subprocess.run(["umount", "-l", str(folder)], check=False)


@pytest.fixture
def installer(tmp_path):
    assert CONSOLE.exists(), f"console not built: {CONSOLE}"
    return Installer(tmp_path)
