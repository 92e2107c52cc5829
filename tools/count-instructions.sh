#!/usr/bin/env bash
# Instructions per frame of the tuner and of aubio's schmitt on the benchmark signals
# (callgrind, 44.1 kHz, 512-frame blocks and hops), and of the tuner in 16-frame
# blocks: figures the machine's load does not move. Needs the native-release build.
#
#   tools/count-instructions.sh [signal...]   (default: pluck strings white pink)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
counter="$here/build/native-release/tools/bench/tuner_instructions"
if [ -x "$counter" ] && command -v valgrind >/dev/null; then
  echo "== instructions per frame (callgrind, 44.1 kHz, blocks and hops of 512)"
  # Instructions per frame: the count over measure() divided by the frames it reports.
  count() {
    valgrind --tool=callgrind --callgrind-out-file=/dev/null --toggle-collect='*measure*' "$counter" "$@" 2>&1 |
      awk '/ frames$/ { frames = $1 } /Collected :/ { n = $4 } END { printf "%.1f", n / frames }'
  }
  signals=("$@")
  [ ${#signals[@]} -gt 0 ] || signals=(pluck strings white pink)
  for signal in "${signals[@]}"; do
    ours=$(count tuner "$signal")
    peer=$(count schmitt "$signal")
    small=$(count tuner "$signal" 16)
    goal=0.7
    case "$signal" in pluck | strings) goal=0.4 ;; esac
    awk -v s="$signal" -v a="$ours" -v b="$peer" -v g="$goal" -v c="$small" 'BEGIN {
      r = a / b
      printf "%-8s tuner %7.1f  schmitt %7.1f  ratio %.3f (goal <= %.1f: %s)  16-frame blocks %7.1f (%.3f of 512)\n",
        s, a, b, r, g, r <= g ? "met" : "NOT met", c, c / a }'
  done
fi
