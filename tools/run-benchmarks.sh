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
# The Windows builds under Wine, with one persistent Wine server for every binary (a
# program starting just as the previous one's server exits loses it). The editor
# benchmarks open real windows: make bench gives them a private display.
win32_benchmarks() {
  export WINEPREFIX="${WINEPREFIX:-$here/build/wineprefix}"
  wineserver -p
  "$here/cmake/wine-run.sh" wineboot >/dev/null 2>&1 </dev/null
  local rc=0 exe name
  for exe in "$here"/build/win32/tools/bench/*_bench.exe; do
    name=$(basename "$exe" .exe)
    echo "== $name (win32 under Wine)"
    ORVANE_NATIVE_FIGURES="Z:$ORVANE_NATIVE_FIGURES" \
      "$here/cmake/wine-run.sh" "$exe" --benchmark_out="Z:$out/$name-win32.json" --benchmark_out_format=json "$@" ||
      rc=1
  done
  wineserver -k
  return $rc
}
rc=0
win32_benchmarks "$@" || rc=1

"$here/tools/count-instructions.sh"
exit $rc
