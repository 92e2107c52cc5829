# Writes one release package: a zip holding a single folder NAME with the plug-in
# files (FILES, copied as they are) and the texts for the user (TEXTS, source=name
# pairs), which get Windows line ends so that every editor there shows them right.
# CONTENTS names a file that sets NAME, FILES and TEXTS; OUT is the zip to write.
cmake_minimum_required(VERSION 3.25)
include("${CONTENTS}")

get_filename_component(out_dir "${OUT}" DIRECTORY)
set(stage "${OUT}.stage")
file(REMOVE_RECURSE "${stage}")
file(MAKE_DIRECTORY "${stage}/${NAME}" "${out_dir}")

foreach(file IN LISTS FILES)
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "package ${NAME}: ${file} is missing")
  endif()
  file(COPY "${file}" DESTINATION "${stage}/${NAME}")
endforeach()
foreach(pair IN LISTS TEXTS)
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 source)
  list(GET pair 1 name)
  # Reading a text drops any carriage returns, so every line end is a bare one here.
  file(READ "${source}" text)
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE "${stage}/${NAME}/${name}" "${text}")
endforeach()

# A fixed date for every entry, so the same build gives the same package.
file(REMOVE "${OUT}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E tar cf "${OUT}" --format=zip "--mtime=2026-01-01 00:00:00 UTC" "${NAME}"
                WORKING_DIRECTORY "${stage}" RESULT_VARIABLE rc)
file(REMOVE_RECURSE "${stage}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "package ${NAME}: could not write ${OUT}")
endif()
message(STATUS "wrote ${OUT}")
