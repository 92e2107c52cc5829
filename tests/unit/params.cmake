orvane_test(params_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/params_test.cpp DEPS orvane_shell orvane_params orvane_vst orvane_base)
# The value-history ring, its reader rules and a writer with readers together (the
# native-tsan build runs it under ThreadSanitizer).
orvane_test(history_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/history_test.cpp DEPS orvane_params orvane_base)
