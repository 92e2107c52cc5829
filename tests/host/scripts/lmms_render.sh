#!/usr/bin/env bash
# LMMS, a host nobody here wrote, renders WAV files through an effect library headless:
# it must load the plug-in (its unique id shows in LMMS's output) and give back the
# audio sample for sample. SCENES picks what else is rendered: "tuner" (Orvane.dll,
# the default) restores a project that stores Tune and a program number, and the same
# as a bank chunk, the audio unchanged; "level" (OrvaneLevel.dll) renders at -6.0 dB
# set through program 1 and through the Gain parameter, each the input times
# 10^(-6/20) rounded to 32-bit float.
# Everything runs under timeout, in a private HOME, WINEPREFIX and X display, so a
# misbehaving plug-in fails the test instead of hanging it.
#
# usage: lmms_render.sh HOST.exe PLUGIN.dll WORK_DIR SOURCE_DIR [UNIQUE_ID_PATTERN [SCENES]]
# LMMS_TIMEOUT (seconds, default 180) bounds each LMMS run; LMMS_WINEPREFIX names a
# prefix to share between runs (default: one inside WORK_DIR).
set -uo pipefail
host="$1" plugin="$2" work="$3" source="$4"
id_pattern="${5:-wkEv|2003519862|776[bB]4576}"
scenes="${6:-tuner}"
rate=44100
seconds=2
silence=0.25

fail() { echo "lmms test: $*" >&2; exit 1; }

command -v lmms >/dev/null || fail "lmms is not installed (apt-get install lmms:i386 lmms-vst-server:i386)"
[ -x /usr/lib/i386-linux-gnu/lmms/RemoteVstPlugin ] || fail "LMMS's 32-bit VST helper is missing (lmms-vst-server:i386)"

# Everything but the Wine prefix starts afresh; the prefix takes a while to create
# and holds nothing of the previous run that matters.
mkdir -p "$work"
find "$work" -mindepth 1 -maxdepth 1 ! -name wineprefix -exec rm -rf {} +
mkdir -p "$work/home"
export HOME="$work/home"
# LMMS's Wine helper gets its own prefix, crash dialogs off (tools/wine-prefix.sh).
export WINEPREFIX="${LMMS_WINEPREFIX:-$work/wineprefix}"
# Debian's LMMS and its Wine helper are 32-bit, as is every plug-in they load.
export WINEARCH=win32
export WINEDEBUG=-all
"$source/tools/wine-prefix.sh" || fail "could not create the Wine prefix"
# Wine's X11 driver leaves LMMS's helper deaf to the host's requests (LMMS then waits
# forever for the parameter list); the null driver still gives it its hidden window.
wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1 ||
    fail "could not select Wine's null graphics driver"
wineserver -w

run_host() { timeout 120 "$source/cmake/wine-run.sh" "$host" "$@"; }
cp "$plugin" "$work/plugin.dll" || fail "no plug-in at $plugin"
run_host tone "Z:$work/in.wav" --seconds $seconds --silence $silence --rate $rate --format f32 >/dev/null ||
    fail "orvane-host tone failed"

# At 120 bpm there are 96 ticks per second; the note lasts the input plus one tick.
ticks=$(( (seconds * 96) + 24 + 1 ))

project() {  # project FILE EXTRA_VSTEFFECTCONTROLS_ATTRIBUTES
    cat >"$1" <<EOF
<?xml version="1.0"?>
<!DOCTYPE lmms-project>
<lmms-project type="song" version="1.0" creator="LMMS" creatorversion="1.2.2">
  <head bpm="120" timesig_numerator="4" timesig_denominator="4" mastervol="100" masterpitch="0"/>
  <song>
    <trackcontainer type="song">
      <track type="0" name="tone" muted="0" solo="0">
        <instrumenttrack vol="100" pan="0" fxch="0" pitch="0" basenote="57" usemasterpitch="1" pitchrange="1">
          <instrument name="audiofileprocessor">
            <audiofileprocessor src="$work/in.wav" amp="100" sframe="0" eframe="1" lframe="0" looped="0" reversed="0" stutter="0" interp="0"/>
          </instrument>
          <fxchain numofeffects="1" enabled="1">
            <effect name="vsteffect" on="1" wet="1" gate="0" autoquit="1" autoquit_numerator="4" autoquit_denominator="4" syncmode="0">
              <vsteffectcontrols plugin="$plugin" $2/>
              <key><attribute name="file" value="$plugin"/></key>
            </effect>
          </fxchain>
        </instrumenttrack>
        <pattern type="1" pos="0" len="$ticks" steps="16" muted="0" name="tone">
          <note pos="0" len="$ticks" key="57" vol="100" pan="0"/>
        </pattern>
      </track>
    </trackcontainer>
    <fxmixer>
      <fxchannel num="0" name="Master" volume="1" muted="0" soloed="0">
        <fxchain numofeffects="0" enabled="0"/>
      </fxchannel>
    </fxmixer>
    <controllers/>
  </song>
</lmms-project>
EOF
}

