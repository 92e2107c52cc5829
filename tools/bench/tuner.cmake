# The tuner's audio loop against a plain copy of the same block.
orvane_benchmark(tuner_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/tuner_bench.cpp DEPS orvane_tuner orvane_shell orvane_analysis orvane_params orvane_vst orvane_base)
