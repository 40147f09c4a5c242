#!/usr/bin/env bash
# The launcher finds a Java VM by itself: hello.ruk names no VM, only the kinds
# it accepts ("ruk.nl.valid.vm.list"). First the VMs on the PATH are searched
# (/usr/bin/java leads through its links to the JDK's home), then, with an
# empty PATH, the VMs listed in a registry file (RUK_REGISTRY).
set -euo pipefail
build=$1
demo=$build/demo/jvm-search
jdk=$(dirname "$(dirname "$(readlink -f "$(command -v java)")")")

rm -rf "$demo"
mkdir -p "$demo/lib"
cp "$build/launcher/console" "$demo/hello"
cp "$build/java/demo/launch_demo.jar" "$demo/lib/"
cat >"$demo/hello.ruk" <<EOF2
# No ruk.nl.current.vm: the launcher searches.
ruk.nl.java.launcher.main.class=demo.LaunchDemo
ruk.class.path=lib/launch_demo.jar
ruk.nl.valid.vm.list=JDK_11+ JRE_11+
EOF2
cat >"$demo/registry.reg" <<EOF2
Windows Registry Editor Version 5.00

[HKEY_LOCAL_MACHINE\\SOFTWARE\\JavaSoft\\JDK\\17]
"JavaHome"="$jdk"
EOF2

echo "--- $demo/hello.ruk"
cat "$demo/hello.ruk"
chosen() { grep '^launch-property=ruk\.nl\.current\.vm=' | sed 's/^launch-property=//'; }

echo
echo "--- found on the PATH ($(command -v java) -> $(readlink -f "$(command -v java)")):"
(cd "$demo" && LC_ALL=C.UTF-8 RUK_REGISTRY=/nonexistent ./hello exit 0) | chosen

echo
echo "--- found in the registry file, PATH empty:"
cat "$demo/registry.reg"
(cd "$demo" && LC_ALL=C.UTF-8 PATH= RUK_REGISTRY="$demo/registry.reg" ./hello exit 0) | chosen
