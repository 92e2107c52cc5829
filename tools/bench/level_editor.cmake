# Orvane Level's editor paint, against a blit of its back buffer; natively, and in the
# 32-bit build when its runner exists.
if(TARGET orvane_level AND TARGET orvane_editor AND (NOT WIN32 OR TARGET orvane_benchshim))
  orvane_benchmark(level_editor_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/level_editor_bench.cpp
                   DEPS orvane_level orvane_editor orvane_controls orvane_controls_display orvane_shell)
  if(TARGET level_editor_bench)
    target_compile_definitions(level_editor_bench PRIVATE ORVANE_LEVEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}/examples/level")
    if(WIN32)
      target_sources(level_editor_bench PRIVATE $<TARGET_OBJECTS:orvane_level_rc>)
      # The skin font is read from the program's folder, as from the library's.
      if(ORVANE_LEVEL_FONT_FILES)
        add_custom_command(TARGET level_editor_bench POST_BUILD
          COMMAND ${CMAKE_COMMAND} -E copy_if_different ${ORVANE_LEVEL_FONT_FILES} "$<TARGET_FILE_DIR:level_editor_bench>")
      endif()
    else()
      target_link_libraries(level_editor_bench PRIVATE orvane_level_resources)
    endif()
  endif()
endif()
