"""The Debian package: built by CPack from the same install rules, it holds
exactly the installed tree plus Debian's documents, and declares what the
deliverables need at run time."""
import re
import shutil
import subprocess

import pytest

from conftest import BUILD, PREFIX


@pytest.fixture(scope="module")
def package(tmp_path_factory):
    if shutil.which("dpkg-deb") is None:
        pytest.skip("dpkg-deb is not installed")
    out = tmp_path_factory.mktemp("package")
    subprocess.run(["cpack", "--config", str(BUILD / "CPackConfig.cmake"), "-B", str(out)],
                   check=True, capture_output=True)
    (deb,) = out.glob("*.deb")
    return deb


def test_the_package_holds_the_installed_tree(package, prefix, tmp_path):
    root = tmp_path / "root"
    subprocess.run(["dpkg", "-x", str(package), str(root)], check=True)
    packaged = {str(p.relative_to(root)) for p in root.rglob("*") if not p.is_dir()}
    installed = {str(p.relative_to(prefix.parents[1])) for p in prefix.rglob("*") if not p.is_dir()}
    docs = {"usr/share/doc/ruk-native/changelog.gz", "usr/share/doc/ruk-native/copyright",
            "usr/share/lintian/overrides/ruk-native"}
    assert packaged == installed | docs
    assert all(path.startswith(PREFIX.lstrip("/") + "/") for path in installed)


def field(package, name):
    return subprocess.run(["dpkg-deb", "-f", str(package), name], capture_output=True, text=True,
                          check=True).stdout.strip()


def package_names(relations):
    """The package names of a relationship field ("a (>= 1), b | c" -> a, b, c)."""
    return set(re.findall(r"(?:^|[,|]\s*)([a-z0-9][a-z0-9.+-]+)", relations))


def shlibdeps(binaries, folder):
    (folder / "debian").mkdir(parents=True)
    (folder / "debian" / "control").write_text("Source: x\n\nPackage: x\nArchitecture: any\n")
    result = subprocess.run(["dpkg-shlibdeps", "-O", "--ignore-missing-info", *map(str, binaries)], cwd=folder,
                            capture_output=True, text=True, check=True)
    return package_names(result.stdout.partition("=")[2])


def test_the_package_declares_what_the_deliverables_need(package, tmp_path):
    depends, recommends = field(package, "Depends"), field(package, "Recommends")
    # What the deliverables start, then what their binaries link (shlibdeps).
    for needed in ("chromium-headless-shell | chromium", "fontconfig", "libomniorb4-2", "libc6"):
        assert needed in depends
    # What only some uses load: the VM pack download (libcurl, libcrypto,
    # minizip, opened at run time, so no binary names them), the folder
    # dialog's helper (GTK, which servers do without), and the fonts the PDF
    # worker prints the world's scripts and emoji in.
    assert {"libcurl4", "libssl3", "libminizip1", "libgtk-3-0", "fonts-noto-core", "fonts-noto-cjk",
            "fonts-noto-color-emoji"} <= package_names(recommends)
    assert "libgtk-3-0" not in package_names(depends)

    # Every library a packaged binary links is provided for.
    root = tmp_path / "root"
    subprocess.run(["dpkg", "-x", str(package), str(root)], check=True)
    binaries = [p for p in root.rglob("*") if p.is_file() and p.read_bytes()[:4] == b"\x7fELF"]
    dialog = [p for p in binaries if p.name == "folderpick64-dialog"]
    assert len(dialog) == 1
    assert shlibdeps(set(binaries) - set(dialog), tmp_path / "all") <= package_names(depends)
    assert shlibdeps(dialog, tmp_path / "dialog") <= package_names(depends) | package_names(recommends)


def dpkg_root(tmp_path):
    """An empty system for dpkg --root: its database, and the /opt that the
    system's own packages leave to add-ons."""
    root = tmp_path / "system"
    for folder in ("var/lib/dpkg/info", "var/lib/dpkg/updates", "var/lib/dpkg/triggers", "opt"):
        (root / folder).mkdir(parents=True)
    for name in ("status", "available"):
        (root / "var/lib/dpkg" / name).touch()
    return root


def test_removing_the_package_keeps_opt(package, tmp_path):
    root = dpkg_root(tmp_path)

    def dpkg(*args):
        # The dependencies are not in this empty system; the files are what
        # matters here.
        return subprocess.run(["dpkg", f"--root={root}", "--force-depends", "--force-not-root", *args],
                              capture_output=True, text=True, check=True).stdout

    dpkg("--install", str(package))
    assert (root / PREFIX.lstrip("/") / "launcher" / "console").is_file()
    assert "/opt\n" not in dpkg("--listfiles", "ruk-native")
    dpkg("--purge", "ruk-native")
    assert (root / "opt").is_dir()
    assert not (root / PREFIX.lstrip("/")).exists()


def test_lintian_finds_no_errors(package):
    if shutil.which("lintian") is None:
        pytest.skip("lintian is not installed")
    result = subprocess.run(["lintian", "--fail-on", "error", str(package)], capture_output=True, text=True)
    assert result.returncode == 0, result.stdout + result.stderr
