#!/usr/bin/env bash
# Runs each libFuzzer target for the given number of seconds, keeping its corpus
# under build/fuzz-corpus/<target>, seeded from tests/fixtures/fuzz/<target> (and the
# image decoder from the PNG suite and our own images), with tools/fuzz/<name>.dict
# as its dictionary where there is one.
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
  # The image decoder starts from real files: the conformance suite and our own images.
  if [ "$name" = png_fuzz ]; then
    seeds+=("$here/tests/fixtures/pngsuite" "$here/resources")
  fi
  flags=()
  dict="$here/tools/fuzz/${name%_fuzz}.dict"
  [ -f "$dict" ] && flags+=(-dict="$dict")
  echo "== $name for ${seconds}s"
  "$exe" -max_total_time="$seconds" -print_final_stats=1 "${flags[@]}" \
    -artifact_prefix="$here/build/fuzz-artifacts-$name-" "$corpus" "${seeds[@]}" 2>&1 | tail -n 25
done
