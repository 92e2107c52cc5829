# Buttons, commands, fields and page selectors: creators, gestures as the host and the
# plug-in hear them, and what each state paints.
if(TARGET orvane_controls_input)
  set(input_buttons_deps orvane_controls_input orvane_controls_display orvane_skin orvane_shell orvane_params
      orvane_vst orvane_gui orvane_image orvane_base orvane_platform)
  if(WIN32)
    # The page selectors meet a real editor view there.
    list(APPEND input_buttons_deps orvane_editor)
  endif()
  orvane_test(input_buttons_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/input_buttons_test.cpp DEPS ${input_buttons_deps})
endif()
