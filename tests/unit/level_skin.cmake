# Orvane Level's embedded skin: every general control keyword used, every line loaded
# by the real factory; natively from the embedded files, under Windows from the DLL.
if(TARGET orvane_level AND TARGET orvane_controls)
  set(level_skin_deps orvane_level orvane_controls orvane_controls_input orvane_controls_display orvane_skin
      orvane_shell orvane_params orvane_vst orvane_gui orvane_image orvane_base orvane_platform)
  if(WIN32)
    if(TARGET OrvaneLevel)
      orvane_test(level_skin_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/level_skin_test.cpp
        DEPS ${level_skin_deps} orvane_editor)
      target_compile_definitions(level_skin_test PRIVATE
        ORVANE_LEVEL_DLL="${ORVANE_TEST_PATH_PREFIX}$<TARGET_FILE:OrvaneLevel>")
      add_dependencies(level_skin_test OrvaneLevel)
    endif()
  elseif(TARGET orvane_level_resources)
    orvane_test(level_skin_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/level_skin_test.cpp
      DEPS ${level_skin_deps} orvane_level_resources orvane_editor)
  endif()
endif()
