#!/usr/bin/env bash
# VM pack provisioning: an installer built without a Java runtime. The demo
# packs a small runtime (made by the build with jlink) as jre.vm, serves it
# from a local HTTP server, and starts the launcher with build properties
# that say "download this pack, check it against this MD5": the launcher
# fetches, checks, unpacks and starts it.
set -euo pipefail
build=$1
runtime=$build/tests/provision/pack-runtime
demo=$build/demo-vm-pack
if [ ! -e "$runtime/release" ]; then
  echo "the pack runtime is not built: cmake --build $build --target provision_pack_runtime"
  exit 1
fi

rm -rf "$demo"
mkdir -p "$demo/app/jvmspecs" "$demo/Windows/jvmspecs" "$demo/Windows/resource" "$demo/www"
cp "$build/launcher/console" "$demo/app/hello"
cp "$build/java/demo/launch_demo.jar" "$demo/app/"
cat >"$demo/app/hello.ruk" <<EOF
ruk.nl.java.launcher.main.class=demo.LaunchDemo
ruk.class.path=launch_demo.jar
ruk.nl.valid.vm.list=ALL
EOF

# The pack: vm.zip (the runtime, Unix modes kept) and vm.properties.
python3 - "$runtime" "$demo/www/jre.vm" <<'EOF'
import io, pathlib, sys, zipfile
runtime, pack = pathlib.Path(sys.argv[1]), sys.argv[2]
inner = io.BytesIO()
with zipfile.ZipFile(inner, "w", zipfile.ZIP_DEFLATED) as archive:
    for path in sorted(runtime.rglob("*")):
        archive.write(path, str(path.relative_to(runtime)))
with zipfile.ZipFile(pack, "w") as archive:
    archive.writestr("vm.zip", inner.getvalue())
    archive.writestr("vm.properties", "runtime=jlink java.base,java.management\n")
EOF
checksum=$(md5sum "$demo/www/jre.vm" | cut -d' ' -f1)

python3 -m http.server 0 --bind 127.0.0.1 --directory "$demo/www" >"$demo/server.log" 2>&1 &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
port=
for _ in $(seq 100); do
  port=$(sed -n 's/.*port \([0-9]*\).*/\1/p' "$demo/server.log" | head -1)
  [ -n "$port" ] && break
  sleep 0.1
done

cat >"$demo/app/jvmspecs/jvmspecs.properties" <<EOF
build.option=withoutvm
build.without.vm.search.option=12
build.without.vm.direct.download.url=http://127.0.0.1:$port/jre.vm
build.without.vm.dont.search.download.url.md5Checksum.applicable=true
build.without.vm.dont.search.download.url.md5Checksum.value=$checksum
EOF
echo "--- $demo/app/jvmspecs/jvmspecs.properties"
cat "$demo/app/jvmspecs/jvmspecs.properties"
echo
echo "--- \$ cd $demo && app/hello exit 0   (PATH without java, so nothing installed is found)"
set +e
(cd "$demo" && PATH=/nonexistent RUK_REGISTRY=/nonexistent LC_ALL=C.UTF-8 app/hello exit 0) >"$demo/output" 2>&1
code=$?
set -e
grep -v '^launch-property=ruk\.nl\.env\.' "$demo/output"
echo
echo "unpacked runtime: Windows/resource/jre -> $(readlink "$demo/Windows/resource/jre"): $(ls "$demo/Windows/resource/jre/" | tr "\n" " ")"
echo "exit code of the launcher: $code"
[ "$code" -eq 0 ] && [ -x "$demo/Windows/resource/jre/bin/java" ]
