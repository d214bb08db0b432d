# Runs `zeffolo --headless` on a short script and checks that it wrote its
# screenshots and one JSON line per event.
add_test(NAME desktop_headless_run
         COMMAND ${CMAKE_COMMAND}
                 -DZEFFOLO=$<TARGET_FILE:zeffolo>
                 -DSCRIPT=${CMAKE_CURRENT_LIST_DIR}/headless.script
                 -DASSETS=${PROJECT_SOURCE_DIR}/assets
                 -DOUT=${CMAKE_CURRENT_BINARY_DIR}/desktop_headless
                 -P ${CMAKE_CURRENT_LIST_DIR}/check_headless.cmake)
set_tests_properties(desktop_headless_run PROPERTIES
                     ENVIRONMENT "SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=dummy;DISPLAY="
                     TIMEOUT 120)

# A script whose shot would be written outside the shots folder is refused
# before anything runs.
add_test(NAME desktop_headless_refuses_escaping_shot
         COMMAND $<TARGET_FILE:zeffolo> --headless --script ${CMAKE_CURRENT_LIST_DIR}/escaping_shot.script
                 --shots ${CMAKE_CURRENT_BINARY_DIR}/desktop_refused/shots --assets ${PROJECT_SOURCE_DIR}/assets
                 --data ${CMAKE_CURRENT_BINARY_DIR}/desktop_refused/data)
set_tests_properties(desktop_headless_refuses_escaping_shot PROPERTIES
                     ENVIRONMENT "SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=dummy;DISPLAY="
                     WILL_FAIL TRUE TIMEOUT 60)

# A run that would never end is refused like a script time past a day.
foreach(seconds inf 1e20 nan)
  add_test(NAME desktop_headless_refuses_seconds_${seconds}
           COMMAND $<TARGET_FILE:zeffolo> --headless --seconds ${seconds}
                   --shots ${CMAKE_CURRENT_BINARY_DIR}/desktop_refused/shots --assets ${PROJECT_SOURCE_DIR}/assets
                   --data ${CMAKE_CURRENT_BINARY_DIR}/desktop_refused/data)
  set_tests_properties(desktop_headless_refuses_seconds_${seconds} PROPERTIES
                       ENVIRONMENT "SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=dummy;DISPLAY="
                       WILL_FAIL TRUE TIMEOUT 60)
endforeach()

# --bench reports frame times and screen builds as JSON lines at exit.
add_test(NAME desktop_headless_bench_report
         COMMAND $<TARGET_FILE:zeffolo> --headless --seed 7 --script ${PROJECT_SOURCE_DIR}/assets/demo.script
                 --bench 2 --shots ${CMAKE_CURRENT_BINARY_DIR}/desktop_bench/shots
                 --assets ${PROJECT_SOURCE_DIR}/assets --data ${CMAKE_CURRENT_BINARY_DIR}/desktop_bench/data)
set_tests_properties(desktop_headless_bench_report PROPERTIES
                     ENVIRONMENT "SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=dummy;DISPLAY="
                     PASS_REGULAR_EXPRESSION "\\{\"bench\":\"frame\",\"part\":\"update\",\"frames\":[0-9]+.*\\{\"bench\":\"build\",\"screen\":\"Main_Screen\""
                     TIMEOUT 120)

# The demo of the README's play command: a new player's whole path, splash to
# title to mode choice to free play and back, in the order the events say.
add_test(NAME desktop_demo_path
         COMMAND ${CMAKE_COMMAND}
                 -DZEFFOLO=$<TARGET_FILE:zeffolo>
                 -DSCRIPT=${PROJECT_SOURCE_DIR}/assets/demo.script
                 -DASSETS=${PROJECT_SOURCE_DIR}/assets
                 -DOUT=${CMAKE_CURRENT_BINARY_DIR}/desktop_demo
                 -P ${CMAKE_CURRENT_LIST_DIR}/check_demo.cmake)
set_tests_properties(desktop_demo_path PROPERTIES
                     ENVIRONMENT "SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=dummy;DISPLAY="
                     TIMEOUT 120)

# Determinism: a whole scripted path through free play, popping for twenty
# seconds, must give exactly the stored event record.
add_test(NAME desktop_golden_free_play
         COMMAND ${CMAKE_COMMAND}
                 -DZEFFOLO=$<TARGET_FILE:zeffolo>
                 -DSCRIPT=${PROJECT_SOURCE_DIR}/tests/game/play/freeplay.script
                 -DASSETS=${PROJECT_SOURCE_DIR}/assets
                 -DOUT=${CMAKE_CURRENT_BINARY_DIR}/desktop_golden
                 -DGOLDEN=${CMAKE_CURRENT_LIST_DIR}/golden/free_play_events.jsonl
                 -P ${CMAKE_CURRENT_LIST_DIR}/check_golden.cmake)
set_tests_properties(desktop_golden_free_play PROPERTIES
                     ENVIRONMENT "SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=dummy;DISPLAY="
                     TIMEOUT 240)

# The window host's event translation, tested without a window.
add_executable(test_desktop_window_input ${CMAKE_CURRENT_LIST_DIR}/window_input_test.cpp
                                         ${PROJECT_SOURCE_DIR}/desktop/window_input.cpp)
target_link_libraries(test_desktop_window_input PRIVATE test_support PkgConfig::SDL2)
set_target_warnings(test_desktop_window_input)
gtest_discover_tests(test_desktop_window_input WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
                     PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=dummy"
                     DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)

