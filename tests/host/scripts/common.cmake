# Shared by the host test scripts: run a Windows program under Wine and check it.
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

# Wine sees the Unix root as Z:, so absolute paths pass through unchanged apart from it.
function(winpath out path)
  set(${out} "Z:${path}" PARENT_SCOPE)
endfunction()

# host_run(RESULT out STDOUT out STDERR out ARGS ...): orvane-host under Wine.
function(host_run)
  cmake_parse_arguments(A "" "RESULT;STDOUT;STDERR" "ARGS" ${ARGN})
  execute_process(COMMAND "${WINE_RUN}" "${HOST}" ${A_ARGS}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 240)
  string(REPLACE "\r" "" out "${out}")
  string(REPLACE "\r" "" err "${err}")
  set(${A_RESULT} "${rc}" PARENT_SCOPE)
  if(A_STDOUT)
    set(${A_STDOUT} "${out}" PARENT_SCOPE)
  endif()
  if(A_STDERR)
    set(${A_STDERR} "${err}" PARENT_SCOPE)
  endif()
endfunction()

# host_expect(EXIT code [STDOUT_MATCH re] [STDERR_MATCH re] WHAT text ARGS ...)
function(host_expect)
  cmake_parse_arguments(A "" "EXIT;STDOUT_MATCH;STDERR_MATCH;WHAT" "ARGS" ${ARGN})
  host_run(RESULT rc STDOUT out STDERR err ARGS ${A_ARGS})
  if(NOT "${rc}" STREQUAL "${A_EXIT}")
    message(FATAL_ERROR "${A_WHAT}: exit status ${rc}, expected ${A_EXIT}\nstdout:\n${out}\nstderr:\n${err}")
  endif()
  if(A_STDOUT_MATCH AND NOT out MATCHES "${A_STDOUT_MATCH}")
    message(FATAL_ERROR "${A_WHAT}: stdout does not match '${A_STDOUT_MATCH}':\n${out}\nstderr:\n${err}")
  endif()
  if(A_STDERR_MATCH AND NOT err MATCHES "${A_STDERR_MATCH}")
    message(FATAL_ERROR "${A_WHAT}: stderr does not match '${A_STDERR_MATCH}':\n${err}")
  endif()
  message(STATUS "ok: ${A_WHAT}")
endfunction()

# editor_run(what rect [args...]): orvane-host's editor command on the plug-in, which
# must exit 0 and open an editor of rect ("W x H"); its output is kept in EDITOR_OUT.
function(editor_run what rect)
  host_run(RESULT rc STDOUT out STDERR err ARGS editor "${WPLUGIN}" ${ARGN})
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what}: orvane-host editor exit status ${rc}\n${out}\n${err}")
  endif()
  if(NOT out MATCHES "editor rect: ${rect}")
    message(FATAL_ERROR "${what}: the editor did not open ${rect}:\n${out}")
  endif()
  set(EDITOR_OUT "${out}" PARENT_SCOPE)
endfunction()

function(expect_output what regex)
  if(NOT EDITOR_OUT MATCHES "${regex}")
    message(FATAL_ERROR "${what}: output does not match '${regex}':\n${EDITOR_OUT}")
  endif()
  message(STATUS "ok: ${what}")
endfunction()

winpath(WPLUGIN "${PLUGIN}")
