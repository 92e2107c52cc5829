#!/usr/bin/env bash
# Instructions per frame of the tuner and of aubio's schmitt on the benchmark signals
# (callgrind, 44.1 kHz, 512-frame blocks and hops), and of the tuner in 16-frame
# blocks: figures the machine's load does not move. Needs the native-release build.
# Then the same count of the tuner compiled for 32-bit x86 with the 32-bit DLL's flags
# (the native32-counter preset, built here when gcc can build 32-bit programs), beside
# the 64-bit count: the gap the 32-bit DLL's timed figure under Wine shows, without the
# load or Wine.
#
#   tools/count-instructions.sh [signal...]   (default: pluck strings white pink)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
counter="$here/build/native-release/tools/bench/tuner_instructions"
counter32="$here/build/native32-counter/tuner_instructions"
signals=("$@")
[ ${#signals[@]} -gt 0 ] || signals=(pluck strings white pink)
# Instructions per frame: the count over measure() divided by the frames it reports.
count() {
  local exe=$1
  shift
  valgrind --tool=callgrind --callgrind-out-file=/dev/null --toggle-collect='*measure*' "$exe" "$@" 2>&1 |
    awk '/ frames$/ { frames = $1 } /Collected :/ { n = $4 } END { printf "%.1f", n / frames }'
}
command -v valgrind >/dev/null || exit 0
declare -A wide
if [ -x "$counter" ]; then
  echo "== instructions per frame (callgrind, 44.1 kHz, blocks and hops of 512)"
  for signal in "${signals[@]}"; do
    ours=$(count "$counter" tuner "$signal")
    wide[$signal]=$ours
    peer=$(count "$counter" schmitt "$signal")
    small=$(count "$counter" tuner "$signal" 16)
    goal=0.7
    case "$signal" in pluck | strings) goal=0.4 ;; esac
    awk -v s="$signal" -v a="$ours" -v b="$peer" -v g="$goal" -v c="$small" 'BEGIN {
      r = a / b
      printf "%-8s tuner %7.1f  schmitt %7.1f  ratio %.3f (goal <= %.1f: %s)  16-frame blocks %7.1f (%.3f of 512)\n",
        s, a, b, r, g, r <= g ? "met" : "NOT met", c, c / a }'
  done
fi
if [ -x "$counter" ] && echo 'int main() { return 0; }' | g++ -m32 -x c++ - -o /dev/null 2>/dev/null; then
  (cd "$here" && cmake --preset native32-counter >/dev/null && cmake --build build/native32-counter >/dev/null)
  echo "== the tuner's instructions per frame compiled for 32-bit x86 (the 32-bit DLL's flags), 512-frame blocks"
  for signal in "${signals[@]}"; do
    narrow=$(count "$counter32" tuner "$signal")
    awk -v s="$signal" -v a="$narrow" -v b="${wide[$signal]}" 'BEGIN {
      printf "%-8s 32-bit %7.1f  64-bit %7.1f  ratio %.3f\n", s, a, b, a / b }'
  done
fi
