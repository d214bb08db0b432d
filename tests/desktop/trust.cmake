# What makes `zeffolo` a desktop program a parent can trust: no invisible
# window, a prompt end on a stop signal, flags that mean what they say, and
# headless runs that keep away from the player's own settings.

# No window without a display (exit 2 and why); SIGTERM ends a day-long run,
# headless and in a window under Xvfb, with the settings saved.
add_test(NAME desktop_stop_and_no_display
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/check_stop.sh $<TARGET_FILE:zeffolo>
                 ${PROJECT_SOURCE_DIR}/assets ${CMAKE_CURRENT_BINARY_DIR}/desktop_stop)
set_tests_properties(desktop_stop_and_no_display PROPERTIES TIMEOUT 180)
