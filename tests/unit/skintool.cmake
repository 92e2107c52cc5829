# orvane-skin, in-process: its refusals, renders, PNG files, hostile skins and
# command line; and the program itself, run as an author runs it. Native only, like
# the tool.
if(TARGET orvane_skintool)
  find_package(PNG REQUIRED)
  orvane_test(skintool_test NATIVE_ONLY SOURCES ${CMAKE_CURRENT_LIST_DIR}/skintool_test.cpp
              DEPS orvane_skintool PNG::PNG)
  set(skintool_effects tuner)
  if(TARGET orvane_level)
    list(APPEND skintool_effects level)
  endif()
  add_test(NAME skintool_cli COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:orvane-skin>
           -DOUT=${CMAKE_BINARY_DIR}/skintool-cli "-DEFFECTS=${skintool_effects}"
           -P ${CMAKE_CURRENT_LIST_DIR}/skintool_scripts/cli.cmake)
endif()
