# The tuner against the independent model in tools/reference (expectations in
# tests/fixtures/analysis-reference).
orvane_test(analysis_reference_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/analysis_reference_test.cpp DEPS orvane_shell orvane_analysis orvane_params orvane_vst orvane_base)
