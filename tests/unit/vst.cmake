orvane_test(vst_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/vst_test.cpp DEPS orvane_shell orvane_params orvane_vst orvane_base)
