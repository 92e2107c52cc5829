# The release package of this build as a musician gets it: unpacked into a fresh
# folder, it holds exactly the plug-ins (Orvane Level with its skin font beside it),
# the guide and the licences; the host loads each plug-in from there, with its editor,
# and audio passes through it.
if(NOT TARGET orvane-host OR NOT ORVANE_DIST_CONTENTS)
  return()
endif()
set(level_fonts "")
foreach(font IN LISTS ORVANE_LEVEL_FONT_FILES)
  get_filename_component(font "${font}" NAME)
  list(APPEND level_fonts "${font}")
endforeach()
add_test(NAME host_package
  COMMAND ${CMAKE_COMMAND} -DWINE_RUN=${CMAKE_SOURCE_DIR}/cmake/wine-run.sh -DHOST=$<TARGET_FILE:orvane-host>
          -DWORK=${CMAKE_CURRENT_BINARY_DIR}/host/host_package -DPACKER=${ORVANE_DIST_PACKER}
          -DCONTENTS=${ORVANE_DIST_CONTENTS} -DNAME=${ORVANE_DIST_NAME} "-DEFFECTS=${ORVANE_DIST_EFFECTS}"
          "-DLEVEL_FONTS=${level_fonts}" -P "${CMAKE_CURRENT_LIST_DIR}/scripts/package.cmake")
set_tests_properties(host_package PROPERTIES TIMEOUT 600)
