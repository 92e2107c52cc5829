# Closing and reopening shows the same state; two instances side by side show and
# take input independently.
include("${CMAKE_CURRENT_LIST_DIR}/editor_common.cmake")

host_expect(WHAT "440 Hz tone" EXIT 0 ARGS tone "${wwork}/a440.wav" --freq 440 --seconds 3)

# Tune set to 442 by typing, then the window closed and opened again.
run_editor("close and reopen" --audio "${wwork}/a440.wav" --click 139,189@0.3 --type 442{enter}@0.6
           --reopen 1.5 --screenshot "${wwork}/reopen.png" --at 1.4 --at 1.9)
expect_output("reopened" "reopened at")
expect_output("Tune kept" "instance 0 param 0: [0-9.]+ \"442\"")
foreach(shot reopen-1.40s reopen-1.90s)
  expect_note("${WORK}/${shot}.png" 1 "${shot}: note frame A")
  ink("${WORK}/${shot}-value.png" "${WORK}/${shot}.png" ${VALUE_BOX})
endforeach()
# 440 Hz against 442 is 7.85 cents flat: the same meter frame before and after.
crop("${WORK}/meter-before.png" "${WORK}/reopen-1.40s.png" ${METER_BOX})
crop("${WORK}/meter-after.png" "${WORK}/reopen-1.90s.png" ${METER_BOX})
differing(n "${WORK}/meter-before.png" "${WORK}/meter-after.png")
differing(v "${WORK}/reopen-1.40s-value.png" "${WORK}/reopen-1.90s-value.png")
if(NOT n EQUAL 0 OR NOT v EQUAL 0)
  message(FATAL_ERROR "the reopened editor shows another state (meter ${n}, value ${v} pixels differ)")
endif()
message(STATUS "ok: the reopened editor shows the same meter and value")

# Two instances: the first hears the tone, the second nothing and gets a new Tune.
run_editor("two instances" --instances 2 --audio "${wwork}/a440.wav" --click 1:139,189@0.4
           --type 444{enter}@0.8 --screenshot "${wwork}/two.png" --at 1.5)
expect_output("first instance keeps Tune 440" "instance 0 param 0: [0-9.]+ \"440\"")
expect_output("second instance took 444" "instance 1 param 0: [0-9.]+ \"444\"")
expect_output("both editors are child windows" "instance 1: editor window is a child")
crop("${WORK}/left.png" "${WORK}/two.png" 0 0 267 218)
crop("${WORK}/right.png" "${WORK}/two.png" 275 0 267 218)
expect_note("${WORK}/left.png" 1 "first instance: note frame A")
expect_meter("${WORK}/left.png" 11 "first instance: in tune")
expect_note("${WORK}/right.png" 0 "second instance: blank note")
expect_meter("${WORK}/right.png" 0 "second instance: idle meter")
