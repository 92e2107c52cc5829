# What a host pays per instance of Orvane.dll, loaded as hosts load it: the 32-bit
# build under Wine; natively, the same creation and skin without the library.
if(NOT WIN32)
  orvane_benchmark(instance_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/instance_native_bench.cpp
                   DEPS orvane_tuner orvane_controls orvane_controls_display orvane_editor orvane_shell
                        orvane_resources)
elseif(TARGET Orvane AND TARGET orvane_benchshim)
  orvane_benchmark(instance_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/instance_bench.cpp)
  if(TARGET instance_bench)
    # Wine's own price for loading a library like ours, measured beside it.
    add_library(instance_floor SHARED ${CMAKE_CURRENT_LIST_DIR}/instance_floor.cpp)
    set_target_properties(instance_floor PROPERTIES PREFIX "")
    target_link_libraries(instance_floor PRIVATE user32 gdi32)
    orvane_windows_library_layout(instance_floor)
    target_compile_definitions(instance_bench PRIVATE ORVANE_DLL="${ORVANE_TEST_PATH_PREFIX}$<TARGET_FILE:Orvane>"
                               ORVANE_FLOOR_DLL="${ORVANE_TEST_PATH_PREFIX}$<TARGET_FILE:instance_floor>")
    target_link_libraries(instance_bench PRIVATE psapi gdi32)
    add_dependencies(instance_bench Orvane instance_floor)
  endif()
endif()
