# Orvane Level's Controls page in a real window under Wine, driven with the mouse as a
# user drives it: what the host hears for each gesture, in order, what the parameters
# hold afterwards, what the audio does, and what the window shows.
include("${CMAKE_CURRENT_LIST_DIR}/common.cmake")
winpath(wwork "${WORK}")

# Where the controls sit (skin coordinates are the editor window's client coordinates).
set(controls_tab 363,16)   # JtDefPageSel CONTROLS
set(history_tab 302,16)    # JtTextPageSel HISTORY
set(balance_pot 246,82)    # JtDefPot Balance, 40 x 40 at (226, 62)
set(gain_knob 44,88)       # the pot in JtKnob Gain's middle
set(mute_switch 60,146)    # JtDefSwitch Mute
set(polarity 204,146)      # JtImgSwitch Polarity
set(route_swap 246,173)    # JtDefRadio Route item 2
set(dim_button 274,146)    # JtTextButton Dim
set(dim_round 320,88)      # the round button of JtKnobButton Dim
set(unity 368,88)          # the round element of JtKnobCommand Unity
set(gain_field 150,199)    # the value text of JtField Gain

macro(run_level what)
  editor_run("${what}" "400 x 272" ${ARGN})
endmacro()

# The notifications between two gestures (or the end of the run), as one text.
function(notes_after out gesture)
  string(FIND "${EDITOR_OUT}" "${gesture}" at)
  if(at LESS 0)
    message(FATAL_ERROR "no gesture '${gesture}' in:\n${EDITOR_OUT}")
  endif()
  string(SUBSTRING "${EDITOR_OUT}" ${at} -1 rest)
  string(FIND "${rest}" "\n" eol)
  math(EXPR eol "${eol} + 1")
  string(SUBSTRING "${rest}" ${eol} -1 rest)
  set(notes "")
  while(rest MATCHES "^(notify [^\n]*\n)")
    string(APPEND notes "${CMAKE_MATCH_1}")
    string(LENGTH "${CMAKE_MATCH_1}" n)
    string(SUBSTRING "${rest}" ${n} -1 rest)
  endwhile()
  set(${out} "${notes}" PARENT_SCOPE)
endfunction()

function(expect_notes what gesture expected)
  notes_after(notes "${gesture}")
  if(NOT notes STREQUAL expected)
    message(FATAL_ERROR "${what}: after '${gesture}' the host heard\n${notes}instead of\n${expected}\n${EDITOR_OUT}")
  endif()
  message(STATUS "ok: ${what}")
endfunction()

# Crops of the screenshot against the page backgrounds (LEVEL_BG holds one 400 x 260
# frame per page): which page a region shows.
set(BG "${SOURCE}/examples/level/LEVEL_BG.png")
function(shows_page out shot page x y w h)
  math(EXPR fy "(${page} - 1) * 260 + ${y}")
  execute_process(COMMAND convert "${shot}" -crop ${w}x${h}+${x}+${y} +repage "${WORK}/crop-shot.png"
                  RESULT_VARIABLE rc1)
  execute_process(COMMAND convert "${BG}" -crop ${w}x${h}+${x}+${fy} +repage "${WORK}/crop-bg.png"
                  RESULT_VARIABLE rc2)
  if(NOT rc1 EQUAL 0 OR NOT rc2 EQUAL 0)
    message(FATAL_ERROR "cannot crop ${shot} or ${BG}")
  endif()
  execute_process(COMMAND compare -metric AE -fuzz 2% "${WORK}/crop-shot.png" "${WORK}/crop-bg.png" null:
                  ERROR_VARIABLE n RESULT_VARIABLE rc)
  if(NOT n MATCHES "^[0-9]")
    message(FATAL_ERROR "compare: ${n}")
  endif()
  string(REGEX MATCH "^[0-9.e+]+" n "${n}")
  if(n EQUAL 0)
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()
function(expect_page what shot page)
  # The captions' strip below the header differs between the three pages.
  shows_page(yes "${shot}" ${page} 9 34 130 12)
  if(NOT yes)
    message(FATAL_ERROR "${what}: ${shot} does not show page ${page}")
  endif()
  message(STATUS "ok: ${what}")
endfunction()

host_expect(WHAT "tone" EXIT 0 ARGS tone "${wwork}/tone.wav" --freq 500 --seconds 3 --amplitude 0.25)

