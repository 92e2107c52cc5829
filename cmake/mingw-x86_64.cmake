# 64-bit Windows. SSE2 is part of the architecture, so doubles never take the x87 path
# and the stack is 16-byte aligned by the calling convention: no extra flags needed.
set(ORVANE_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
include("${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake")
