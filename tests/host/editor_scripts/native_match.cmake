# The native build draws the same editor with its built-in text stand-in: apart from
# the text, its renders (tests/unit/editor_render_test) equal the pixels of a real
# editor window under Wine, exactly.
include("${CMAKE_CURRENT_LIST_DIR}/editor_common.cmake")

if(NOT EXISTS "${NATIVE_RENDERS}/a440.ppm")
  message(STATUS "editor-test-skipped: no native renders in ${NATIVE_RENDERS} (build and test the native preset first)")
  return()
endif()

host_expect(WHAT "440 Hz tone" EXIT 0 ARGS tone "${wwork}/a440.wav" --freq 440 --seconds 2)
host_expect(WHAT "445 Hz tone" EXIT 0 ARGS tone "${wwork}/a445.wav" --freq 445 --seconds 2)
run_editor("440 Hz" --audio "${wwork}/a440.wav" --screenshot "${wwork}/a440.png" --at 1.5)
run_editor("445 Hz" --audio "${wwork}/a445.wav" --screenshot "${wwork}/a445.png" --at 1.5)
run_editor("no signal" --screenshot "${wwork}/silence.png" --at 1.0)

# The boxes where text goes, painted over in both pictures.
set(masks)
foreach(box VALUE_BOX FREQ_BOX STRIP_TEXT_BOX)
  list(GET ${box} 0 x)
  list(GET ${box} 1 y)
  list(GET ${box} 2 w)
  list(GET ${box} 3 h)
  math(EXPR x2 "${x} + ${w} - 1")
  math(EXPR y2 "${y} + ${h} - 1")
  list(APPEND masks -draw "rectangle ${x},${y} ${x2},${y2}")
endforeach()
foreach(state a440 a445 silence)
  im(convert "${NATIVE_RENDERS}/${state}.ppm" -fill magenta ${masks} "${WORK}/${state}-native-masked.png")
  im(convert "${WORK}/${state}.png" -fill magenta ${masks} "${WORK}/${state}-wine-masked.png")
  im(compare -metric AE "${WORK}/${state}-native-masked.png" "${WORK}/${state}-wine-masked.png" null:)
  string(REGEX MATCH "^[0-9.e+]+" n "${IM_OUT}")
  if(NOT n EQUAL 0)
    message(FATAL_ERROR "${state}: ${n} non-text pixels of the native render differ from the window")
  endif()
  message(STATUS "ok: ${state}: native render and window agree outside the text")
endforeach()
