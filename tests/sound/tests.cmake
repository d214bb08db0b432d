# The voices are made again from their sources and must come out byte for
# byte as shipped (a few of each kind: English, packs with letters, packs
# spoken from written-out words). Needs the generator's tools
# (scripts/install-deps.sh --sound-checks); without one the test is skipped,
# naming it.
find_program(ZEFFOLO_SYSTEM_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(ZEFFOLO_SYSTEM_PYTHON)
  add_test(NAME sound_voices_reproducible
           COMMAND ${ZEFFOLO_SYSTEM_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/voices_reproducible.py
                   ${PROJECT_SOURCE_DIR})
  set_tests_properties(sound_voices_reproducible PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
endif()

# The listen-check itself fails a voice out of range and a misheard one.
if(ZEFFOLO_SYSTEM_PYTHON)
  add_test(NAME sound_check_fails_out_of_range
           COMMAND ${ZEFFOLO_SYSTEM_PYTHON} ${PROJECT_SOURCE_DIR}/tools/sound/test_check.py)
  set_tests_properties(sound_check_fails_out_of_range PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
endif()

# Every shipped pack says what its table says, read back from the synthesizer.
if(ZEFFOLO_SYSTEM_PYTHON)
  add_test(NAME sound_reference_words
           COMMAND ${ZEFFOLO_SYSTEM_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/reference_words.py
                   ${PROJECT_SOURCE_DIR})
  set_tests_properties(sound_reference_words PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
endif()
