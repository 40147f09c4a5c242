"""Servers that hold a start: one that stops sending, and one that trickles.
Each takes minutes, so they run apart from the other provisioning tests."""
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
