"""The Debian package: built by CPack from the same install rules, it holds
exactly the installed tree plus Debian's documents, and declares what the
deliverables need at run time."""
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


def test_the_package_declares_what_the_deliverables_need(package):
    depends = field(package, "Depends")
    # What the deliverables start, then what their binaries link (shlibdeps).
    for needed in ("chromium-headless-shell | chromium", "fontconfig", "libomniorb4-2", "libgtk-3-0", "libc6"):
        assert needed in depends


def test_lintian_finds_no_errors(package):
    if shutil.which("lintian") is None:
        pytest.skip("lintian is not installed")
    result = subprocess.run(["lintian", "--fail-on", "error", str(package)], capture_output=True, text=True)
    assert result.returncode == 0, result.stdout + result.stderr
