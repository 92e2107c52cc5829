#!/usr/bin/env bash
# Runs every benchmark binary of the release builds and writes one Google Benchmark
# JSON file per binary into build/bench/. The native tuner benchmark leaves aubio's
# schmitt figures in build/bench/native-figures.txt, which the 32-bit run (Orvane.dll
# under Wine) sets its own figures against; then valgrind counts the instructions per
# frame of the tuner and of schmitt on the same signals, a figure the machine's load
# does not move.
#
#   tools/run-benchmarks.sh [--benchmark_filter=REGEX]   (extra arguments go to every binary)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$here/build/bench"
mkdir -p "$out"
shopt -s nullglob
export ORVANE_NATIVE_FIGURES="$out/native-figures.txt"
rm -f "$ORVANE_NATIVE_FIGURES"
for exe in "$here"/build/native-release/tools/bench/*_bench; do
  name=$(basename "$exe")
  echo "== $name (native)"
  "$exe" --benchmark_out="$out/$name-native.json" --benchmark_out_format=json "$@"
done
"$here/tools/wine-prefix.sh"
# The Windows benchmarks open windows: they get a private display, and the prefix's
# services are started before the first of them, which would hang otherwise.
export here out
"$here/tools/with-xvfb.sh" bash -c '
  set -euo pipefail
  shopt -s nullglob
  "$here/cmake/wine-run.sh" wineboot >/dev/null 2>&1 </dev/null || true
  for exe in "$here"/build/win32/tools/bench/*_bench.exe; do
    name=$(basename "$exe" .exe)
    echo "== $name (win32 under Wine)"
    ORVANE_NATIVE_FIGURES="Z:$ORVANE_NATIVE_FIGURES" \
      "$here/cmake/wine-run.sh" "$exe" --benchmark_out="Z:$out/$name-win32.json" --benchmark_out_format=json "$@"
  done' run-benchmarks "$@"

"$here/tools/count-instructions.sh"
