#!/usr/bin/env bash
# The launcher: ships console as demo/hello with hello.ruk beside it, and runs
# the demo application through it on this machine's JDK. The application
# prints what it received and exits with the code it is asked for.
set -euo pipefail
build=$1
demo=$build/demo
java=$(readlink -f "$(command -v java)")

mkdir -p "$demo/lib"
cp "$build/launcher/console" "$demo/hello"
cp "$build/java/demo/launch_demo.jar" "$demo/lib/"
cat >"$demo/hello.ruk" <<EOF
# The demo application, started with this machine's JDK.
ruk.application.name=Hello
ruk.nl.java.launcher.main.class=demo.LaunchDemo
ruk.class.path=lib/launch_demo.jar
ruk.nl.current.vm=$java
ruk.nl.java.option.java.heap.size.max=256m
EOF

echo "--- $demo/hello.ruk"
cat "$demo/hello.ruk"
echo
echo "--- \$ cd $build && demo/hello 'first argument' second exit 3"
output=$(mktemp)
trap 'rm -f "$output"' EXIT
set +e
(cd "$build" && LC_ALL=C.UTF-8 demo/hello "first argument" second exit 3) >"$output"
code=$?
set -e
# The environment comes as three lines per variable: show one variable's.
grep -v '^launch-property=ruk\.nl\.env\.' "$output"
grep -E '^launch-property=ruk\.nl\.env\.(exact_case\.)?(home|HOME)=' "$output"
echo "($(grep -c '^launch-property=ruk\.nl\.env\.' "$output") environment lines in all)"
echo
echo "exit code of the launcher: $code"
[ "$code" -eq 3 ]
