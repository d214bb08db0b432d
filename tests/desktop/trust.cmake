# What makes `zeffolo` a desktop program a parent can trust: no invisible
# window, a prompt end on a stop signal, flags that mean what they say, and
# headless runs that keep away from the player's own settings.

# No window without a display (exit 2 and why); SIGTERM ends a day-long run,
# headless and in a window under Xvfb, with the settings saved.
add_test(NAME desktop_stop_and_no_display
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/check_stop.sh $<TARGET_FILE:zeffolo>
                 ${PROJECT_SOURCE_DIR}/assets ${CMAKE_CURRENT_BINARY_DIR}/desktop_stop)
set_tests_properties(desktop_stop_and_no_display PROPERTIES TIMEOUT 180)

# Each bad value of a flag is refused with exit 2 and a line saying what the
# flag takes; the edges of what it takes are taken.
add_test(NAME desktop_flags_mean_what_they_say
         COMMAND ${CMAKE_COMMAND} -DZEFFOLO=$<TARGET_FILE:zeffolo>
                 -DASSETS=${PROJECT_SOURCE_DIR}/assets -DOUT=${CMAKE_CURRENT_BINARY_DIR}/desktop_flags
                 -P ${CMAKE_CURRENT_LIST_DIR}/check_flags.cmake)
set_tests_properties(desktop_flags_mean_what_they_say PROPERTIES TIMEOUT 240)

# A headless run without --data or --shots keeps away from the player's
# settings and from the folder it is started in.
add_test(NAME desktop_headless_own_folders
         COMMAND ${CMAKE_COMMAND} -DZEFFOLO=$<TARGET_FILE:zeffolo>
                 -DSCRIPT=${CMAKE_CURRENT_LIST_DIR}/headless.script
                 -DASSETS=${PROJECT_SOURCE_DIR}/assets -DOUT=${CMAKE_CURRENT_BINARY_DIR}/desktop_own_folders
                 -P ${CMAKE_CURRENT_LIST_DIR}/check_own_folders.cmake)
set_tests_properties(desktop_headless_own_folders PROPERTIES
                     ENVIRONMENT "SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=dummy;DISPLAY="
                     TIMEOUT 120)

# The install and the .deb, and the installed program played from elsewhere.
add_test(NAME desktop_install_and_package
         COMMAND ${CMAKE_COMMAND} -DBUILD=${PROJECT_BINARY_DIR} -DSOURCE=${PROJECT_SOURCE_DIR}
                 -DCPACK=${CMAKE_CPACK_COMMAND} -DOUT=${CMAKE_CURRENT_BINARY_DIR}/desktop_install
                 -P ${CMAKE_CURRENT_LIST_DIR}/check_install.cmake)
set_tests_properties(desktop_install_and_package PROPERTIES
                     ENVIRONMENT "SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=dummy;DISPLAY="
                     TIMEOUT 300)

# play.sh's first step installs only what dpkg says is missing, waiting for
# the apt lock; with everything there it needs neither root nor apt.
add_test(NAME desktop_install_deps_asks_dpkg_first
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/check_install_deps.sh
                 ${PROJECT_SOURCE_DIR}/scripts/install-deps.sh
                 ${CMAKE_CURRENT_BINARY_DIR}/desktop_install_deps)
set_tests_properties(desktop_install_deps_asks_dpkg_first PROPERTIES TIMEOUT 60)

# Window shots hold what the window shows, bars and all, in any shape of window.
add_executable(test_desktop_window_shot ${CMAKE_CURRENT_LIST_DIR}/window_shot_test.cpp)
target_link_libraries(test_desktop_window_shot PRIVATE test_support PkgConfig::SDL2)
set_target_warnings(test_desktop_window_shot)
# Under AddressSanitizer the video drivers' own allocations left at exit
# (mesa, librsvg, dbus: libraries SDL loads and unloads itself, whose frames
# no suppression can name) are not the game's: leak checks stay with the
# headless tests, which draw through the same renderer. (The discovered
# tests take one ENVIRONMENT entry only; the tests open no sound.)
gtest_discover_tests(test_desktop_window_shot WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
                     PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"
                     DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)

# --fullscreen without a window manager covers the screen for real.
add_test(NAME desktop_fullscreen_without_window_manager
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/check_fullscreen.sh $<TARGET_FILE:zeffolo>
                 ${PROJECT_SOURCE_DIR}/assets ${CMAKE_CURRENT_BINARY_DIR}/desktop_fullscreen)
set_tests_properties(desktop_fullscreen_without_window_manager PROPERTIES TIMEOUT 120)

# The game's own debug lines stay out of a normal run's log; --verbose shows them.
add_headless_check(desktop_quiet_log
                   SCRIPT ${PROJECT_SOURCE_DIR}/tests/game/play/freeplay.script
                   OUT desktop_quiet_log
                   CHECK ${CMAKE_CURRENT_LIST_DIR}/check_quiet_log.cmake
                   TIMEOUT 120)
