#!/usr/bin/env bash
# The service library: the development manager starts the sample service,
# runs three request cycles through it and shows the log records that arrive.
set -euo pipefail
build=$1
manager=$build/service/manager/ksv-manager
sample=$build/service/sample/ksv-sample

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/service.properties" <<'PROPERTIES'
[config]
sample.greeting = Hello from the manager
PROPERTIES
cat > "$work/script.txt" <<'SCRIPT'
wait ready
echo --- three request cycles
cycle 3 echo "hello, service"
wait log Servant of request 3 deleted
echo --- closing the service's standard input
close
wait exit
SCRIPT

"$manager" --properties "$work/service.properties" --script "$work/script.txt" -- \
  "$sample" --property string:sample.greeting --temp-file
