# Host-level tests: orvane-host drives Orvane.dll under Wine the way a DAW does, and a
# small faulty effect shows that the host notices what it checks for. The scripts run
# natively and start the Windows programs through the Wine runner.
if(NOT TARGET orvane-host)
  return()
endif()

add_library(host_fixture_plugin SHARED "${CMAKE_SOURCE_DIR}/tests/fixtures/host/FaultyPlugin.cpp")
set_target_properties(host_fixture_plugin PROPERTIES PREFIX "" OUTPUT_NAME faulty_plugin)
target_link_libraries(host_fixture_plugin PRIVATE orvane_vst)

set(host_script_dir "${CMAKE_CURRENT_LIST_DIR}/scripts")
set(host_common
  -DWINE_RUN=${CMAKE_SOURCE_DIR}/cmake/wine-run.sh
  -DHOST=$<TARGET_FILE:orvane-host>
  -DFIXTURES=${CMAKE_SOURCE_DIR}/tests/fixtures/host
  -DOBJDUMP=${CMAKE_OBJDUMP}
  -DARCH=${ORVANE_ARCH})

# orvane_host_test(name SCRIPT file PLUGIN target [TIMEOUT s] [EXTRA -Dvar=value...])
function(orvane_host_test name)
  cmake_parse_arguments(A "" "SCRIPT;PLUGIN;TIMEOUT" "EXTRA" ${ARGN})
  set(work "${CMAKE_CURRENT_BINARY_DIR}/host/${name}")
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} ${host_common} -DPLUGIN=$<TARGET_FILE:${A_PLUGIN}> -DWORK=${work}
            ${A_EXTRA} -P "${host_script_dir}/${A_SCRIPT}")
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 600)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${A_TIMEOUT})
endfunction()

orvane_host_test(host_faults_noticed SCRIPT faults.cmake PLUGIN host_fixture_plugin)
orvane_host_test(host_bad_input SCRIPT bad_input.cmake PLUGIN host_fixture_plugin)

if(TARGET Orvane)
  orvane_host_test(host_dll_image SCRIPT dll_image.cmake PLUGIN Orvane)
  orvane_host_test(host_info SCRIPT info.cmake PLUGIN Orvane
                   EXTRA -DEDITOR=$<BOOL:$<TARGET_PROPERTY:Orvane,ORVANE_WITH_EDITOR>>)
  orvane_host_test(host_process SCRIPT process.cmake PLUGIN Orvane)
  orvane_host_test(host_stress SCRIPT stress.cmake PLUGIN Orvane)
  # Chunks across architectures, from the 64-bit build, which make test runs after the
  # 32-bit one has been built.
  if(ORVANE_ARCH STREQUAL "x64")
    set(ORVANE_X86_BIN_DIR "${CMAKE_SOURCE_DIR}/build/bin" CACHE PATH "where the 32-bit build puts its products")
    orvane_host_test(host_chunks_across SCRIPT chunks_across.cmake PLUGIN Orvane
                     EXTRA -DPEER_ARCH=x86 -DPEER_HOST=${ORVANE_X86_BIN_DIR}/orvane-host.exe
                           -DPEER_PLUGIN=${ORVANE_X86_BIN_DIR}/Orvane.dll)
  endif()
endif()

# Orvane Level through the same scripts: its own record and names, pass-through at the
# defaults, and -6.0 dB (program 1, or Gain at 18/36) as the documented factor.
if(TARGET OrvaneLevel)
  orvane_host_test(host_level_dll_image SCRIPT dll_image.cmake PLUGIN OrvaneLevel)
  orvane_host_test(host_level_info SCRIPT info.cmake PLUGIN OrvaneLevel
                   EXTRA -DINFO=level_info.txt -DUNIQUE_ID=wkLv
                         -DEDITOR=$<BOOL:$<TARGET_PROPERTY:OrvaneLevel,ORVANE_WITH_EDITOR>>)
  orvane_host_test(host_level_process SCRIPT process.cmake PLUGIN OrvaneLevel
                   EXTRA -DCHUNK_DISPLAY=12.0 -DGAIN_PROGRAM=1 -DGAIN_PARAM=0.5
                         -DGAIN_FACTOR=0.5011872336272722)
  orvane_host_test(host_level_stress SCRIPT stress.cmake PLUGIN OrvaneLevel EXTRA -DAT_DEFAULTS=ON)
  if(ORVANE_ARCH STREQUAL "x64")
    orvane_host_test(host_level_chunks_across SCRIPT chunks_across.cmake PLUGIN OrvaneLevel
                     EXTRA -DCHUNK_DISPLAY=12.0 -DPEER_ARCH=x86 -DPEER_HOST=${ORVANE_X86_BIN_DIR}/orvane-host.exe
                           -DPEER_PLUGIN=${ORVANE_X86_BIN_DIR}/OrvaneLevel.dll)
  endif()
  find_program(ORVANE_IM_IDENTIFY identify)
  get_target_property(level_editor OrvaneLevel ORVANE_WITH_EDITOR)
  if(ORVANE_IM_IDENTIFY AND level_editor)
    orvane_host_test(host_level_editor SCRIPT level_editor.cmake PLUGIN OrvaneLevel
                     EXTRA -DSKIN=${CMAKE_SOURCE_DIR}/examples/level/level_skin.txt)
    set_tests_properties(host_level_editor PROPERTIES RESOURCE_LOCK orvane_display_keyboard)
    # The Controls page driven with the mouse (and the keyboard, for a field).
    orvane_host_test(host_level_controls SCRIPT level_controls.cmake PLUGIN OrvaneLevel
                     EXTRA -DSOURCE=${CMAKE_SOURCE_DIR})
    set_tests_properties(host_level_controls PROPERTIES RESOURCE_LOCK orvane_display_keyboard)
  endif()
endif()
