# A parent's own voice end to end on the desktop, headless, with SDL's disk
# driver as the microphone: "3" is recorded from a prepared file and kept,
# the number game says the parent's 3 and the game's own 4; then a missing
# microphone and a refused one each say why and lose nothing.
find_program(ZEFFOLO_FFMPEG ffmpeg)
if(ZEFFOLO_FFMPEG AND TARGET zeffolo)
  add_test(NAME desktop_my_voice
           COMMAND ${CMAKE_COMMAND}
                   -DZEFFOLO=$<TARGET_FILE:zeffolo>
                   -DFFMPEG=${ZEFFOLO_FFMPEG}
                   -DHERE=${CMAKE_CURRENT_LIST_DIR}
                   -DASSETS=${PROJECT_SOURCE_DIR}/assets
                   -DOUT=${CMAKE_CURRENT_BINARY_DIR}/desktop_my_voice
                   -P ${CMAKE_CURRENT_LIST_DIR}/check_my_voice.cmake)
  set_tests_properties(desktop_my_voice PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;DISPLAY="
                                                   TIMEOUT 240)
endif()