# --- pots and knobs: a drag, a fine drag, a Ctrl-click; the page shown at the press.
run_level("pots" --audio "${wwork}/tone.wav" --record "${wwork}/pots.wav"
          --press ${controls_tab}@0.3 --at 0.35 --release ${controls_tab}@0.4
          --press ${gain_knob}@0.6 --move 44,83@0.65 --move 44,78@0.7 --release 44,78@0.75
          --press ${balance_pot}+shift@0.9 --move 246,72+shift@0.95 --release 246,72@1.0
          --press ${balance_pot}+ctrl@1.2 --move 246,40+ctrl@1.25 --release 246,40@1.3
          --screenshot "${wwork}/pots.png" --at 0.5 --at 1.1 --at 2.9 --seconds 3)
expect_page("the selector shows Controls at the press" "${WORK}/pots-0.35s.png" 3)
expect_notes("a drag on the gain knob: begin, the value now, then each step"
             "gesture 0.60 s: press" "notify 0: begin edit 0\nnotify 0: automate 0 0.666667\n")
expect_notes("five pixels up: +0.05" "gesture 0.65 s: move" "notify 0: automate 0 0.716667\n")
expect_notes("ten pixels up: +0.1" "gesture 0.70 s: move" "notify 0: automate 0 0.766667\n")
expect_notes("the release ends the edit" "gesture 0.75 s: release" "notify 0: end edit 0\n")
expect_notes("Shift: ten pixels give +0.01" "gesture 0.95 s: move" "notify 0: automate 1 0.510000\n")
expect_notes("Ctrl-click: the default, announced old and new"
             "gesture 1.20 s: press" "notify 0: begin edit 1\nnotify 0: automate 1 0.510000\nnotify 0: automate 1 0.500000\n")
expect_notes("moving after a Ctrl-click changes nothing" "gesture 1.25 s: move" "")
expect_notes("its release ends the edit" "gesture 1.30 s: release" "notify 0: end edit 1\n")
expect_output("gain +3.6 dB" "instance 0 param 0: 0.766667 \"3.6\"")
expect_output("balance centred" "instance 0 param 1: 0.500000 \"0\"")
# The audio follows: from 1.5 s on the output is the input at +3.6 dB, both channels.
host_expect(WHAT "the output is 3.6 dB louder" EXIT 0 STDOUT_MATCH "within"
            ARGS compare "${wwork}/tone.wav" "${wwork}/pots.wav" --gain 1.5135612484362082 --from 66150
                 --frames 22050 --tolerance 1e-6)

# --- switches toggle at the press, radio items select their bands, the momentary
# button holds Dim at 1 while pressed, even released outside or losing the capture.
run_level("switches" --audio "${wwork}/tone.wav" --record "${wwork}/switches.wav"
          --click ${controls_tab}@0.2
          --press ${mute_switch}@0.4 --at 0.45 --release ${mute_switch}@0.5
          --press ${mute_switch}@0.6 --release ${mute_switch}@0.65
          --press ${polarity}@0.8 --release ${polarity}@0.85
          --press ${route_swap}@1.0 --release ${route_swap}@1.05
          --press ${dim_button}@1.2 --at 1.25 --move 274,250@1.3 --release 274,250@1.35
          --press ${dim_round}@1.5 --steal-capture 1.55 --release ${dim_round}@1.6
          --screenshot "${wwork}/switches.png" --at 1.1 --at 2.9 --seconds 3)
expect_notes("a switch toggles at the press" "gesture 0.40 s: press"
             "notify 0: begin edit 2\nnotify 0: automate 2 0.000000\nnotify 0: automate 2 1.000000\n")
expect_notes("and ends its edit at the release" "gesture 0.50 s: release" "notify 0: end edit 2\n")
expect_notes("pressed again it toggles back" "gesture 0.60 s: press"
             "notify 0: begin edit 2\nnotify 0: automate 2 1.000000\nnotify 0: automate 2 0.000000\n")
expect_notes("the image switch inverts the polarity" "gesture 0.80 s: press"
             "notify 0: begin edit 3\nnotify 0: automate 3 0.000000\nnotify 0: automate 3 1.000000\n")
expect_notes("the third radio item writes the centre of its band, 5/8" "gesture 1.00 s: press"
             "notify 0: begin edit 4\nnotify 0: automate 4 0.000000\nnotify 0: automate 4 0.625000\n")
