"""Clients that connect while the worker serves a request wait only for the
requests ahead of them: none is turned away by a full listen queue, which
costs a client its connection retry (a second or more) on top of its turn."""
import socket
import threading
import time

import client

# How long the request ahead takes (its body arrives this late): less than the
# second after which a refused client tries again, so that a retry shows.
HOLD = 0.5
WAITING = 3
SLACK = 0.2


def test_clients_that_connect_at_once_wait_only_for_the_requests_ahead(start_worker):
    worker = start_worker()
    assert worker.request(client.conversion_request()) == "InitializePDF:SUCCESS,"

    # The request ahead: the worker takes it and waits for the rest of its body.
    ahead = socket.create_connection(("127.0.0.1", worker.port), timeout=30)
    framed = client.frame(client.conversion_request())
    ahead.sendall(framed[:8])
    time.sleep(0.1)

    start = threading.Barrier(WAITING + 1)
    answered = [None] * WAITING

    def wait_turn(i):
        start.wait()
        assert client.request(worker.port, client.conversion_request(), timeout=30) == ""
        answered[i] = time.monotonic()

    clients = [threading.Thread(target=wait_turn, args=(i,)) for i in range(WAITING)]
    for thread in clients:
        thread.start()
    start.wait()
    time.sleep(HOLD)
    ahead.sendall(framed[8:])
    ahead.shutdown(socket.SHUT_WR)
    assert client.unframe(ahead.recv(64)) == ""
    served = time.monotonic()  # the request ahead is done; the others take a moment each
    ahead.close()
    for thread in clients:
        thread.join(30)

    assert all(answered), answered
    late = [round(t - served, 2) for t in answered if t > served + SLACK]
    assert not late, "answered %s s after the request ahead of them" % late
