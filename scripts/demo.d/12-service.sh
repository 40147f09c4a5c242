#!/usr/bin/env bash
# The launcher as a service: demo/hello (from the launcher piece) started with
# -qmrukservice, as a systemd unit of Type=notify would start it. A small
# listener plays the service manager's NOTIFY_SOCKET and prints the states the
# launcher reports; a stop request (SIGTERM) lets the Java program's shutdown
# hook run before the service ends with 0.
set -euo pipefail
build=$1
demo=$build/demo
[ -x "$demo/hello" ] || { echo "the launcher piece has not set up $demo"; exit 1; }

work=$(mktemp -d /tmp/ruk-service-demo.XXXXXX)
trap 'rm -rf "$work"' EXIT
socket=$work/notify

# Prints every notification until STOPPED arrives (or 120 s pass).
python3 - "$socket" >"$work/states" <<'PY' &
import socket, sys, time
s = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)
s.bind(sys.argv[1])
s.settimeout(120)
deadline = time.monotonic() + 120
while time.monotonic() < deadline:
    message = s.recv(4096).decode()
    print("notification: " + message.replace("\n", " | "), flush=True)
    if message.startswith("STATUS=stopped"):
        break
PY
listener=$!
for _ in $(seq 50); do [ -S "$socket" ] && break; sleep 0.1; done

echo "--- \$ NOTIFY_SOCKET=$socket demo/hello -qmrukservice hello serve"
(cd "$build" && NOTIFY_SOCKET=$socket LC_ALL=C.UTF-8 exec demo/hello -qmrukservice hello serve) >"$work/out" 2>&1 &
service=$!
for _ in $(seq 600); do grep -q "READY=1" "$work/states" 2>/dev/null && break; sleep 0.1; done
for _ in $(seq 300); do grep -q "serving until stopped" "$work/out" && break; sleep 0.1; done
echo "--- the service runs; a stop request (SIGTERM, as systemctl stop sends)"
kill -TERM "$service"
set +e
wait "$service"
code=$?
wait "$listener"
set -e
cat "$work/states"
grep -E '^(serving until stopped|shutdown hook: stopping cleanly)$' "$work/out"
echo "exit code of the service: $code"
echo "--- the unit file shipped for it: launcher/service/example.service"
[ "$code" -eq 0 ] && grep -q "shutdown hook: stopping cleanly" "$work/out"
