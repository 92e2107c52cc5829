# The skin text parser with the plug-in's factory, and the skin font description reader.
if(NOT WIN32)
  orvane_fuzzer(skin_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/skin_fuzz.cpp
    DEPS orvane_controls orvane_tuner orvane_controls_display orvane_skin orvane_shell orvane_params orvane_vst orvane_gui orvane_image
         orvane_base orvane_platform orvane_resources)
  orvane_fuzzer(skinfont_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/skinfont_fuzz.cpp
    DEPS orvane_skin orvane_gui orvane_image orvane_base orvane_platform)
  if(TARGET skin_fuzz)
    target_compile_definitions(skin_fuzz PRIVATE ORVANE_FIXTURES_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures")
  endif()
endif()
