#!/usr/bin/env bash
# pdfconvert: start the worker, convert two sample pages in one request into
# one PDF, show where it is and how many pages it has, end the worker.
set -euo pipefail
build=$1
root=$(cd "$(dirname "$0")/../.." && pwd)
client=("/usr/bin/python3" "$root/tests/pdfconvert/client.py")
out=$(mktemp -d /tmp/pdfconvert-demo.XXXXXX)
port=$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')

# The worker finds its PDF library at ../Folvane/... from its current folder.
cd "$build/pdfworker"
echo "starting: pdfconvert $port $$ 4294967296 (port, parent process id, memory limit in bytes)"
XDG_DATA_HOME="$out/appdata" ./pdfconvert "$port" $$ 4294967296 > "$out/worker.log" 2>&1 &
worker=$!
trap 'kill $worker 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
  sleep 0.1
done

pdf="$out/samples.pdf"
echo "converting pdfworker/samples/invoice.html and report.html in one request"
"${client[@]}" --port "$port" convert --dest "$pdf" \
  "$root/pdfworker/samples/invoice.html" "$root/pdfworker/samples/report.html"
echo "merged PDF: $pdf"
pdfinfo "$pdf" | grep -E '^(Pages|Page size):'

"${client[@]}" --port "$port" terminate
set +e
wait "$worker"
echo "pdfconvert exit code: $?"
