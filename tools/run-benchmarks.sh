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
for exe in "$here"/build/win32/tools/bench/*_bench.exe; do
  name=$(basename "$exe" .exe)
  echo "== $name (win32 under Wine)"
  ORVANE_NATIVE_FIGURES="Z:$ORVANE_NATIVE_FIGURES" \
    "$here/cmake/wine-run.sh" "$exe" --benchmark_out="Z:$out/$name-win32.json" --benchmark_out_format=json "$@"
done

counter="$here/build/native-release/tools/bench/tuner_instructions"
if [ -x "$counter" ] && command -v valgrind >/dev/null; then
  echo "== instructions per frame (callgrind, 44.1 kHz, blocks and hops of 512)"
  count() {
    valgrind --tool=callgrind --callgrind-out-file=/dev/null --toggle-collect='*measure*' "$counter" "$1" "$2" 2>&1 |
      awk -v frames=88200 '/Collected :/ { printf "%.1f", $4 / frames }'
  }
  for signal in tone white pink; do
    ours=$(count tuner "$signal")
    peer=$(count schmitt "$signal")
    goal=0.7
    [ "$signal" = tone ] && goal=0.4
    awk -v s="$signal" -v a="$ours" -v b="$peer" -v g="$goal" 'BEGIN {
      r = a / b
      printf "%-6s tuner %7.1f  schmitt %7.1f  ratio %.3f (goal <= %.1f: %s)\n", s, a, b, r, g, r <= g ? "met" : "NOT met" }'
  done
fi
