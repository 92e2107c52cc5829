# Which control keywords the framework's libraries build.
orvane_test(control_libraries_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/control_libraries_test.cpp
  DEPS orvane_controls orvane_controls_input orvane_controls_display orvane_skin orvane_shell orvane_params
       orvane_vst orvane_gui orvane_image orvane_base orvane_platform)
