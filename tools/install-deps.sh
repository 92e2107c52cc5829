#!/usr/bin/env bash
# Installs every Debian package the build, the tests, the benchmarks and the demo need.
# As root it installs what is missing; otherwise it prints the one command to run.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config file python3 python3-pil fonts-dejavu-core
  g++-mingw-w64-i686 binutils-mingw-w64-i686 g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64
  googletest libgtest-dev libbenchmark-dev
  clang libclang-rt-14-dev
  libpng-dev libstb-dev libsndfile1-dev libaubio-dev
  valgrind g++-multilib xvfb xauth imagemagick
  wine wine32:i386 wine64
  fluidsynth fluid-soundfont-gm
  lmms:i386 lmms-vst-server:i386
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
needs_i386=0
dpkg --print-foreign-architectures | grep -qx i386 || needs_i386=1

if [ ${#missing[@]} -eq 0 ] && [ $needs_i386 -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages. Run as root:" >&2
  echo "  dpkg --add-architecture i386 && apt-get update && apt-get install -y ${missing[*]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
if [ $needs_i386 -eq 1 ]; then dpkg --add-architecture i386; fi
apt-get update -q
apt-get install -y -q --no-install-recommends "${missing[@]}"
