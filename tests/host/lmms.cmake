# LMMS (Debian's 32-bit build with its Wine helper) renders through Orvane.dll; the
# faulty fixture effect shows that a crashing or hanging plug-in fails the check
# clearly and in bounded time instead of passing or hanging it.
if(NOT TARGET orvane-host OR NOT ORVANE_ARCH STREQUAL "x86")
  return()
endif()
set(lmms_script "${CMAKE_CURRENT_LIST_DIR}/scripts/lmms_render.sh")
# One Wine prefix for all LMMS runs (it is large and slow to make); the lock keeps
# them from running at the same time in it.
set(lmms_prefix "${CMAKE_CURRENT_BINARY_DIR}/host/lmms-wineprefix")

if(TARGET Orvane)
  add_test(NAME host_lmms_render
    COMMAND "${lmms_script}" $<TARGET_FILE:orvane-host> $<TARGET_FILE:Orvane>
            "${CMAKE_CURRENT_BINARY_DIR}/host/lmms" "${CMAKE_SOURCE_DIR}")
  set_tests_properties(host_lmms_render PROPERTIES TIMEOUT 900 RESOURCE_LOCK lmms
    ENVIRONMENT "LMMS_WINEPREFIX=${lmms_prefix}")
endif()

# Orvane Level: sample-exact at unity, and -6.0 dB through a program and a parameter.
if(TARGET OrvaneLevel)
  add_test(NAME host_level_lmms_render
    COMMAND "${lmms_script}" $<TARGET_FILE:orvane-host> $<TARGET_FILE:OrvaneLevel>
            "${CMAKE_CURRENT_BINARY_DIR}/host/lmms-level" "${CMAKE_SOURCE_DIR}" "wkLv|2003520630|776[bB]4[cC]76" level)
  set_tests_properties(host_level_lmms_render PROPERTIES TIMEOUT 900 RESOURCE_LOCK lmms
    ENVIRONMENT "LMMS_WINEPREFIX=${lmms_prefix}")
endif()

if(TARGET host_fixture_plugin)
  # fault | seconds LMMS may run | what the script must say
  # A crash ends the run by itself, after LMMS and its Wine helper have started, which
  # on a loaded machine can take longer than the hang's bound; only the hang is cut
  # short, so its bound stays small.
  set(lmms_faults
    "crash|180|LMMS reports:.*Unhandled page fault"
    "hang|20|LMMS did not finish within 20 s")
  foreach(case IN LISTS lmms_faults)
    string(REPLACE "|" ";" fields "${case}")
    list(GET fields 0 fault)
    list(GET fields 1 seconds)
    list(GET fields 2 pattern)
    add_test(NAME host_lmms_notices_${fault}
      COMMAND "${lmms_script}" $<TARGET_FILE:orvane-host> $<TARGET_FILE:host_fixture_plugin>
              "${CMAKE_CURRENT_BINARY_DIR}/host/lmms-${fault}" "${CMAKE_SOURCE_DIR}" "tFlt")
    set_tests_properties(host_lmms_notices_${fault} PROPERTIES
      ENVIRONMENT "ORVANE_FIXTURE_FAULT=${fault};LMMS_TIMEOUT=${seconds};LMMS_WINEPREFIX=${lmms_prefix}"
      RESOURCE_LOCK lmms
      PASS_REGULAR_EXPRESSION "${pattern}"
      TIMEOUT 300)
  endforeach()
endif()
