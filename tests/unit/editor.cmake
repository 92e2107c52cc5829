if(TARGET orvane_editor)
  orvane_test(editor_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/editor_test.cpp DEPS orvane_editor)

  # The tuner's face from the embedded skin; the renders land in the build tree, where
  # the Windows build's host test compares a real editor window with them.
  set(editor_render_dir "${CMAKE_BINARY_DIR}/editor-render")
  file(MAKE_DIRECTORY "${editor_render_dir}")
  orvane_test(editor_render_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/editor_render_test.cpp
              DEPS orvane_editor orvane_controls orvane_tuner orvane_controls_display orvane_shell)
  if(TARGET editor_render_test)
    target_compile_definitions(editor_render_test PRIVATE
      ORVANE_EDITOR_RENDER_DIR="${ORVANE_TEST_PATH_PREFIX}${editor_render_dir}")
    if(WIN32)
      target_sources(editor_render_test PRIVATE $<TARGET_OBJECTS:orvane_rc>)
    else()
      target_link_libraries(editor_render_test PRIVATE orvane_resources)
    endif()
  endif()
endif()