expect_notes("the momentary button: 1 at the press, without an edit bracket" "gesture 1.20 s: press"
             "notify 0: automate 5 0.000000\nnotify 0: automate 5 1.000000\n")
expect_notes("dragged outside, nothing" "gesture 1.30 s: move" "")
expect_notes("released outside: 0" "gesture 1.35 s: release"
             "notify 0: automate 5 1.000000\nnotify 0: automate 5 0.000000\n")
expect_notes("the round button: 1 at the press" "gesture 1.50 s: press"
             "notify 0: automate 5 0.000000\nnotify 0: automate 5 1.000000\n")
expect_notes("the capture taken away: 0" "gesture 1.55 s: steal capture"
             "notify 0: automate 5 1.000000\nnotify 0: automate 5 0.000000\n")
expect_notes("the release then belongs to the host" "gesture 1.60 s: release" "")
expect_output("mute off again" "instance 0 param 2: 0.000000")
expect_output("polarity inverted" "instance 0 param 3: 1.000000")
expect_output("routed: swap" "instance 0 param 4: 0.625000")
expect_output("dim off" "instance 0 param 5: 0.000000")
# The audio follows: once the changes have settled the output is what the host's own
# parameter path gives for the same values, swapped and inverted, sample for sample.
host_expect(WHAT "the same settings from the host" EXIT 0
            ARGS process "${WPLUGIN}" "${wwork}/tone.wav" "${wwork}/swapped.wav" --block 256 --param 3=1
                 --param 4=0.625)
host_expect(WHAT "the output follows the switches and the radio group" EXIT 0 STDOUT_MATCH "identical"
            ARGS compare "${wwork}/swapped.wav" "${wwork}/switches.wav" --from 88200 --frames 22050)
host_expect(WHAT "which is not the input" EXIT 1
            ARGS compare "${wwork}/tone.wav" "${wwork}/switches.wav" --from 88200 --frames 22050)

# --- commands fire once at the release, wherever it is, with a modifier held at the
# press; a field opens its text box and a typed value arrives with two automations.
run_level("commands and fields" --click ${controls_tab}@0.2
          --press ${gain_knob}@0.4 --move 44,78@0.45 --release 44,78@0.5
          --press ${unity}@0.7 --move 368,250@0.75 --at 0.75 --release 368,250@0.8
          --click ${mute_switch}@1.0
          --press ${unity}+shift@1.2 --release ${unity}@1.25
          --click ${gain_field}@1.5 --at 1.7 --type 3{enter}@1.8
          --screenshot "${wwork}/commands.png" --at 2.3 --seconds 2.5)
expect_notes("nothing at the command's press" "gesture 0.70 s: press" "")
expect_notes("released outside, Unity fires and tells the host"
             "gesture 0.80 s: release" "notify 0: automate 0 0.666667\nnotify 0: automate 1 0.500000\n")
expect_notes("Shift held only at the press: Unity puts every parameter back"
             "gesture 1.25 s: release" "notify 0: automate 0 0.666667\nnotify 0: automate 1 0.500000\nnotify 0: automate 2 0.000000\nnotify 0: automate 3 0.000000\nnotify 0: automate 4 0.000000\nnotify 0: automate 5 0.000000\n")
expect_notes("the field's press opens the box and changes nothing" "gesture 1.50 s: release" "")
expect_output("the typed gain arrives with the old and the new value"
              "notify 0: automate 0 0.666667\nnotify 0: automate 0 0.750000\n")
expect_output("gain +3 dB" "instance 0 param 0: 0.750000 \"3.0\"")
expect_output("no keystroke reached the host" "host key-downs: 0\n")

# --- every page, through its selector; the selector shows its page at the press and
# its pressed colour until the release.
run_level("pages" --press ${history_tab}@0.3 --at 0.35 --release ${history_tab}@0.45
          --click 241,16@0.6 --at 0.8 --click ${controls_tab}@1.0 --at 1.2
          --screenshot "${wwork}/page.png" --at 0.1 --seconds 1.4)
expect_page("the start page is Meters" "${WORK}/page-0.10s.png" 1)
expect_page("History at the press" "${WORK}/page-0.35s.png" 2)
expect_page("Meters again" "${WORK}/page-0.80s.png" 1)
expect_page("Controls" "${WORK}/page-1.20s.png" 3)
