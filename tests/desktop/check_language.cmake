# cmake -DZEFFOLO=... -DSCRIPT=... -DASSETS=... -DOUT=... -P check_language.cmake
# Runs the language script through the headless host (the same input path as
# the window) and checks that the list was drawn and that the click stored
# the fifth row for the next launch.
include(${CMAKE_CURRENT_LIST_DIR}/headless_run.cmake)
run_headless(SECONDS 17 TIMEOUT 100)

expect_shots(MIN_BYTES 10000 NAMES top.png middle.png end.png chosen.png)

file(READ ${OUT}/data/settings.json stored)
string(JSON chosen ERROR_VARIABLE bad GET "${stored}" values MyMultiLanguageID value)
if(bad OR NOT chosen EQUAL 4)
  message(FATAL_ERROR "the click did not store row 4 (${chosen}${bad}):\n${stored}")
endif()
string(JSON own ERROR_VARIABLE bad GET "${stored}" values IsLocalAppLanguage value)
if(bad OR NOT own STREQUAL "ON")
  message(FATAL_ERROR "IsLocalAppLanguage is not stored as true (${own}${bad})")
endif()
