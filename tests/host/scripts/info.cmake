# What a host learns when it scans an effect library: the record, names, category,
# the parameters, the ten programs and every canDo answer, line for line, against the
# fixture INFO (Orvane.dll's by default). The editor flag is expected exactly when the
# library was built with its editor. A host that answers 0 to the version request gets
# no effect. UNIQUE_ID is the library's four characters.
include("${CMAKE_CURRENT_LIST_DIR}/common.cmake")
if(NOT INFO)
  set(INFO orvane_info.txt)
endif()
if(NOT UNIQUE_ID)
  set(UNIQUE_ID wkEv)
endif()

file(READ "${FIXTURES}/${INFO}" expected)
if(EDITOR)
  string(REPLACE "@FLAGS@" "0x1011 (HasEditor CanReplacing CanDoubleReplacing)" expected "${expected}")
  string(REPLACE "@EDITOR@" "yes" expected "${expected}")
else()
  string(REPLACE "@FLAGS@" "0x1010 (CanReplacing CanDoubleReplacing)" expected "${expected}")
  string(REPLACE "@EDITOR@" "no" expected "${expected}")
endif()

foreach(entry VSTPluginMain main)
  host_run(RESULT rc STDOUT out STDERR err ARGS --entry ${entry} info "${WPLUGIN}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "info through ${entry}: exit ${rc}\n${err}")
  endif()
  # The editor's size is the skin's; only its form is fixed here. Without an editor
  # the request answers 0 and gives no rectangle.
  string(REGEX MATCH "editorRect: [^\n]*" rect_line "${out}")
  if(EDITOR)
    set(rect_form "^editorRect: [1-9][0-9]* x [1-9][0-9]* at 0,0 \\(result 1\\)$")
  else()
    set(rect_form "^editorRect: none \\(result 0\\)$")
  endif()
  if(NOT rect_line MATCHES "${rect_form}")
    message(FATAL_ERROR "info through ${entry}: '${rect_line}' is not of the form '${rect_form}'")
  endif()
  string(REPLACE "@EDITOR_RECT@" "${rect_line}" expected_here "${expected}")
  string(REPLACE "entry: ${entry}\n" "entry: VSTPluginMain\n" out "${out}")
  if(NOT out STREQUAL expected_here)
    file(WRITE "${WORK}/actual-${entry}.txt" "${out}")
    file(WRITE "${WORK}/expected.txt" "${expected_here}")
    execute_process(COMMAND diff -u "${WORK}/expected.txt" "${WORK}/actual-${entry}.txt" OUTPUT_VARIABLE delta)
    message(FATAL_ERROR "info through ${entry} differs from ${FIXTURES}/${INFO}:\n${delta}")
  endif()
  message(STATUS "ok: info through ${entry} as expected")
endforeach()

host_expect(WHAT "host answering 0 to the version request gets no effect" EXIT 2
            STDERR_MATCH "VSTPluginMain returned no effect"
            ARGS --host-version 0 info "${WPLUGIN}")
host_expect(WHAT "a 2.3 host gets the effect" EXIT 0 STDOUT_MATCH "uniqueID: '${UNIQUE_ID}'"
            ARGS --host-version 2300 info "${WPLUGIN}")
