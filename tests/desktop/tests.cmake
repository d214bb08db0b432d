# A check script run as a test: it gets the game, a script, the assets and a
# fresh folder of its own below the build tree (OUT), and runs the game
# headless without sound or display. DEFINES are further -D settings.
function(add_headless_check name)
  cmake_parse_arguments(CHECK "" "SCRIPT;OUT;CHECK;TIMEOUT" "DEFINES" ${ARGN})
  add_test(NAME ${name}
           COMMAND ${CMAKE_COMMAND}
                   -DZEFFOLO=$<TARGET_FILE:zeffolo>
                   -DSCRIPT=${CHECK_SCRIPT}
                   -DASSETS=${PROJECT_SOURCE_DIR}/assets
                   -DOUT=${CMAKE_CURRENT_BINARY_DIR}/${CHECK_OUT}
                   ${CHECK_DEFINES}
                   -P ${CHECK_CHECK})
  set_tests_properties(${name} PROPERTIES
                       ENVIRONMENT "SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=dummy;DISPLAY="
                       TIMEOUT ${CHECK_TIMEOUT})
endfunction()

# Runs `zeffolo --headless` on a short script and checks that it wrote its
# screenshots and one JSON line per event.
add_headless_check(desktop_headless_run
                   SCRIPT ${CMAKE_CURRENT_LIST_DIR}/headless.script
                   OUT desktop_headless
                   CHECK ${CMAKE_CURRENT_LIST_DIR}/check_headless.cmake
                   TIMEOUT 120)

# A run of the game checked by what it prints and how it ends (see
# check_output.cmake): ARGS are its words, EXPECT a pattern; REFUSED for a
# run that must be refused with those words.
function(add_output_check name)
  cmake_parse_arguments(CHECK "REFUSED" "EXPECT;TIMEOUT" "ARGS" ${ARGN})
  list(JOIN CHECK_ARGS "|" args)
  set(refused OFF)
  if(CHECK_REFUSED)
    set(refused ON)
  endif()
  add_test(NAME ${name}
           COMMAND ${CMAKE_COMMAND} -DZEFFOLO=$<TARGET_FILE:zeffolo> "-DARGS=${args}"
                   "-DEXPECT=${CHECK_EXPECT}" -DREFUSED=${refused}
                   -P ${CMAKE_CURRENT_LIST_DIR}/check_output.cmake)
  set_tests_properties(${name} PROPERTIES
                       ENVIRONMENT "SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=dummy;DISPLAY="
                       TIMEOUT ${CHECK_TIMEOUT})
endfunction()

# A script whose shot would be written outside the shots folder is refused
# before anything runs.
add_output_check(desktop_headless_refuses_escaping_shot REFUSED TIMEOUT 60
                 EXPECT "line 2: a shot needs a plain file name"
                 ARGS --headless --script ${CMAKE_CURRENT_LIST_DIR}/escaping_shot.script
                      --shots ${CMAKE_CURRENT_BINARY_DIR}/desktop_refused/shots
                      --assets ${PROJECT_SOURCE_DIR}/assets
                      --data ${CMAKE_CURRENT_BINARY_DIR}/desktop_refused/data)

# A run that would never end is refused like a script time past a day.
foreach(seconds inf 1e20 nan)
  add_output_check(desktop_headless_refuses_seconds_${seconds} REFUSED TIMEOUT 60
                   EXPECT "bad value \"${seconds}\" for --seconds"
                   ARGS --headless --seconds ${seconds}
                        --shots ${CMAKE_CURRENT_BINARY_DIR}/desktop_refused/shots
                        --assets ${PROJECT_SOURCE_DIR}/assets
                        --data ${CMAKE_CURRENT_BINARY_DIR}/desktop_refused/data)
endforeach()

# --bench reports frame times and screen builds as JSON lines at exit.
add_output_check(desktop_headless_bench_report TIMEOUT 120
                 EXPECT "\\{\"bench\":\"frame\",\"part\":\"update\",\"frames\":[0-9]+.*\\{\"bench\":\"build\",\"screen\":\"Main_Screen\""
                 ARGS --headless --seed 7 --script ${PROJECT_SOURCE_DIR}/assets/demo.script
                      --bench 2 --shots ${CMAKE_CURRENT_BINARY_DIR}/desktop_bench/shots
                      --assets ${PROJECT_SOURCE_DIR}/assets
                      --data ${CMAKE_CURRENT_BINARY_DIR}/desktop_bench/data)
# ... and start-up: to the first splash frame, the game's own part, each device.
add_output_check(desktop_headless_bench_startup TIMEOUT 60
                 EXPECT "\\{\"bench\":\"startup\",\"first_frame_ms\":[0-9.]+,\"game_ms\":[-0-9.]+,\"devices_ms\":[0-9.]+.*\\{\"bench\":\"startup_device\",\"device\":\"renderer\".*\\{\"bench\":\"startup_step\",\"step\":\"launch\""
                 ARGS --headless --seed 7 --bench 0.1
                      --shots ${CMAKE_CURRENT_BINARY_DIR}/desktop_bench_startup/shots
                      --assets ${PROJECT_SOURCE_DIR}/assets
                      --data ${CMAKE_CURRENT_BINARY_DIR}/desktop_bench_startup/data)

