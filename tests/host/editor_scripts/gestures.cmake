# The host's mouse gestures and what it hears, proven on the tuner's value box: each
# gesture reaches the window the system would give it to, and every notification of
# the effect is printed in order, between the gestures that caused it.
include("${CMAKE_CURRENT_LIST_DIR}/editor_common.cmake")

# The middle of the value control (116, 182, 47 x 14).
set(value 139,189)

run_editor("press, release, type" --press ${value}+shift@0.3 --move 130,185+ctrl@0.35 --release ${value}@0.4
           --type 442{enter}@0.8 --screenshot "${wwork}/typed.png" --at 1.2)
expect_output("the press and the move reach the editor with their keys"
              "gesture 0.30 s: press 139,189 shift to the editor\ngesture 0.35 s: move 130,185 ctrl to the editor\n")
expect_output("the commit announces the old value, then the new, after the release and nothing else"
              "release 139,189 to the editor\nnotify 0: automate 0 0.500000\nnotify 0: automate 0 0.700000\nscreenshot")
expect_output("Tune is 442" "instance 0 param 0: 0.700000 \"442\"")

# Without a capture a release outside the editor belongs to the window under it; once
# the host holds the capture, presses on the editor go to the host, until it lets go
# at the release.
run_editor("routing" --release 300,100@0.3 --steal-capture 0.4 --press ${value}@0.5 --release ${value}@0.55
           --press ${value}@0.7 --release ${value}@0.75 --type {esc}@1.0 --screenshot "${wwork}/routing.png" --at 1.3)
expect_output("outside, without a capture, to the frame" "release 300,100 to the host's frame\n")
expect_output("with the host's capture, to the host"
              "gesture 0.50 s: press 139,189 to the host window \\(its capture\\)\ngesture 0.55 s: release 139,189 to the host window \\(its capture\\)\n")
expect_output("after the host let go, to the editor again" "gesture 0.70 s: press 139,189 to the editor\n")
expect_output("no notification: the box was cancelled" "automation: 0\n")
if(EDITOR_OUT MATCHES "notify ")
  message(FATAL_ERROR "routing: unexpected notification:\n${EDITOR_OUT}")
endif()
