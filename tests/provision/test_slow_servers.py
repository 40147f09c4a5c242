"""Servers that hold a start: one that stops sending, and one that trickles.
Each takes minutes, so they run apart from the other provisioning tests."""
import time

from conftest import ERROR_PREFIX, NO_VALID_JVM


def test_server_that_stalls_is_given_up(installer, http_server):
    installer.direct(http_server.url("stall/jre.vm"), "0" * 32)
    result = installer.run(timeout=85)
    assert "\nAttempt to download VM failed\nWininet Error code: 28\n" in result.stdout
    assert ERROR_PREFIX + NO_VALID_JVM in result.stderr
    assert installer.leftovers() == []


def test_server_that_trickles_is_given_up_after_two_minutes(installer, http_server):
    installer.direct(http_server.url("trickle/jre.vm"), "0" * 32)
    result = installer.run(timeout=150)
    assert ("\nThe VM pack arrives slower than 64 KiB/s on average\n"
            "\nAttempt to download VM failed\nWininet Error code: 42\n") in result.stdout
    assert ERROR_PREFIX + NO_VALID_JVM in result.stderr
    assert installer.leftovers() == []


def test_launcher_killed_during_a_download_leaves_no_launch_properties_file(installer, http_server):
    # That file holds the whole environment: it is written once a VM is there,
    # so a launcher killed while it fetches one has none to leave behind.
    installer.direct(http_server.url("stall/held.vm"), "0" * 32)
    launcher = installer.start()
    try:
        deadline = time.monotonic() + 60
        while "stall/held.vm" not in http_server.requests:
            assert launcher.poll() is None and time.monotonic() < deadline, "the download did not begin"
            time.sleep(0.05)
        assert list(installer.tmp.iterdir()) == []
    finally:
        launcher.kill()
        launcher.communicate()
    assert list(installer.tmp.iterdir()) == []
