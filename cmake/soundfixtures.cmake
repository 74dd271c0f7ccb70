# Sounds the sound tests and benchmarks decode, synthesised at build time (sox) and encoded to
# MP3 (lame): a 3 s tone, the same as OGG, and 60 s of music-like chords.
find_program(SOX_PROGRAM sox REQUIRED)
find_program(LAME_PROGRAM lame REQUIRED)
set(SOUND_FIXTURE_DIR ${CMAKE_BINARY_DIR}/fixtures/sound)
set(tone_wav ${SOUND_FIXTURE_DIR}/tone_3s.wav)
set(music_wav ${SOUND_FIXTURE_DIR}/music_60s.wav)
add_custom_command(OUTPUT ${SOUND_FIXTURE_DIR}/tone_3s.mp3 ${SOUND_FIXTURE_DIR}/tone_3s.ogg
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SOUND_FIXTURE_DIR}
  COMMAND ${SOX_PROGRAM} -n -r 44100 -c 2 -b 16 ${tone_wav} synth 3 sine 440 vol 0.5
  COMMAND ${LAME_PROGRAM} --quiet ${tone_wav} ${SOUND_FIXTURE_DIR}/tone_3s.mp3
  COMMAND ${SOX_PROGRAM} ${tone_wav} ${SOUND_FIXTURE_DIR}/tone_3s.ogg
  COMMENT "Synthesising the test tones" VERBATIM)
add_custom_command(OUTPUT ${SOUND_FIXTURE_DIR}/music_60s.mp3
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SOUND_FIXTURE_DIR}
  COMMAND ${SOX_PROGRAM} -n -r 44100 -c 2 -b 16 ${music_wav} synth 60 sine 262 sine 330 sine 392 tremolo 2 40 vol 0.3
  COMMAND ${LAME_PROGRAM} --quiet ${music_wav} ${SOUND_FIXTURE_DIR}/music_60s.mp3
  COMMENT "Synthesising the benchmark music" VERBATIM)
add_custom_target(sound_fixtures DEPENDS ${SOUND_FIXTURE_DIR}/tone_3s.mp3 ${SOUND_FIXTURE_DIR}/tone_3s.ogg
                                         ${SOUND_FIXTURE_DIR}/music_60s.mp3)
foreach(target test_runtime_sound test_lib_loading bench_sound)
  if(TARGET ${target})
    target_compile_definitions(${target} PRIVATE SOUND_FIXTURE_DIR="${SOUND_FIXTURE_DIR}")
    add_dependencies(${target} sound_fixtures)
  endif()
endforeach()
