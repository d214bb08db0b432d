# cmake -DZEFFOLO=... -DSCRIPT=... -DASSETS=... -DOUT=... -P check_settings_run.cmake
# Plays the settings script headless and checks, in the event record, that a
# parent's settings and a child's panel taps did what the screenshots show:
# the popup over free play, Fast and Big stored on OK, a fresh free play
# without transition, the music muted, a picture saved and handed to the
# share sheet, next and previous through the number and alphabet games with
# their settings restarting each, and home to the level screen.
include(${CMAKE_CURRENT_LIST_DIR}/../../desktop/headless_run.cmake)
run_headless(SECONDS 60 TIMEOUT 200 ARGS --grown-up-gate off)
expect_shots(PNG MIN_BYTES 10000
             NAMES st_popup_open.png st_popup_fast_big.png st_free_play_fast_big.png
                   st_panel_open.png st_panel_shared.png st_numbers.png st_numbers_popup.png
                   st_alphabet.png st_alphabet_popup.png st_free_play_again.png
                   st_home_level.png)
if(NOT EXISTS ${OUT}/data/Image_Save.png)
  message(FATAL_ERROR "share saved no picture in ${OUT}/data")
endif()

file(READ ${OUT}/events.jsonl events)
# In this order, each after the one before.
set(expected
    "\"change\":\"push\",\"name\":\"SettingScreen\""
    "\"key\":\"Speed\",\"type\":\"int\",\"value\":2"
    "\"key\":\"Size1\",\"type\":\"int\",\"value\":2"
    "\"change\":\"replace\",\"name\":\"Normal_View\",\"transition\":false"
    "\"kind\":\"volume\",\"value\":0.0,\"what\":\"music\""
    "\"method\":\"SaveImageAndroidJNI\""
    "\"change\":\"replace\",\"name\":\"NumberView\",\"transition\":true"
    "\"change\":\"push\",\"name\":\"SettingScreen\""
    "\"change\":\"replace\",\"name\":\"NumberView\",\"transition\":false"
    "\"change\":\"replace\",\"name\":\"AtoZView\",\"transition\":true"
    "\"change\":\"push\",\"name\":\"SettingScreen\""
    "\"change\":\"replace\",\"name\":\"AtoZView\",\"transition\":false"
    "\"change\":\"replace\",\"name\":\"NumberView\",\"transition\":true"
    "\"change\":\"replace\",\"name\":\"Normal_View\",\"transition\":true"
    "\"change\":\"replace\",\"name\":\"Level_Screen\",\"transition\":true")
set(rest "${events}")
foreach(want IN LISTS expected)
  string(FIND "${rest}" "${want}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the event record lacks (or has out of order) ${want}")
  endif()
  string(SUBSTRING "${rest}" ${at} -1 rest)
endforeach()
