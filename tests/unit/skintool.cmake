# orvane-skin, in-process: its refusals, renders, PNG files, hostile skins and
# command line. Native only, like the tool.
if(TARGET orvane_skintool)
  find_package(PNG REQUIRED)
  orvane_test(skintool_test NATIVE_ONLY SOURCES ${CMAKE_CURRENT_LIST_DIR}/skintool_test.cpp
              DEPS orvane_skintool PNG::PNG)
endif()
