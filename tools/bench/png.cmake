# Our decoder against Debian's libpng and stb_image: native only, as both peers are.
if(NOT WIN32 AND NOT ORVANE_SANITIZE AND NOT ORVANE_TSAN AND NOT ORVANE_FUZZ)
  find_package(PNG REQUIRED)
  orvane_benchmark(png_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/png_bench.cpp
                   DEPS orvane_image orvane_resources PNG::PNG stb)
  # Instruction counts under callgrind: the embedded images' decode, no clock.
  add_executable(png_instructions ${CMAKE_CURRENT_LIST_DIR}/png_instructions.cpp)
  target_include_directories(png_instructions PRIVATE "${CMAKE_SOURCE_DIR}/src")
  target_link_libraries(png_instructions PRIVATE orvane_image orvane_resources)
endif()
