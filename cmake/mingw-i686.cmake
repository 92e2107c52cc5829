# 32-bit Windows. The SSE2 arithmetic and stack realignment every 32-bit object needs
# are set in Orvane.cmake, where flags given on the command line cannot replace them.
set(ORVANE_MINGW_TRIPLET i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR i686)
include("${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake")
