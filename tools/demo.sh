#!/usr/bin/env bash
# make demo: what the plug-in does so far, shown through orvane-host under Wine.
# Each step prints what it runs and what came of it; add further steps at the end.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bin="${ORVANE_BIN:-$here/build/bin}"
plugin="$bin/Orvane.dll"
host="$bin/orvane-host.exe"
out="${ORVANE_DEMO_OUT:-$here/build/demo}"
export WINEPREFIX="${WINEPREFIX:-$here/build/wineprefix}"
export WINEDEBUG=-all

for f in "$plugin" "$host"; do
    [ -f "$f" ] || { echo "demo: $f is missing; run 'make win32' first" >&2; exit 1; }
done
"$here/tools/wine-prefix.sh"
mkdir -p "$out"

step() {  # step TITLE COMMAND...: prints the title and the command, then runs it
    local title="$1"
    shift
    echo
    echo "== $title"
    echo "\$ $*"
    "$@"
}
orvane_host() { "$here/cmake/wine-run.sh" "$host" "$@" | tr -d '\r'; }

echo "Built products:"
ls -l "$bin"
step "What a host learns when it scans the plug-in" orvane_host info "Z:$plugin"
step "A short tone to tune: A2 (110 Hz), 1.5 s of stereo" \
    orvane_host tone "Z:$out/a2.wav" --freq 110 --seconds 1.5 --format f32
step "Through the plug-in the way a DAW plays it (processReplacing, 512-frame blocks)" \
    orvane_host process "Z:$plugin" "Z:$out/a2.wav" "Z:$out/a2-through-orvane.wav" --block 512
step "The tuner passes the audio through unchanged" \
    orvane_host compare "Z:$out/a2.wav" "Z:$out/a2-through-orvane.wav"
step "The same in double precision, with Tune at 442 Hz in program 2" \
    orvane_host process "Z:$plugin" "Z:$out/a2.wav" "Z:$out/a2-double.wav" --double --program 2 --param 0=0.7

# Orvane Level, the framework's second effect: a stereo gain and level meter.
level="$bin/OrvaneLevel.dll"
if [ -f "$level" ]; then
    step "Orvane Level at its defaults (program 0, \"Unity\")" \
        orvane_host process "Z:$level" "Z:$out/a2.wav" "Z:$out/a2-through-level.wav" --block 512
    step "At its defaults the audio comes out bit for bit" \
        orvane_host compare "Z:$out/a2.wav" "Z:$out/a2-through-level.wav"
    step "Program 1 (\"-6 dB\"): the same tone through Orvane Level" \
        orvane_host process "Z:$level" "Z:$out/a2.wav" "Z:$out/a2-level-6db.wav" --program 1
    step "The output is the input times 10^(-6/20) = 0.5011872336272722" \
        orvane_host compare "Z:$out/a2.wav" "Z:$out/a2-level-6db.wav" --gain 0.5011872336272722
fi
echo
echo "demo: files in $out"

# The same analysis natively, on the bundled recording of a real guitar string.
if [ -x "$bin/orvane-tune" ]; then
    step "The command-line tuner reading the guitar recording (open A string, 110 Hz)" \
        "$bin/orvane-tune" "$here/resources/demo/guitar_a2.wav"
fi

# The editor tuning a real instrument: the bundled guitar recording (open A string)
# played in real time into the plug-in's editor window, photographed as it goes.
# Needs a display; without one a private Xvfb stands in.
guitar="$here/resources/demo/guitar_a2.wav"
shots="$out/editor"
mkdir -p "$shots"
editor_host() {
    if [ -n "${DISPLAY:-}" ]; then
        orvane_host "$@"
    else
        # Wine keeps the display-less desktop of the steps above until its server ends.
        wineserver -w
        "$here/tools/with-xvfb.sh" "$here/cmake/wine-run.sh" "$host" "$@" | tr -d '\r'
    fi
}
step "The editor tuning the guitar recording (Tune 440 Hz): screenshots at 0.5, 1.0, 2.0 and 2.8 s" \
    editor_host editor "Z:$plugin" --audio "Z:$guitar" --screenshot "Z:$shots/guitar-a2.png" \
    --at 0.5 --at 1.0 --at 2.0 --at 2.8 --seconds 3
step "The same string against Tune 445 Hz: the meter shows it flat" \
    editor_host editor "Z:$plugin" --audio "Z:$guitar" --param 0=1 --screenshot "Z:$shots/guitar-a2-tune445.png" \
    --at 1.0
echo
echo "demo: editor screenshots in $shots:"
ls -1 "$shots"/*.png

# Orvane Level, the framework's example effect: its start page (Meters) in a real
# editor window while a steady stereo tone plays (left -8 dBFS, right -14 dBFS), then
# the same with +6 dB of gain so the left channel's peak goes over 0 dB, and the
# History page reached through its page selector; then every page as the native
# build draws it while a swelling and fading tone plays.
level="$bin/OrvaneLevel.dll"
if [ -f "$level" ]; then
    shots="$out/level"
    mkdir -p "$shots"
    step "What a host learns when it scans Orvane Level" orvane_host info "Z:$level"
    /usr/bin/python3 "$here/tests/host/scripts/level_meters.py" signal "$shots/steady.wav" --left 0.4 --right 0.2 --seconds 2.5
    /usr/bin/python3 "$here/tests/host/scripts/level_meters.py" signal "$shots/loud.wav" --left 0.8 --right 0.05 --seconds 2.5
    step "Orvane Level's Meters page playing the tone (screenshot at 1.2 s)" \
        editor_host editor "Z:$level" --audio "Z:$shots/steady.wav" --screenshot "Z:$shots/meters.png" --at 1.2
    step "The same tone with the gain at +6.0 dB: the left peak turns red" \
        editor_host editor "Z:$level" --param 0=0.8333333 --audio "Z:$shots/loud.wav" \
        --screenshot "Z:$shots/meters-over.png" --at 1.2
    step "A click on the HISTORY selector: the tone's envelope, newest at the right" \
        editor_host editor "Z:$level" --audio "Z:$shots/steady.wav" --click 302,16@0.5 \
        --screenshot "Z:$shots/history.png" --at 2.0
    renders="$here/build/native/level-render"
    if [ -x "$here/build/native/tests/level_pages_test" ]; then
        step "The pages drawn natively while a test signal plays" "$here/build/native/tests/level_pages_test" --gtest_brief=1
        for page in meters meters-over history controls; do
            [ -f "$renders/$page.ppm" ] && convert "$renders/$page.ppm" "$shots/page-$page.png"
        done
    fi
    echo
    echo "demo: Orvane Level's screenshots in $shots:"
    ls -1 "$shots"/*.png
fi
