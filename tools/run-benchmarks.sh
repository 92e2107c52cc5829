#!/usr/bin/env bash
# Runs every benchmark binary of the release builds and writes one Google Benchmark
# JSON file per binary into build/bench/.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$here/build/bench"
mkdir -p "$out"
shopt -s nullglob
for exe in "$here"/build/native-release/tools/bench/*_bench; do
  name=$(basename "$exe")
  echo "== $name (native)"
  "$exe" --benchmark_out="$out/$name-native.json" --benchmark_out_format=json
done
"$here/tools/wine-prefix.sh"
for exe in "$here"/build/win32/tools/bench/*_bench.exe; do
  name=$(basename "$exe" .exe)
  echo "== $name (win32 under Wine)"
  "$here/cmake/wine-run.sh" "$exe" --benchmark_out="Z:$out/$name-win32.json" --benchmark_out_format=json
done
