# The tuner against the independent model in tools/reference (expectations in
# tests/fixtures/analysis-reference).
orvane_test(analysis_reference_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/analysis_reference_test.cpp DEPS orvane_tuner orvane_shell orvane_analysis orvane_params orvane_vst orvane_base)

# The expectation files still are what the model computes (natively, where Python runs).
if(NOT WIN32)
  find_package(Python3 COMPONENTS Interpreter QUIET)
  if(Python3_Interpreter_FOUND)
    add_test(NAME analysis_reference_model
             COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/reference/pitch_model.py
                     --check ${CMAKE_SOURCE_DIR}/tests/fixtures/analysis-reference)
  endif()
endif()
