# Shared by the editor's host tests: screenshots of a real editor window compared
# region by region with what the skin's images say should be there, composed by
# ImageMagick (independently of the plug-in's own drawing code).
include("${CMAKE_CURRENT_LIST_DIR}/../scripts/common.cmake")
winpath(wwork "${WORK}")

# Control rectangles of the embedded skin (x y w h) and the strip below it.
set(NOTE_BOX 54 75 159 50)
set(METER_BOX 9 133 248 25)
set(VALUE_BOX 116 182 47 14)
set(FREQ_BOX 174 182 83 14)
set(STRIP_BOX 0 206 267 12)
set(STRIP_TEXT_BOX 2 206 263 12)

function(im)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 AND NOT rc EQUAL 1)
    message(FATAL_ERROR "ImageMagick: ${ARGN}\n${out}\n${err}")
  endif()
  set(IM_OUT "${out}${err}" PARENT_SCOPE)
endfunction()

# crop(out image box...): the box of image as its own file.
function(crop out image x y w h)
  im(convert "${image}" -crop ${w}x${h}+${x}+${y} +repage "${out}")
endfunction()

# frame(out image frameW frameH columns index): one frame of a frame grid.
function(frame out image fw fh columns index)
  math(EXPR fx "(${index} % ${columns}) * ${fw}")
  math(EXPR fy "(${index} / ${columns}) * ${fh}")
  im(convert "${image}" -crop ${fw}x${fh}+${fx}+${fy} +repage "${out}")
endfunction()

# differing(out a b): how many pixels differ by more than rounding between a and b.
function(differing out a b)
  im(compare -metric AE -fuzz 2% "${a}" "${b}" null:)
  string(REGEX MATCH "^[0-9.e+]+" n "${IM_OUT}")
  set(${out} "${n}" PARENT_SCOPE)
endfunction()

# expect_frame(WHAT text SHOT png BOX x y w h IMAGE png FRAME w h columns index): the
# screenshot's box shows that frame of the image over the background.
function(expect_frame)
  cmake_parse_arguments(A "" "WHAT;SHOT;IMAGE" "BOX;FRAME" ${ARGN})
  list(GET A_BOX 0 x)
  list(GET A_BOX 1 y)
  list(GET A_BOX 2 w)
  list(GET A_BOX 3 h)
  list(GET A_FRAME 0 fw)
  list(GET A_FRAME 1 fh)
  list(GET A_FRAME 2 columns)
  list(GET A_FRAME 3 index)
  string(MAKE_C_IDENTIFIER "${A_WHAT}" id)
  crop("${WORK}/${id}-shot.png" "${A_SHOT}" ${x} ${y} ${w} ${h})
  crop("${WORK}/${id}-bg.png" "${SOURCE}/resources/VORL_BG.png" ${x} ${y} ${w} ${h})
  frame("${WORK}/${id}-frame.png" "${A_IMAGE}" ${fw} ${fh} ${columns} ${index})
  im(convert "${WORK}/${id}-bg.png" "${WORK}/${id}-frame.png" -compose over -composite "${WORK}/${id}-expected.png")
  differing(n "${WORK}/${id}-shot.png" "${WORK}/${id}-expected.png")
  if(NOT n EQUAL 0)
    message(FATAL_ERROR "${A_WHAT}: ${n} pixels differ from frame ${index} of ${A_IMAGE} (see ${WORK}/${id}-*.png)")
  endif()
  message(STATUS "ok: ${A_WHAT}")
endfunction()

function(expect_note SHOT index what)
  expect_frame(WHAT "${what}" SHOT "${SHOT}" BOX ${NOTE_BOX} IMAGE "${SOURCE}/resources/HX_NOTE.png"
               FRAME 159 50 13 ${index})
endfunction()
function(expect_meter SHOT index what)
  expect_frame(WHAT "${what}" SHOT "${SHOT}" BOX ${METER_BOX} IMAGE "${SOURCE}/resources/HX_METER.png"
               FRAME 248 25 1 ${index})
endfunction()

# ink(out shot box...): where the screenshot differs from the bare background in the
# box (the skin's face, or black in the strip below it), as a black-and-white mask:
# the text drawn there, independent of the face below.
function(ink out shot x y w h)
  get_filename_component(name "${out}" NAME_WLE)
  crop("${WORK}/${name}-s.png" "${shot}" ${x} ${y} ${w} ${h})
  if(y GREATER_EQUAL 206)
    im(convert -size ${w}x${h} xc:black "${WORK}/${name}-b.png")
  else()
    crop("${WORK}/${name}-b.png" "${SOURCE}/resources/VORL_BG.png" ${x} ${y} ${w} ${h})
  endif()
  im(compare -metric AE -fuzz 2% -compose src -highlight-color white -lowlight-color black
     "${WORK}/${name}-s.png" "${WORK}/${name}-b.png" "${out}")
endfunction()

# The tuner's editor: its skin and the credit strip below it, in the host's frame.
function(run_editor what)
  editor_run("${what}" "267 x 218" ${ARGN})
  expect_output("${what} ran" "editor window is a child of the host's frame")
  set(EDITOR_OUT "${EDITOR_OUT}" PARENT_SCOPE)
endfunction()
