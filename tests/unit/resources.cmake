# The embedded files themselves: skin text bytes, resource script, PNG chunk layout
# and pictures (read from resources/, decoded with the project's inflater).
orvane_test(resources_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/resources_test.cpp
  DEPS orvane_image orvane_platform orvane_base)
