orvane_test(params_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/params_test.cpp DEPS orvane_shell orvane_params orvane_vst orvane_base)
