# The tuner effect through its record, and orvane-host's WAV reader (portable code of
# a Windows-only tool, built here on its own).
orvane_fuzzer(tuner_dispatch_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/tuner_dispatch_fuzz.cpp
              DEPS orvane_tuner orvane_shell orvane_analysis orvane_params orvane_vst orvane_base)
orvane_fuzzer(wav_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/wav_fuzz.cpp ${CMAKE_SOURCE_DIR}/tools/orvane-host/Wav.cpp)
if(TARGET wav_fuzz)
  target_include_directories(wav_fuzz PRIVATE ${CMAKE_SOURCE_DIR}/tools/orvane-host)
endif()
