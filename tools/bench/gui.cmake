# The drawing primitives; natively, and in the 32-bit build when its runner exists.
if(NOT WIN32 OR TARGET orvane_benchshim)
  orvane_benchmark(gui_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/gui_bench.cpp DEPS orvane_gui)
endif()
