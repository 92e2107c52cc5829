# Orvane Level's audio path against a plain copy of the same block.
if(TARGET orvane_level)
  orvane_benchmark(level_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/level_bench.cpp
                   DEPS orvane_level orvane_shell orvane_params orvane_vst orvane_base)
endif()
