#!/usr/bin/env bash
# Runs each libFuzzer target for the given number of seconds, keeping its corpus
# under build/fuzz-corpus/<target> (seeded from tests/fixtures/fuzz/<target>).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
shopt -s nullglob
for exe in "$here"/build/fuzz/tools/fuzz/*_fuzz; do
  name=$(basename "$exe")
  corpus="$here/build/fuzz-corpus/$name"
  mkdir -p "$corpus"
  seeds=()
  [ -d "$here/tests/fixtures/fuzz/$name" ] && seeds+=("$here/tests/fixtures/fuzz/$name")
  echo "== $name for ${seconds}s"
  "$exe" -max_total_time="$seconds" -print_final_stats=1 "$corpus" "${seeds[@]}" \
    -artifact_prefix="$here/build/fuzz-artifacts-$name-" 2>&1 | tail -n 25
done
