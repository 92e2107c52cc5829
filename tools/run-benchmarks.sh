#!/usr/bin/env bash
# Runs every benchmark binary of the release builds and writes one Google Benchmark
# JSON file per binary into build/bench/. The native tuner benchmark and the 32-bit one
# (Orvane.dll under Wine) run at the same time, taking turns repetition by repetition
# through build/bench/pairing (tools/bench/Pairing.h), so that the 32-bit figures are
# set against native ones measured under the same load, both on one CPU
# (ORVANE_BENCH_CPU, default the last): on two CPUs of a shared machine the two
# processes run at speeds that differ from run to run by more than the gap measured.
# ORVANE_PAIRED_REPETITIONS (default 300) repetitions of each benchmark. Then valgrind counts the instructions
# per frame of the tuner and of schmitt on the same signals, a figure the machine's
# load does not move.
#
#   tools/run-benchmarks.sh [--benchmark_filter=REGEX]   (extra arguments go to every binary)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$here/build/bench"
mkdir -p "$out"
shopt -s nullglob
native_tuner="$here/build/native-release/tools/bench/tuner_bench"
wine_tuner="$here/build/win32/tools/bench/tuner_bench.exe"
paired=0
[ -x "$native_tuner" ] && [ -f "$wine_tuner" ] && command -v wine >/dev/null && paired=1
for exe in "$here"/build/native-release/tools/bench/*_bench; do
  name=$(basename "$exe")
  [ "$exe" != "$native_tuner" ] || [ $paired -eq 0 ] || continue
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
    [ "$exe" != "$wine_tuner" ] || continue
    echo "== $name (win32 under Wine)"
    "$here/cmake/wine-run.sh" "$exe" --benchmark_out="Z:$out/$name-win32.json" --benchmark_out_format=json "$@" ||
      rc=1
  done
  if [ $paired -eq 1 ]; then
    # Zeros: the native side takes the first turn.
    local exchange="$out/pairing"
    head -c 1048576 /dev/zero >"$exchange"
    local pin=()
    if command -v taskset >/dev/null; then
      pin=(taskset -c "${ORVANE_BENCH_CPU:-$(($(nproc) - 1))}")
    fi
    echo "== tuner_bench, native and win32 under Wine taking turns on one CPU (the native report first)"
    ORVANE_PAIRING="$exchange" "${pin[@]}" "$native_tuner" --benchmark_out="$out/tuner_bench-native.json" \
      --benchmark_out_format=json "$@" >"$out/tuner_bench-native.log" 2>&1 &
    local native_pid=$!
    ORVANE_PAIRING="Z:$exchange" "${pin[@]}" "$here/cmake/wine-run.sh" "$wine_tuner" \
      --benchmark_out="Z:$out/tuner_bench-win32.json" --benchmark_out_format=json "$@" \
      >"$out/tuner_bench-win32.log" 2>&1 || rc=1
    wait $native_pid || rc=1
    cat "$out/tuner_bench-native.log" "$out/tuner_bench-win32.log"
  fi
  wineserver -k
  return $rc
}
rc=0
win32_benchmarks "$@" || rc=1

"$here/tools/count-instructions.sh"
exit $rc
