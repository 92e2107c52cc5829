# The display controls: creators, frame and text choice, draw on change, and the
# embedded skin loaded with the real creators.
if(WIN32)
  set(controls_test_resources orvane_rc)
else()
  set(controls_test_resources orvane_resources)
endif()
if(TARGET orvane_controls_display)
  orvane_test(controls_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/controls_test.cpp
    DEPS orvane_controls orvane_tuner orvane_controls_display orvane_skin orvane_shell orvane_analysis orvane_params orvane_vst orvane_gui orvane_image
         orvane_base orvane_platform ${controls_test_resources})
endif()
# The drawn meters, peak displays and waves.
if(TARGET orvane_controls_display)
  orvane_test(meters_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/meters_test.cpp
    DEPS orvane_controls orvane_controls_input orvane_controls_display orvane_skin orvane_shell orvane_params orvane_vst orvane_gui orvane_image
         orvane_base orvane_platform)
endif()
