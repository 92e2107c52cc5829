# Orvane Level's start page (Meters) in a real editor window while a steady stereo
# tone plays, at unity gain and at +6 dB (the left channel then peaks above 0 dB).
include("${CMAKE_CURRENT_LIST_DIR}/../scripts/common.cmake")
winpath(wwork "${WORK}")
set(meters "${SOURCE}/tests/host/scripts/level_meters.py")

function(python)
  execute_process(COMMAND /usr/bin/python3 ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "python3 ${ARGN}:\n${out}\n${err}")
  endif()
  message(STATUS "${out}")
endfunction()

# name left right gain-dB gain-parameter
foreach(run "unity|0.4|0.2|0|0.6666667" "over|0.8|0.05|6|0.8333333")
  string(REPLACE "|" ";" run "${run}")
  list(GET run 0 name)
  list(GET run 1 left)
  list(GET run 2 right)
  list(GET run 3 gain)
  list(GET run 4 parameter)
  python("${meters}" signal "${WORK}/${name}.wav" --left ${left} --right ${right} --seconds 2.5)
  editor_run("${name}" "400 x 272" --param 0=${parameter} --audio "${wwork}/${name}.wav"
             --screenshot "${wwork}/${name}.png" --at 1.2)
  set(update "")
  if(UPDATE_GOLDEN)
    set(update --update)
  endif()
  python("${meters}" check "${WORK}/${name}.png" --left ${left} --right ${right} --gain-db ${gain} ${update})
endforeach()

# The History page, reached through its page selector in the header (a click on the
# selector's middle), while the unity tone plays.
file(STRINGS "${SOURCE}/examples/level/level_skin.txt" selector REGEX "JtTextPageSel 2 ")
string(REGEX MATCHALL "[0-9]+" numbers "${selector}")
list(GET numbers 1 sx)
list(GET numbers 2 sy)
list(GET numbers 3 sw)
list(GET numbers 4 sh)
math(EXPR cx "${sx} + ${sw} / 2")
math(EXPR cy "${sy} + ${sh} / 2")
editor_run("history" "400 x 272" --audio "${wwork}/unity.wav" --click ${cx},${cy}@0.5
           --screenshot "${wwork}/history.png" --at 2.0)
python("${meters}" history "${WORK}/history.png" --left 0.4 --right 0.2 --at 2.0)
