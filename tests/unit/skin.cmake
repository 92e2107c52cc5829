# The skin: streams, line reader, parser, resources, skin fonts, skin model, factory
# and the control base, over the embedded skin text and images.
if(WIN32)
  set(skin_test_resources orvane_rc)
else()
  set(skin_test_resources orvane_resources)
endif()
orvane_test(skin_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/skin_test.cpp
  DEPS orvane_controls orvane_tuner orvane_controls_display orvane_skin orvane_shell orvane_params orvane_vst orvane_gui orvane_image
       orvane_base orvane_platform ${skin_test_resources})
if(TARGET skin_test AND WIN32)
  # Skin fonts are read from the folder of the module, here the test program's.
  add_custom_command(TARGET skin_test POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different
            "${CMAKE_SOURCE_DIR}/tests/fixtures/skin/font.txt" "${CMAKE_SOURCE_DIR}/tests/fixtures/skin/font.png"
            "$<TARGET_FILE_DIR:skin_test>")
endif()
