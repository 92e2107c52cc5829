# Orvane Level's editor in a real window while a tone plays: a child window of the
# skin's size plus the credit strip, painted, and the screenshot is that size and not
# blank. The size is read from the skin text (SKIN), so the test follows the skin.
include("${CMAKE_CURRENT_LIST_DIR}/common.cmake")
winpath(wwork "${WORK}")

file(STRINGS "${SKIN}" width_line REGEX "^Set Width ")
file(STRINGS "${SKIN}" height_line REGEX "^Set Height ")
string(REGEX MATCH "[0-9]+" width "${width_line}")
string(REGEX MATCH "[0-9]+" height "${height_line}")
math(EXPR window_height "${height} + 12")

host_expect(WHAT "tone" EXIT 0 ARGS tone "${wwork}/tone.wav" --freq 1000 --seconds 2 --amplitude 0.5)
editor_run("the editor" "${width} x ${window_height}" --audio "${wwork}/tone.wav" --screenshot "${wwork}/level.png"
           --at 1.0 --seconds 1.5)
expect_output("a child of the host's frame" "editor window is a child of the host's frame")
expect_output("a screenshot of the whole window" "screenshot 1.00 s \\(${width} x ${window_height}\\)")
expect_output("the editor painted" "editor paints: [1-9]")

execute_process(COMMAND identify -format "%w %h %k" "${WORK}/level.png" OUTPUT_VARIABLE picture RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "no screenshot at ${WORK}/level.png")
endif()
string(REPLACE " " ";" picture "${picture}")
list(GET picture 0 w)
list(GET picture 1 h)
list(GET picture 2 colours)
if(NOT w EQUAL width OR NOT h EQUAL window_height OR colours LESS 3)
  message(FATAL_ERROR "the screenshot is ${w} x ${h} with ${colours} colours")
endif()
message(STATUS "ok: screenshot ${w} x ${h}, ${colours} colours")
