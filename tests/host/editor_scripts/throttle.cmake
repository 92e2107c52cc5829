# A second of audio in 64-frame blocks asks for a repaint after every block (689
# requests); the window is painted at most once per 40 ms of it.
include("${CMAKE_CURRENT_LIST_DIR}/editor_common.cmake")

host_expect(WHAT "440 Hz tone" EXIT 0 ARGS tone "${wwork}/a440.wav" --freq 440 --seconds 1)
run_editor("a second of 64-frame blocks" --block 64 --audio "${wwork}/a440.wav" --screenshot "${wwork}/end.png"
           --seconds 1)
string(REGEX MATCH "audio: ([0-9.]+) s in blocks of 64" _ "${EDITOR_OUT}")
set(seconds "${CMAKE_MATCH_1}")
string(REGEX MATCH "editor paints: ([0-9]+)" _ "${EDITOR_OUT}")
set(paints "${CMAKE_MATCH_1}")
if(seconds STREQUAL "" OR paints STREQUAL "")
  message(FATAL_ERROR "no audio or paint figures in:\n${EDITOR_OUT}")
endif()
# One paint when the window appears, then at most one per 40 ms of audio.
string(REGEX REPLACE "\\..*" "" whole "${seconds}")
string(REGEX MATCH "\\.([0-9][0-9][0-9])" _ "${seconds}")
math(EXPR ms "${whole} * 1000 + ${CMAKE_MATCH_1}")
math(EXPR allowed "${ms} / 40 + 1")
message(STATUS "${paints} paints during ${ms} ms of audio (at most ${allowed})")
if(paints GREATER allowed)
  message(FATAL_ERROR "${paints} paints in ${ms} ms: more than one per 40 ms")
endif()
if(paints LESS 2)
  message(FATAL_ERROR "the editor did not repaint while the audio played")
endif()
