# The audio path against a plain copy and, natively, aubio's pitch detectors; the
# 32-bit build drives Orvane.dll itself.
if(WIN32)
  # Orvane (src/tuner) may be defined after this folder; the generator
  # expression and the dependency resolve once every target exists.
  orvane_benchmark(tuner_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/tuner_bench.cpp DEPS orvane_vst)
  if(TARGET tuner_bench)
    target_compile_definitions(tuner_bench PRIVATE ORVANE_PLUGIN_DLL="Z:$<TARGET_FILE:Orvane>")
    target_include_directories(tuner_bench PRIVATE "${CMAKE_SOURCE_DIR}/tests")
    add_dependencies(tuner_bench Orvane)
  endif()
elseif(ORVANE_COUNTER_ONLY)
  # The tuner only: there is no 32-bit aubio to set against it.
  add_executable(tuner_instructions ${CMAKE_CURRENT_LIST_DIR}/tuner_instructions.cpp)
  target_include_directories(tuner_instructions PRIVATE "${CMAKE_SOURCE_DIR}/src" "${CMAKE_SOURCE_DIR}/tools"
                             "${CMAKE_SOURCE_DIR}/tests")
  target_compile_definitions(tuner_instructions PRIVATE ORVANE_TUNER_ONLY)
  target_link_libraries(tuner_instructions PRIVATE orvane_tuner)
elseif(NOT ORVANE_SANITIZE AND NOT ORVANE_TSAN AND NOT ORVANE_FUZZ)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(AUBIO REQUIRED IMPORTED_TARGET aubio)
  orvane_benchmark(tuner_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/tuner_bench.cpp
                   DEPS orvane_tuner orvane_shell orvane_analysis orvane_params orvane_vst orvane_base PkgConfig::AUBIO)
  if(TARGET tuner_bench)
    target_include_directories(tuner_bench PRIVATE "${CMAKE_SOURCE_DIR}/tests")
  endif()
  # Instruction counts under callgrind: one contestant, one signal, no clock.
  add_executable(tuner_instructions ${CMAKE_CURRENT_LIST_DIR}/tuner_instructions.cpp)
  target_include_directories(tuner_instructions PRIVATE "${CMAKE_SOURCE_DIR}/src" "${CMAKE_SOURCE_DIR}/tools"
                             "${CMAKE_SOURCE_DIR}/tests")
  target_link_libraries(tuner_instructions PRIVATE orvane_tuner orvane_shell orvane_analysis orvane_params orvane_vst orvane_base PkgConfig::AUBIO)
endif()
