# Writes this build's release package, unpacks it into a fresh folder and uses the
# plug-ins from there. EFFECTS are the plug-ins it must hold, LEVEL_FONTS the skin-font
# files that go beside OrvaneLevel.dll.
set(PLUGIN "")
include("${CMAKE_CURRENT_LIST_DIR}/common.cmake")

execute_process(COMMAND "${CMAKE_COMMAND}" -DCONTENTS=${CONTENTS} -DOUT=${WORK}/${NAME}.zip -P "${PACKER}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the package was not written:\n${out}${err}")
endif()
set(fresh "${WORK}/fresh")
file(MAKE_DIRECTORY "${fresh}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E tar xf "${WORK}/${NAME}.zip" WORKING_DIRECTORY "${fresh}"
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NAME}.zip does not unpack")
endif()

set(expected README-user.txt LICENSE.txt THIRD-PARTY-NOTICES.txt)
foreach(effect IN LISTS EFFECTS)
  list(APPEND expected ${effect}.dll)
endforeach()
if("OrvaneLevel" IN_LIST EFFECTS)
  list(APPEND expected ${LEVEL_FONTS})
endif()
list(TRANSFORM expected PREPEND "${NAME}/")
list(SORT expected)
file(GLOB_RECURSE found LIST_DIRECTORIES false RELATIVE "${fresh}" "${fresh}/*")
list(SORT found)
if(NOT found STREQUAL expected)
  message(FATAL_ERROR "the package holds\n  ${found}\nexpected\n  ${expected}")
endif()
message(STATUS "ok: the package holds ${found}")

# Texts for Windows users: Windows line ends throughout.
foreach(text README-user.txt LICENSE.txt THIRD-PARTY-NOTICES.txt)
  # As hex, since reading a text drops its carriage returns; the texts are plain ASCII,
  # so no pair of digits can straddle two bytes.
  file(READ "${fresh}/${NAME}/${text}" content HEX)
  string(REPLACE "0d0a" "" rest "${content}")
  string(FIND "${rest}" "0a" bare)
  if(NOT bare EQUAL -1 OR rest STREQUAL content)
    message(FATAL_ERROR "${text} does not have Windows line ends throughout")
  endif()
endforeach()
message(STATUS "ok: the texts have Windows line ends")
# The guide tells the musician about every plug-in in the package.
file(READ "${fresh}/${NAME}/README-user.txt" guide)
foreach(effect IN LISTS EFFECTS)
  string(FIND "${guide}" "${effect}.dll" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "README-user.txt does not mention ${effect}.dll")
  endif()
endforeach()

winpath(wdir "${fresh}/${NAME}")
winpath(wwork "${WORK}")
host_expect(WHAT "tone" EXIT 0 ARGS tone "${wwork}/in.wav" --seconds 0.5)
foreach(effect IN LISTS EFFECTS)
  host_expect(WHAT "${effect}.dll from the package loads with its editor" EXIT 0 STDOUT_MATCH "\neditor: yes\n"
              ARGS info "${wdir}/${effect}.dll")
  host_expect(WHAT "${effect}.dll from the package processes" EXIT 0 STDOUT_MATCH "processed [0-9]+ frames x 2 channels"
              ARGS process "${wdir}/${effect}.dll" "${wwork}/in.wav" "${wwork}/${effect}-out.wav")
endforeach()
# The tuner passes its input through untouched.
host_expect(WHAT "Orvane.dll from the package passes audio unchanged" EXIT 0 STDOUT_MATCH "identical"
            ARGS compare "${wwork}/in.wav" "${wwork}/Orvane-out.wav")
