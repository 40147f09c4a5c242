#!/bin/sh
# Runs the benchmark: run.sh LIBRARY_DIR CLASS_PATH [CALLS [ROUNDS]].
# Every start call prints its two diagnostic lines; they are left out here.
set -eu
lib_dir=$1 class_path=$2
shift 2
java -Djava.library.path="$lib_dir" -cp "$class_path" ProcStartBench "$@" |
  grep -v -e '^ debug ' -e '^Success ' -e '^fail '
