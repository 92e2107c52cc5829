# Typing a new reference pitch: a click on the value opens the box with "440"
# selected; 442 and Enter set Tune with two automation messages and the keystrokes
# never reach the host's own message loop; Escape leaves Tune alone; closing the
# editor commits; without a box the host gets its keystrokes.
include("${CMAKE_CURRENT_LIST_DIR}/editor_common.cmake")

# The middle of the value control (116, 182, 47 x 14).
set(click 139,189)

run_editor("type 442 and Enter" --click ${click}@0.4 --type 442{enter}@0.9 --screenshot "${wwork}/enter.png"
           --at 0.7 --at 1.3)
expect_output("Tune is 442" "instance 0 param 0: [0-9.]+ \"442\"")
expect_output("two automation messages" "automation: 2\n")
expect_output("no keystroke reached the host" "host key-downs: 0\n")
# While open the box covers the value with its selection highlight: the value box
# then differs from the closed one, which after the commit shows the new value.
ink("${WORK}/open-value.png" "${WORK}/enter-0.70s.png" ${VALUE_BOX})
ink("${WORK}/after-value.png" "${WORK}/enter-1.30s.png" ${VALUE_BOX})
differing(n "${WORK}/open-value.png" "${WORK}/after-value.png")
if(n EQUAL 0)
  message(FATAL_ERROR "the open box looks like the closed value")
endif()

run_editor("type 437 and Escape" --click ${click}@0.4 --type 437{esc}@0.9 --screenshot "${wwork}/escape.png" --at 1.3)
expect_output("Tune stays 440" "instance 0 param 0: [0-9.]+ \"440\"")
expect_output("no automation" "automation: 0\n")
expect_output("no keystroke reached the host with the box open" "host key-downs: 0\n")

# Closing the editor while the box is open (the host closes and opens it again)
# commits what was typed, as any other loss of focus does.
run_editor("type 443 and close the editor" --click ${click}@0.4 --type 443@0.9 --reopen 1.3
           --screenshot "${wwork}/reopen.png" --at 1.7)
expect_output("the editor was closed and opened again" "reopened at")
expect_output("Tune is 443" "instance 0 param 0: [0-9.]+ \"443\"")
expect_output("two automation messages" "automation: 2\n")

run_editor("keys without a box" --type 7@0.5 --screenshot "${wwork}/nobox.png" --at 1.0)
expect_output("the host sees its keystrokes" "host key-downs: [1-9]")
expect_output("Tune untouched" "instance 0 param 0: [0-9.]+ \"440\"")