plugin_faults="could not be loaded|could not find entry point|Unhandled page fault|remote plugin died|Unhandled exception"

render() {  # render NAME EXTRA_ATTRIBUTES [GAIN]
    local name="$1" gain="${3:-1}"
    project "$work/$name.mmp" "$2"
    local rc attempt
    for attempt in 1 2 3; do
        # timeout inside the display wrapper, so the display is stopped whatever happens.
        "$source/tools/with-xvfb.sh" timeout --kill-after=10 ${LMMS_TIMEOUT:-180} \
            lmms --allowroot render "$work/$name.mmp" -o "$work/$name.wav" -f wav -a -x 1 -s $rate \
            >"$work/$name.log" 2>&1
        rc=$?
        # Wine processes LMMS left behind in our own prefix.
        timeout 30 wineserver -w 2>/dev/null || wineserver -k 2>/dev/null
        # LMMS itself sometimes aborts while shutting down after a finished render (a Qt
        # thread still running). Its buffered output, the plug-in's ID line with it, is
        # lost then, so such a run proves nothing either way and is made again; a run
        # whose log shows a plug-in fault is judged as it is.
        [ $rc -eq 134 ] && grep -q "QThread: Destroyed while thread is still running" "$work/$name.log" &&
            ! grep -qE "$plugin_faults" "$work/$name.log" || break
        echo "lmms test: $name: LMMS aborted while shutting down (attempt $attempt), rendering again"
    done
    [ $rc -eq 124 ] || [ $rc -eq 137 ] && fail "$name: LMMS did not finish within ${LMMS_TIMEOUT:-180} s (log: $work/$name.log)"
    # LMMS exits 0 even when the plug-in failed, so its log is the verdict; it comes
    # before the exit status because LMMS sometimes aborts after its helper died.
    local bad
    bad=$(grep -E "$plugin_faults" "$work/$name.log")
    [ -z "$bad" ] || fail "$name: LMMS reports: $bad"
    [ $rc -eq 0 ] || fail "$name: LMMS exited with $rc (log: $work/$name.log)"
    grep -q "unique ID:" "$work/$name.log" || fail "$name: LMMS did not load the plug-in (no 'unique ID:' line)"
    grep -E "unique ID:" "$work/$name.log" | grep -Eq "$id_pattern" ||
        fail "$name: LMMS loaded something else: $(grep 'unique ID:' "$work/$name.log")"
    [ -s "$work/$name.wav" ] || fail "$name: no render written"
    # The instrument drops the sample's last frame and LMMS pads to the bar: compare the
    # tone itself, sample by sample.
    local frames=$(( seconds * rate ))
    run_host compare "Z:$work/in.wav" "Z:$work/$name.wav" --frames $frames --gain "$gain" >"$work/$name.compare" 2>&1 ||
        fail "$name: the render is not the input: $(cat "$work/$name.compare")"
    echo "lmms test: $name: loaded ($(grep -m1 'unique ID:' "$work/$name.log" | tr -s ' ')), $(cat "$work/$name.compare")"
}

render plain ""
case "$scenes" in
tuner)
    # Tune at 443 Hz (normalised 0.8) in program 3: LMMS restores the program and the
    # parameter when it loads the project; the audio still passes unchanged.
    render restored 'program="3" numparams="1" param0="0:Tune:0.8"'
    # The same state as a bank chunk saved by orvane-host, which LMMS hands to effSetChunk.
    run_host process "Z:$work/plugin.dll" "Z:$work/in.wav" "Z:$work/chunk-run.wav" --program 3 --param 0=0.8 \
        --chunk-out "Z:$work/bank.bin" >/dev/null || fail "orvane-host could not save a bank chunk"
    render chunk "program=\"3\" chunk=\"$(base64 -w0 "$work/bank.bin")\""
    ;;
level)
    minus6=0.5011872336272722
    # Program 1 is "-6 dB"; Gain at 0.5 of -24..+12 dB is -6.0 dB too.
    render program 'program="1"' $minus6
    render parameter 'numparams="1" param0="0:Gain:0.5"' $minus6
    ;;
*)
    fail "unknown scenes '$scenes'"
    ;;
esac
echo "lmms test: passed"
