# A project saved on one architecture opens on the other: the bank and program
# chunks of the 32-bit and the 64-bit plug-in are the same bytes for the same state,
# and each build restores the other's chunk and saves it again unchanged. HOST and
# PLUGIN are this build's, PEER_HOST and PEER_PLUGIN the other architecture's;
# CHUNK_DISPLAY is what parameter 0 shows at the top of its range (the tuner's 445 Hz
# unless given).
include("${CMAKE_CURRENT_LIST_DIR}/common.cmake")
if(NOT CHUNK_DISPLAY)
  set(CHUNK_DISPLAY 445)
endif()
winpath(wwork "${WORK}")
foreach(file "${PEER_HOST}" "${PEER_PLUGIN}")
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "no ${file}: build the ${PEER_ARCH} products first (make test builds both)")
  endif()
endforeach()
winpath(wpeer_plugin "${PEER_PLUGIN}")
set(host_${ARCH} "${HOST}")
set(plugin_${ARCH} "${WPLUGIN}")
set(host_${PEER_ARCH} "${PEER_HOST}")
set(plugin_${PEER_ARCH} "${wpeer_plugin}")

# as(arch ...): host_expect with that architecture's host and plug-in.
function(as arch)
  set(HOST "${host_${arch}}")
  set(plugin "${plugin_${arch}}")
  cmake_parse_arguments(A "" "WHAT;STDOUT_MATCH" "ARGS" ${ARGN})
  string(REPLACE "@PLUGIN@" "${plugin}" args "${A_ARGS}")
  host_expect(WHAT "${arch}: ${A_WHAT}" EXIT 0 STDOUT_MATCH "${A_STDOUT_MATCH}" ARGS ${args})
endfunction()

function(expect_same a b what)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK}/${a}" "${WORK}/${b}" RESULT_VARIABLE differ)
  if(differ)
    message(FATAL_ERROR "${what}: ${a} and ${b} differ")
  endif()
  message(STATUS "ok: ${what}")
endfunction()

as(${ARCH} WHAT "tone" ARGS tone "${wwork}/c.wav" --seconds 0.2)
foreach(kind bank program)
  set(flag "")
  if(kind STREQUAL "program")
    set(flag --program-chunk)
  endif()
  # Program 3 with parameter 0 at the top of its range, saved by each architecture.
  foreach(arch ${ARCH} ${PEER_ARCH})
    as(${arch} WHAT "${kind} chunk saved" STDOUT_MATCH "parameter 0 = 1 \\(display \"${CHUNK_DISPLAY}"
       ARGS process @PLUGIN@ "${wwork}/c.wav" "${wwork}/out.wav" --program 3 --param 0=1
            --chunk-out "${wwork}/${kind}-${arch}.bin" ${flag})
  endforeach()
  expect_same(${kind}-${ARCH}.bin ${kind}-${PEER_ARCH}.bin "${kind} chunks of both architectures are the same bytes")
  # Each restores the other's and saves it again.
  foreach(pair "${ARCH};${PEER_ARCH}" "${PEER_ARCH};${ARCH}")
    list(GET pair 0 saver)
    list(GET pair 1 loader)
    as(${loader} WHAT "${kind} chunk of ${saver} restored" STDOUT_MATCH "restored a ${kind} chunk of [0-9]+ bytes \\(result [1-9][0-9]*\\)"
       ARGS process @PLUGIN@ "${wwork}/c.wav" "${wwork}/out.wav" --program 3
            --chunk-in "${wwork}/${kind}-${saver}.bin" --chunk-out "${wwork}/${kind}-${saver}-in-${loader}.bin" ${flag})
    expect_same(${kind}-${saver}.bin ${kind}-${saver}-in-${loader}.bin
                "${kind} chunk of ${saver} saved again by ${loader} unchanged")
  endforeach()
endforeach()
