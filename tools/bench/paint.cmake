# The editor's real WM_PAINT on a display: Orvane.dll's 32-bit build under Wine.
if(WIN32 AND TARGET Orvane AND TARGET orvane_benchshim)
  orvane_benchmark(paint_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/paint_bench.cpp)
  if(TARGET paint_bench)
    target_compile_definitions(paint_bench PRIVATE ORVANE_DLL="${ORVANE_TEST_PATH_PREFIX}$<TARGET_FILE:Orvane>")
    target_link_libraries(paint_bench PRIVATE gdi32)
    add_dependencies(paint_bench Orvane)
  endif()
endif()
