# The editor's paint work on the embedded skin; natively, and in the 32-bit build
# when its runner exists.
if(TARGET orvane_editor AND (NOT WIN32 OR TARGET orvane_benchshim))
  orvane_benchmark(editor_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/editor_bench.cpp
                   DEPS orvane_editor orvane_controls orvane_tuner orvane_controls_display orvane_shell)
  if(TARGET editor_bench)
    if(WIN32)
      target_sources(editor_bench PRIVATE $<TARGET_OBJECTS:orvane_rc>)
    else()
      target_link_libraries(editor_bench PRIVATE orvane_resources)
    endif()
  endif()
endif()
