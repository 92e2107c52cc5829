# Orvane Level's images and skin font are what examples/level/draw_images.py draws
# (Debian's python3-pil and DejaVu fonts). Native builds only; skipped when the system
# Python has no PIL.
if(NOT WIN32 AND EXISTS /usr/bin/python3)
  execute_process(COMMAND /usr/bin/python3 -c "import PIL" RESULT_VARIABLE orvane_no_pil
                  OUTPUT_QUIET ERROR_QUIET)
  if(orvane_no_pil EQUAL 0)
    add_test(NAME level_images_drawn_by_script
             COMMAND /usr/bin/python3 "${CMAKE_SOURCE_DIR}/examples/level/draw_images.py" --check)
    set_tests_properties(level_images_drawn_by_script PROPERTIES TIMEOUT 120)
  endif()
endif()
