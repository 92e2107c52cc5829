# The embedded files themselves: skin text bytes, resource script, PNG chunk layout
# and pictures (read from resources/, decoded with the project's inflater).
orvane_test(resources_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/resources_test.cpp
  DEPS orvane_image orvane_platform orvane_base)

# The images are what their script draws (Debian's python3-pil and DejaVu fonts):
# nobody changed one without the other. Native builds only; skipped when the
# system Python has no PIL.
if(NOT WIN32 AND EXISTS /usr/bin/python3)
  execute_process(COMMAND /usr/bin/python3 -c "import PIL" RESULT_VARIABLE orvane_no_pil
                  OUTPUT_QUIET ERROR_QUIET)
  if(orvane_no_pil EQUAL 0)
    add_test(NAME resources_images_drawn_by_script
             COMMAND /usr/bin/python3 "${CMAKE_SOURCE_DIR}/resources/draw_images.py" --check)
    set_tests_properties(resources_images_drawn_by_script PROPERTIES TIMEOUT 120)
  endif()
endif()
