"""A service started with some of its standard streams closed still ends with its manager."""
import os
import subprocess

import pytest

from conftest import LIMIT, MANAGER, SAMPLE, environment
from test_manager_gone import read_until


@pytest.mark.parametrize("redirections", ["<&- 2>&-", ">&-", ">&- 2>&-"],
                         ids=["input and error closed", "output closed", "output and error closed"])
def test_the_service_ends_when_its_manager_is_killed(tmp_path, redirections):
    ior = tmp_path / "manager.ior"
    # The service's standard input, unless closed, is a pipe that only the
    # manager holds open, as when the manager starts the service itself.
    reader, writer = os.pipe()
    with subprocess.Popen([str(MANAGER), "--ior-file", str(ior)], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                          stderr=subprocess.DEVNULL, text=True, env=environment(tmp_path),
                          pass_fds=(writer,)) as mgr:
        os.close(writer)
        read_until(mgr.stdout, "manager reference in")
        # A burst that ends on standard error once the manager is gone.
        service = subprocess.Popen(["/bin/sh", "-c", f'exec "$0" "$@" {redirections}', str(SAMPLE),
                                    "-IORFile", str(ior), "--burst", "2000"],
                                   stdin=reader, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(reader)
        try:
            # The burst begins once the service has its answer to READY.
            mgr.stdin.write("wait log Burst event 1 of 2000\n")
            mgr.stdin.flush()
            read_until(mgr.stdout, "wait log")
            mgr.kill()
            mgr.wait(timeout=LIMIT)
            assert service.wait(timeout=LIMIT) == 0
        finally:
            if service.poll() is None:
                service.kill()
                service.wait()
