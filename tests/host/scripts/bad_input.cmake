# Inputs a person gets wrong: each gives one clear line on stderr and exit status 2.
include("${CMAKE_CURRENT_LIST_DIR}/common.cmake")

winpath(wwork "${WORK}")
file(WRITE "${WORK}/not-a-wav.wav" "RIFF but not really")
file(WRITE "${WORK}/not-a-dll.dll" "MZ nothing else")
host_expect(WHAT "mono tone written" EXIT 0 ARGS tone "${wwork}/mono.wav" --channels 1 --seconds 0.1)
host_expect(WHAT "stereo tone written" EXIT 0 ARGS tone "${wwork}/stereo.wav" --seconds 0.1)

# what | stderr | arguments ('^'-separated, after the command)
set(cases
  "missing plug-in|no such file|info^${wwork}/missing.dll"
  "file that is no library|cannot be loaded as a library|info^${wwork}/not-a-dll.dll"
  "library that is no VST plug-in|not a VST 2.4 plug-in|info^C:/windows/system32/version.dll"
  "unreadable WAV|not a RIFF/WAVE file|process^${WPLUGIN}^${wwork}/not-a-wav.wav^${wwork}/out.wav"
  "missing WAV|cannot open|process^${WPLUGIN}^${wwork}/none.wav^${wwork}/out.wav"
  "wrong channel count|has 1 channels. the plug-in takes 2|process^${WPLUGIN}^${wwork}/mono.wav^${wwork}/out.wav"
  "program out of range|outside 0..1|process^${WPLUGIN}^${wwork}/stereo.wav^${wwork}/out.wav^--program^7"
  "bad block size|--block needs|process^${WPLUGIN}^${wwork}/stereo.wav^${wwork}/out.wav^--block^0"
  "unknown command|unknown command|frobnicate"
  "host answering 0 to the version request|returned no effect|--host-version^0^info^${WPLUGIN}")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 what)
  list(GET fields 1 pattern)
  list(GET fields 2 arguments)
  string(REPLACE "^" ";" arguments "${arguments}")
  host_expect(WHAT "${what}" EXIT 2 STDERR_MATCH "${pattern}" ARGS ${arguments})
endforeach()
