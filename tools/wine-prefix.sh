#!/usr/bin/env bash
# Creates the project's own Wine prefix under build/ on first use, without prompts
# (no Mono or Gecko installers) and without crash dialogs that would hang a test.
# It is a 64-bit prefix, which runs the 32-bit and the 64-bit builds alike, unless
# WINEARCH asks for another; a prefix of the wrong kind is made anew.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export WINEPREFIX="${WINEPREFIX:-$here/build/wineprefix}"
export WINEARCH="${WINEARCH:-win64}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
if [ -f "$WINEPREFIX/.orvane-ready" ]; then
  if grep -qx "#arch=$WINEARCH" "$WINEPREFIX/system.reg" 2>/dev/null; then exit 0; fi
  wineserver -k 2>/dev/null || true
  rm -rf "$WINEPREFIX"
fi
mkdir -p "$WINEPREFIX"
wineboot -i >/dev/null 2>&1 || true
wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
wineserver -w
touch "$WINEPREFIX/.orvane-ready"
