orvane_test(png_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/png_test.cpp DEPS orvane_image orvane_platform)

# The comparison with Debian's libpng needs the native library.
if(NOT WIN32)
  find_package(PNG REQUIRED)
  orvane_test(png_conformance_test NATIVE_ONLY SOURCES ${CMAKE_CURRENT_LIST_DIR}/png_conformance_test.cpp
              DEPS orvane_image orvane_platform PNG::PNG)
endif()
