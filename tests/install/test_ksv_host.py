"""A host service outside the source tree builds against the installed service
library (find_package(ksv) with its own IDL, or pkg-config), is installed, and
registers with the installed development manager; both hosts find libksv.so
without LD_LIBRARY_PATH."""
import shutil
import subprocess
from pathlib import Path

HOST = Path(__file__).resolve().parent / "host"


def test_a_cmake_host_service_registers_and_serves(prefix, clean_env, tmp_path):
    source = tmp_path / "greeter"
    shutil.copytree(HOST, source)
    build = tmp_path / "greeter-build"
    subprocess.run(["cmake", "-S", str(source), "-B", str(build), "-G", "Ninja",
                    f"-DCMAKE_PREFIX_PATH={prefix}"], env=clean_env, check=True, capture_output=True)
    subprocess.run(["cmake", "--build", str(build)], env=clean_env, check=True, capture_output=True)
    # Installed, the host has lost the build tree's path to libksv.so.
    installed = tmp_path / "greeter-installed"
    subprocess.run(["cmake", "--install", str(build), "--prefix", str(installed)], env=clean_env, check=True,
                   capture_output=True)

    script = tmp_path / "script.txt"
    script.write_text('wait ready\ncycle 1 greet "installed tree"\nclose\nwait exit\n')
    result = subprocess.run([str(prefix / "bin" / "ksv-manager"), "--script", str(script), "--",
                             str(installed / "bin" / "greeter-service")],
                            cwd=tmp_path, env=clean_env, capture_output=True, text=True, timeout=120)
    assert result.returncode == 0, result.stdout + result.stderr
    assert "Hello, installed tree" in result.stdout


def test_pkg_config_gives_what_a_host_compiles_and_links_with(prefix, clean_env, tmp_path):
    env = {**clean_env, "PKG_CONFIG_PATH": str(prefix / "lib" / "pkgconfig")}

    def pkg_config(*args):
        return subprocess.run(["pkg-config", *args, "ksv"], env=env, capture_output=True, text=True,
                              check=True).stdout.split()

    preinit = pkg_config("--variable=preinit_source")
    program = tmp_path / "host.cc"
    program.write_text('#include "ksv/ksv.h"\nint main() { return VarnoServer::getORB() == nullptr ? 0 : 1; }\n')
    subprocess.run(["g++", "-std=c++20", "-o", str(tmp_path / "host"), str(program), *preinit,
                    *pkg_config("--cflags", "--libs")], env=env, check=True)
    # Without an ORB the library hands out none: the program ends with 0 once
    # the loader has found libksv.so (127 when it cannot).
    result = subprocess.run([str(tmp_path / "host")], cwd=tmp_path, env=clean_env, capture_output=True, text=True)
    assert result.returncode == 0, result.stderr