# The demo of the README's play command: a new player's whole path, splash to
# title to mode choice to free play and back, in the order the events say.
add_headless_check(desktop_demo_path
                   SCRIPT ${PROJECT_SOURCE_DIR}/assets/demo.script
                   OUT desktop_demo
                   CHECK ${CMAKE_CURRENT_LIST_DIR}/check_demo.cmake
                   TIMEOUT 120)

# Determinism: a whole scripted path through free play, popping for twenty
# seconds, must give exactly the stored event record.
add_headless_check(desktop_golden_free_play
                   SCRIPT ${PROJECT_SOURCE_DIR}/tests/game/play/freeplay.script
                   OUT desktop_golden
                   DEFINES -DGOLDEN=${CMAKE_CURRENT_LIST_DIR}/golden/free_play_events.jsonl
                   CHECK ${CMAKE_CURRENT_LIST_DIR}/check_golden.cmake
                   TIMEOUT 240)

# The window host's event translation and script, tested without a window.
add_executable(test_desktop_window_input ${CMAKE_CURRENT_LIST_DIR}/window_input_test.cpp
                                         ${PROJECT_SOURCE_DIR}/desktop/window_input.cpp
                                         ${PROJECT_SOURCE_DIR}/desktop/script_input.cpp
                                         ${PROJECT_SOURCE_DIR}/desktop/script.cpp)
target_link_libraries(test_desktop_window_input PRIVATE test_support PkgConfig::SDL2)
set_target_warnings(test_desktop_window_input)
zeffolo_discover_tests(test_desktop_window_input)

# The headless host's script reader.
add_executable(test_desktop_script ${CMAKE_CURRENT_LIST_DIR}/script_test.cpp
                                   ${PROJECT_SOURCE_DIR}/desktop/script.cpp)
target_link_libraries(test_desktop_script PRIVATE test_support)
set_target_warnings(test_desktop_script)
gtest_discover_tests(test_desktop_script WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
                     DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)

# The way out of the desktop game, driven by a script like any screen.
add_headless_check(desktop_leave
                   SCRIPT ${CMAKE_CURRENT_LIST_DIR}/leave.script
                   OUT desktop_leave
                   CHECK ${CMAKE_CURRENT_LIST_DIR}/check_leave.cmake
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
add_headless_check(desktop_sequences_path
                   SCRIPT ${PROJECT_SOURCE_DIR}/assets/sequences.script
                   OUT desktop_sequences
                   CHECK ${CMAKE_CURRENT_LIST_DIR}/check_sequences.cmake
                   TIMEOUT 240)

# The settings popup and the in-game panel, played headless with screenshots.
add_headless_check(desktop_settings_run
                   SCRIPT ${PROJECT_SOURCE_DIR}/tests/game/settings/settings.script
                   OUT desktop_settings
                   CHECK ${PROJECT_SOURCE_DIR}/tests/game/settings/check_settings_run.cmake
                   TIMEOUT 240)

# A parent's way to the language list on the desktop: L, the wheel, a drag
# and a click, through the host's own input path; the choice is stored.
add_headless_check(desktop_language_list
                   SCRIPT ${CMAKE_CURRENT_LIST_DIR}/language.script
                   OUT desktop_language
                   CHECK ${CMAKE_CURRENT_LIST_DIR}/check_language.cmake
                   TIMEOUT 120)

# Colour-blind-safe balloons in free play, and the gate in front of share;
# the same run with the setting off and calm mode on.
add_headless_check(desktop_colour_blind_run
                   SCRIPT ${PROJECT_SOURCE_DIR}/tests/game/play/colour_blind.script
                   OUT desktop_colour_blind
                   CHECK ${PROJECT_SOURCE_DIR}/tests/game/play/check_colour_blind_run.cmake
                   TIMEOUT 240)

# The grown-up gate on the title screen: a child's taps and Back presses,
# with the ring half-filled in a screenshot.
add_headless_check(desktop_gate_run
                   SCRIPT ${PROJECT_SOURCE_DIR}/tests/game/overlays/gate.script
                   OUT desktop_gate
                   CHECK ${PROJECT_SOURCE_DIR}/tests/game/overlays/check_gate_run.cmake
                   TIMEOUT 240)

# The storm, short: five minutes of the walk over every screen mixed with
# random taps, drags, Back, wheel turns and keys must run its whole time and
# exit 0 (under the asan preset: with no sanitizer report). The two-hour storm
# is scripts/storm.sh with no arguments (README).
add_test(NAME desktop_storm_short COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/storm.sh 300 7)
set_tests_properties(desktop_storm_short PROPERTIES
                     ENVIRONMENT "ZEFFOLO=$<TARGET_FILE:zeffolo>;SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=dummy;DISPLAY="
                     TIMEOUT 600)

# Memory over hours, short: ten walks over every screen, and the resident
# memory may not grow past 10 % (the later walks' most against the first
# walk's, each screen against its own stays in the second walk), nor the
# process ever hold more than 110 MB, the picture cache full. A sanitizer
# build holds freed memory back on purpose, so there it says nothing.
if(NOT ZEFFOLO_SANITIZE)
  add_test(NAME desktop_memory_walk COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/memory-walk.sh 10)
  set_tests_properties(desktop_memory_walk PROPERTIES
                       ENVIRONMENT "ZEFFOLO=$<TARGET_FILE:zeffolo>;LIMIT=10;PEAK_MB=110;SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=dummy;DISPLAY="
                       TIMEOUT 600)
endif()

# A program a parent can trust: the keys, signals, flags and folders.
include(${CMAKE_CURRENT_LIST_DIR}/trust.cmake)
