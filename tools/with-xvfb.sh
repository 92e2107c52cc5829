#!/usr/bin/env bash
# Runs a command with a private virtual display, and stops the display afterwards.
set -uo pipefail
exec 3>&1
tmp=$(mktemp)
Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp 5>"$tmp" >/dev/null 2>&1 &
xpid=$!
for _ in $(seq 100); do [ -s "$tmp" ] && break; sleep 0.1; done
if [ ! -s "$tmp" ]; then echo "with-xvfb: Xvfb did not start" >&2; kill $xpid 2>/dev/null; exit 1; fi
export DISPLAY=":$(head -1 "$tmp")"
rm -f "$tmp"
"$@"
rc=$?
kill $xpid 2>/dev/null; wait $xpid 2>/dev/null
exit $rc
