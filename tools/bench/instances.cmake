# What a host pays per instance of Orvane.dll, loaded as hosts load it: the 32-bit
# build under Wine.
if(WIN32 AND TARGET Orvane AND TARGET orvane_benchshim)
  orvane_benchmark(instance_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/instance_bench.cpp)
  if(TARGET instance_bench)
    target_compile_definitions(instance_bench PRIVATE ORVANE_DLL="${ORVANE_TEST_PATH_PREFIX}$<TARGET_FILE:Orvane>")
    target_link_libraries(instance_bench PRIVATE psapi)
    add_dependencies(instance_bench Orvane)
  endif()
endif()
