orvane_fuzzer(chunk_restore_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/chunk_restore_fuzz.cpp
              DEPS orvane_shell orvane_params orvane_vst orvane_base)
orvane_fuzzer(dispatch_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/dispatch_fuzz.cpp
              DEPS orvane_shell orvane_params orvane_vst orvane_base)
