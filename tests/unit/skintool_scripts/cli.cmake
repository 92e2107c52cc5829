# The installed program itself: each effect's embedded skin dumped and checked with the
# skin fonts found beside the program, and a usage error.
#   cmake -DTOOL=orvane-skin -DOUT=folder -DEFFECTS="tuner;level" -P cli.cmake
foreach(effect IN LISTS EFFECTS)
  file(REMOVE_RECURSE "${OUT}/${effect}")
  execute_process(COMMAND "${TOOL}" dump-embedded --effect ${effect} --out "${OUT}/${effect}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "dump-embedded --effect ${effect}: status ${rc}\n${out}${err}")
  endif()
  execute_process(COMMAND "${TOOL}" check "${OUT}/${effect}/skin.txt" --effect ${effect}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT out MATCHES "^skin.txt: accepted\n")
    message(FATAL_ERROR "check --effect ${effect}: status ${rc}\n${out}${err}")
  endif()
endforeach()
execute_process(COMMAND "${TOOL}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 2 OR NOT err MATCHES "^orvane-skin: [^\n]*\n$" OR NOT out STREQUAL "")
  message(FATAL_ERROR "no arguments: status ${rc}, stdout '${out}', stderr '${err}'")
endif()