# The headless host's script reader.
add_executable(test_desktop_script ${CMAKE_CURRENT_LIST_DIR}/script_test.cpp
                                   ${PROJECT_SOURCE_DIR}/desktop/script.cpp)
target_link_libraries(test_desktop_script PRIVATE test_support)
set_target_warnings(test_desktop_script)
gtest_discover_tests(test_desktop_script WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
                     DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)

# The way out of the desktop game, driven by a script like any screen.
add_test(NAME desktop_leave
         COMMAND ${CMAKE_COMMAND}
                 -DZEFFOLO=$<TARGET_FILE:zeffolo>
                 -DSCRIPT=${CMAKE_CURRENT_LIST_DIR}/leave.script
                 -DASSETS=${PROJECT_SOURCE_DIR}/assets
                 -DOUT=${CMAKE_CURRENT_BINARY_DIR}/desktop_leave
                 -P ${CMAKE_CURRENT_LIST_DIR}/check_leave.cmake)
set_tests_properties(desktop_leave PROPERTIES
                     ENVIRONMENT "SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=dummy;DISPLAY="
                     TIMEOUT 120)

# The command line: --help and an unknown flag.
add_test(NAME desktop_command_line
         COMMAND ${CMAKE_COMMAND} -DZEFFOLO=$<TARGET_FILE:zeffolo>
                 -P ${CMAKE_CURRENT_LIST_DIR}/check_cli.cmake)
set_tests_properties(desktop_command_line PROPERTIES TIMEOUT 60)

# The README's play command without a display, on the game built here.
add_test(NAME desktop_play_command
         COMMAND ${CMAKE_COMMAND}
                 -DZEFFOLO=$<TARGET_FILE:zeffolo>
                 -DPLAY=${PROJECT_SOURCE_DIR}/scripts/play.sh
                 -DOUT=${CMAKE_CURRENT_BINARY_DIR}/desktop_play
                 -P ${CMAKE_CURRENT_LIST_DIR}/check_play.cmake)
set_tests_properties(desktop_play_command PROPERTIES
                     ENVIRONMENT "SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=dummy"
                     TIMEOUT 300)

# The whole path through every mode: both sequence games won, counted and
# replayed, free play, and home again.
add_test(NAME desktop_sequences_path
         COMMAND ${CMAKE_COMMAND}
                 -DZEFFOLO=$<TARGET_FILE:zeffolo>
                 -DSCRIPT=${PROJECT_SOURCE_DIR}/assets/sequences.script
                 -DASSETS=${PROJECT_SOURCE_DIR}/assets
                 -DOUT=${CMAKE_CURRENT_BINARY_DIR}/desktop_sequences
                 -P ${CMAKE_CURRENT_LIST_DIR}/check_sequences.cmake)
set_tests_properties(desktop_sequences_path PROPERTIES
                     ENVIRONMENT "SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=dummy;DISPLAY="
                     TIMEOUT 240)

# The settings popup and the in-game panel, played headless with screenshots.
add_test(NAME desktop_settings_run
         COMMAND ${CMAKE_COMMAND}
                 -DZEFFOLO=$<TARGET_FILE:zeffolo>
                 -DSCRIPT=${PROJECT_SOURCE_DIR}/tests/game/settings/settings.script
                 -DASSETS=${PROJECT_SOURCE_DIR}/assets
                 -DOUT=${CMAKE_CURRENT_BINARY_DIR}/desktop_settings
                 -P ${PROJECT_SOURCE_DIR}/tests/game/settings/check_settings_run.cmake)
set_tests_properties(desktop_settings_run PROPERTIES
                     ENVIRONMENT "SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=dummy;DISPLAY="
                     TIMEOUT 240)

# A parent's way to the language list on the desktop: L, the wheel, a drag
# and a click, through the host's own input path; the choice is stored.
add_test(NAME desktop_language_list
         COMMAND ${CMAKE_COMMAND}
                 -DZEFFOLO=$<TARGET_FILE:zeffolo>
                 -DSCRIPT=${CMAKE_CURRENT_LIST_DIR}/language.script
                 -DASSETS=${PROJECT_SOURCE_DIR}/assets
                 -DOUT=${CMAKE_CURRENT_BINARY_DIR}/desktop_language
                 -P ${CMAKE_CURRENT_LIST_DIR}/check_language.cmake)
set_tests_properties(desktop_language_list PROPERTIES
                     ENVIRONMENT "SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=dummy;DISPLAY="
                     TIMEOUT 120)

# The grown-up gate on the title screen: a child's taps and Back presses,
# with the ring half-filled in a screenshot.
add_test(NAME desktop_gate_run
         COMMAND ${CMAKE_COMMAND}
                 -DZEFFOLO=$<TARGET_FILE:zeffolo>
                 -DSCRIPT=${PROJECT_SOURCE_DIR}/tests/game/overlays/gate.script
                 -DASSETS=${PROJECT_SOURCE_DIR}/assets
                 -DOUT=${CMAKE_CURRENT_BINARY_DIR}/desktop_gate
                 -P ${PROJECT_SOURCE_DIR}/tests/game/overlays/check_gate_run.cmake)
set_tests_properties(desktop_gate_run PROPERTIES
                     ENVIRONMENT "SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=dummy;DISPLAY="
                     TIMEOUT 240)
