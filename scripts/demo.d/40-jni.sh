#!/usr/bin/env bash
# The JNI helpers, loaded by the real JVM: libprocstart64.so starts a program
# and waits for it; libfolderpick64.so shows the folder dialog on a virtual
# display (Xvfb), where xdotool plays the user.
set -euo pipefail
build=$1
lib=$build/jni/lib
java=(java -Djava.library.path="$lib" -cp "$lib/jni_helpers.jar:$lib/jni_demo.jar" JniDemo)

echo "--- libprocstart64.so: ExecHiddenProcess(\"sh\", \"/bin/\", \"-c ...\")"
"${java[@]}" exec

echo "--- libfolderpick64.so: BrowseForFolder on a virtual display"
work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp >"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$work/display")" GSETTINGS_BACKEND=memory
mkdir "$work/Chosen folder"

# Opens the dialog titled $1, then types $2 and presses $3 in it.
answer_dialog() {
  "${java[@]}" browse "$1" &
  local pid=$! window
  window=$(timeout 60 xdotool search --sync --onlyvisible --name "^$1\$" | tail -1)
  xdotool windowfocus --sync "$window"
  [ -n "$2" ] && LC_ALL=C.UTF-8 xdotool type --delay 30 "$2"
  echo "  (the user types \"$2\" and presses $3)"
  xdotool key "$3"
  wait "$pid"
}
answer_dialog "Pick a folder" "$work/Chosen folder/" Return
answer_dialog "Pick another folder" "" Escape
echo "--- without a display"
DISPLAY= "${java[@]}" browse "No display"
