"""How the launcher finds itself and its .ruk file when started the usual ways
on this host: by name through PATH (as a shell does), and through a symbolic
link on PATH. The layout is the README's: <tmp>/opt/hello/hello beside
hello.ruk."""
import os

import pytest

from conftest import JAVA, App
from demo_app import demo_args, demo_report


@pytest.fixture
def hello(tmp_path):
    app = App(tmp_path / "opt" / "hello")
    app.ruk(current_vm=str(JAVA))
    return app


def path_with(*folders):
    return os.pathsep.join([*map(str, folders), "/usr/bin", "/bin"])


def assert_ran(result, app, exit_code):
    assert result.returncode == exit_code, result.stderr
    # The Java program received the .ruk file beside the real launcher.
    assert demo_report(result.stdout).arguments[0] == str(app.ruk_path)


def test_started_by_name_from_the_folder_above(hello, tmp_path):
    # /opt holds the folder hello: a folder is no launcher, and the name is
    # not turned into a path to it.
    result = hello.run(*demo_args(exit_code=3), argv0="hello", cwd=tmp_path / "opt",
                       env={"PATH": path_with(hello.dir)})
    assert_ran(result, hello, 3)


def test_started_by_name_beside_an_unrelated_file_of_that_name(hello, tmp_path):
    elsewhere = tmp_path / "work"
    elsewhere.mkdir()
    (elsewhere / "hello").write_text("not the launcher\n")
    result = hello.run(*demo_args(exit_code=4), argv0="hello", cwd=elsewhere,
                       env={"PATH": path_with(hello.dir)})
    assert_ran(result, hello, 4)


def test_started_through_a_link_on_the_search_path(hello, tmp_path):
    bin_dir = tmp_path / "usr" / "local" / "bin"
    bin_dir.mkdir(parents=True)
    link = bin_dir / "hello"
    link.symlink_to(hello.exe)
    elsewhere = tmp_path / "work"
    elsewhere.mkdir()
    result = hello.run(*demo_args(exit_code=5), argv0="hello", executable=link, cwd=elsewhere,
                       env={"PATH": path_with(bin_dir)})
    assert_ran(result, hello, 5)


def test_a_ruk_file_beside_the_link_comes_first(hello, tmp_path):
    bin_dir = tmp_path / "bin"
    bin_dir.mkdir()
    link = bin_dir / "hello"
    link.symlink_to(hello.exe)
    (bin_dir / "hello.ruk").write_bytes(hello.ruk_path.read_bytes())
    result = hello.run(*demo_args(exit_code=6), argv0=str(link), executable=link,
                       env={"PATH": path_with()})
    assert result.returncode == 6, result.stderr
    assert demo_report(result.stdout).arguments[0] == str(bin_dir / "hello.ruk")
