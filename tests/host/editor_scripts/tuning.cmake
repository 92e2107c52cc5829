# What the editor window shows for a tone in tune, a sharp tone and no signal: the
# note and meter frames the skin's images hold for that reading, the frequency text,
# and the credit strip.
include("${CMAKE_CURRENT_LIST_DIR}/editor_common.cmake")

host_expect(WHAT "440 Hz tone" EXIT 0 ARGS tone "${wwork}/a440.wav" --freq 440 --seconds 2)
host_expect(WHAT "445 Hz tone" EXIT 0 ARGS tone "${wwork}/a445.wav" --freq 445 --seconds 2)

run_editor("440 Hz" --audio "${wwork}/a440.wav" --screenshot "${wwork}/a440.png" --at 1.5)
expect_note("${WORK}/a440.png" 1 "440 Hz: note frame A")
expect_meter("${WORK}/a440.png" 11 "440 Hz: the in-tune meter frame")
ink("${WORK}/a440-freq.png" "${WORK}/a440.png" ${FREQ_BOX})
ink("${WORK}/a440-strip.png" "${WORK}/a440.png" ${STRIP_BOX})

run_editor("445 Hz with Tune 440" --param 0=0.5 --audio "${wwork}/a445.wav" --screenshot "${wwork}/a445.png" --at 1.5)
expect_output("445 Hz: Tune is 440" "param 0: [0-9.]+ \"440\"")
expect_note("${WORK}/a445.png" 1 "445 Hz: note frame A")
expect_meter("${WORK}/a445.png" 15 "445 Hz: the +20 cent meter frame")
ink("${WORK}/a445-freq.png" "${WORK}/a445.png" ${FREQ_BOX})

run_editor("no signal" --screenshot "${wwork}/silence.png" --at 1.0)
expect_note("${WORK}/silence.png" 0 "no signal: the blank note frame")
expect_meter("${WORK}/silence.png" 0 "no signal: the idle meter frame")
ink("${WORK}/silence-freq.png" "${WORK}/silence.png" ${FREQ_BOX})
ink("${WORK}/silence-strip.png" "${WORK}/silence.png" ${STRIP_BOX})

# Text: the frequency as the tuner publishes it, nothing without a signal, and the
# credit strip, each as the ink it leaves on the face (the goldens were checked by eye).
set(golden "${CMAKE_CURRENT_LIST_DIR}/../editor_golden")
foreach(pair "a440-freq|freq_440.00Hz" "a445-freq|freq_445.00Hz" "silence-freq|freq_empty"
             "a440-strip|credit_strip" "silence-strip|credit_strip")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 made)
  list(GET pair 1 expected)
  if(UPDATE_GOLDEN)
    file(COPY_FILE "${WORK}/${made}.png" "${golden}/${expected}.png")
  endif()
  differing(n "${WORK}/${made}.png" "${golden}/${expected}.png")
  if(NOT n EQUAL 0)
    message(FATAL_ERROR "${made}: ${n} pixels of text differ from ${expected} (see ${WORK}/${made}.png)")
  endif()
  message(STATUS "ok: ${made} shows ${expected}")
endforeach()
