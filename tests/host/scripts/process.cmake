# WAV files through each audio entry point come out sample-exact: replacing and
# double replacing give the input back bit for bit, accumulating adds the input to
# the dry signal the host left in the outputs. Chunks saved by one run restore in
# the next and are saved again unchanged; CHUNK_DISPLAY is what parameter 0 shows at
# its top (Orvane.dll's by default). With GAIN_FACTOR, the effect's output is the
# input times that factor once program GAIN_PROGRAM is chosen, and again once
# parameter 0 is set to GAIN_PARAM.
include("${CMAKE_CURRENT_LIST_DIR}/common.cmake")
winpath(wwork "${WORK}")
if(NOT CHUNK_DISPLAY)
  set(CHUNK_DISPLAY 445)
endif()

# name | process options | sample format | rate | expected gain over the input
set(cases
  "replacing|--block^512|f32|44100|1"
  "replacing, single frames|--block^1|f32|22050|1"
  "replacing, 16-bit|--block^4096|pcm16|96000|1"
  "double|--double^--block^333|f64|48000|1"
  "double, 192 kHz|--double^--block^4096|f64|192000|1"
  "accumulating|--accumulate^--block^1000|f32|44100|2")
if(GAIN_FACTOR)
  list(APPEND cases
    "program ${GAIN_PROGRAM}|--program^${GAIN_PROGRAM}^--block^512|f32|44100|${GAIN_FACTOR}"
    "program ${GAIN_PROGRAM}, double|--double^--program^${GAIN_PROGRAM}|f64|48000|${GAIN_FACTOR}"
    "parameter 0 at ${GAIN_PARAM}|--param^0=${GAIN_PARAM}^--block^100|f32|44100|${GAIN_FACTOR}")
endif()
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 what)
  list(GET fields 1 options)
  list(GET fields 2 format)
  list(GET fields 3 rate)
  list(GET fields 4 gain)
  string(REPLACE "^" ";" options "${options}")
  string(MAKE_C_IDENTIFIER "${what}" id)
  set(in "${wwork}/${id}-in.wav")
  set(out "${wwork}/${id}-out.wav")
  host_expect(WHAT "${what}: tone" EXIT 0 ARGS tone "${in}" --format ${format} --rate ${rate} --seconds 0.5)
  host_expect(WHAT "${what}: process" EXIT 0 STDOUT_MATCH "processed [0-9]+ frames x 2 channels"
              ARGS process "${WPLUGIN}" "${in}" "${out}" ${options})
  host_expect(WHAT "${what}: sample-exact" EXIT 0 STDOUT_MATCH "identical"
              ARGS compare "${in}" "${out}" --gain ${gain})
endforeach()

# A gain a hair off the real one: an exact comparison finds it, a tolerance wider
# than the error accepts it, a narrower one does not.
set(last "${wwork}/accumulating-in.wav")
set(lastOut "${wwork}/accumulating-out.wav")
host_expect(WHAT "a gain off by 1e-6 is a difference" EXIT 1 STDOUT_MATCH "differ"
            ARGS compare "${last}" "${lastOut}" --gain 2.000001)
host_expect(WHAT "within a tolerance above the error" EXIT 0 STDOUT_MATCH "within 1e-05"
            ARGS compare "${last}" "${lastOut}" --gain 2.000001 --tolerance 1e-5)
host_expect(WHAT "not within one below it" EXIT 1 STDOUT_MATCH "differ"
            ARGS compare "${last}" "${lastOut}" --gain 2.000001 --tolerance 1e-9)
# From a frame on in both files, and not from beyond their end.
host_expect(WHAT "from a frame on" EXIT 0 STDOUT_MATCH "11050 frames x 2 channels identical"
            ARGS compare "${last}" "${lastOut}" --gain 2 --from 11000)
host_expect(WHAT "not from beyond the end" EXIT 1 STDOUT_MATCH "too short to start"
            ARGS compare "${last}" "${lastOut}" --gain 2 --from 99999)

# State through chunks: program 3 with Tune at the top, saved as a bank and as a
# program, restored by a second run, saved again byte for byte the same.
host_expect(WHAT "chunk source tone" EXIT 0 ARGS tone "${wwork}/c.wav" --seconds 0.2)
foreach(kind bank program)
  set(flag "")
  if(kind STREQUAL "program")
    set(flag --program-chunk)
  endif()
  host_expect(WHAT "${kind} chunk saved" EXIT 0 STDOUT_MATCH "parameter 0 = 1 \\(display \"${CHUNK_DISPLAY}"
              ARGS process "${WPLUGIN}" "${wwork}/c.wav" "${wwork}/c1.wav" --program 3 --param 0=1
                   --chunk-out "${wwork}/${kind}1.bin" ${flag})
  host_expect(WHAT "${kind} chunk restored" EXIT 0 STDOUT_MATCH "restored a ${kind} chunk"
              ARGS process "${WPLUGIN}" "${wwork}/c.wav" "${wwork}/c2.wav" --program 3
                   --chunk-in "${wwork}/${kind}1.bin" --chunk-out "${wwork}/${kind}2.bin" ${flag})
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK}/${kind}1.bin" "${WORK}/${kind}2.bin"
                  RESULT_VARIABLE same)
  if(NOT same EQUAL 0)
    message(FATAL_ERROR "the ${kind} chunk changed across a save/restore/save")
  endif()
  message(STATUS "ok: ${kind} chunk identical after restore")
endforeach()
