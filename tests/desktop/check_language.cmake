# cmake -DZEFFOLO=... -DSCRIPT=... -DASSETS=... -DOUT=... -P check_language.cmake
# Runs the language script through the headless host (the same input path as
# the window) and checks that the list was drawn and that the click stored
# the fifth row for the next launch.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
execute_process(
  COMMAND ${ZEFFOLO} --headless --seed 7 --script ${SCRIPT} --seconds 15
          --shots ${OUT}/shots --events ${OUT}/events.jsonl --assets ${ASSETS} --data ${OUT}/data
  RESULT_VARIABLE rc
  ERROR_VARIABLE err
  TIMEOUT 100)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "zeffolo --headless exited with ${rc}:\n${err}")
endif()

foreach(shot top.png middle.png end.png chosen.png)
  set(path ${OUT}/shots/${shot})
  if(NOT EXISTS ${path})
    message(FATAL_ERROR "no screenshot ${path}")
  endif()
  file(SIZE ${path} size)
  if(size LESS 10000)
    message(FATAL_ERROR "${path} is only ${size} bytes: an empty picture?")
  endif()
endforeach()

file(READ ${OUT}/data/settings.json stored)
string(JSON chosen ERROR_VARIABLE bad GET "${stored}" values MyMultiLanguageID value)
if(bad OR NOT chosen EQUAL 4)
  message(FATAL_ERROR "the click did not store row 4 (${chosen}${bad}):\n${stored}")
endif()
string(JSON own ERROR_VARIABLE bad GET "${stored}" values IsLocalAppLanguage value)
if(bad OR NOT own STREQUAL "ON")
  message(FATAL_ERROR "IsLocalAppLanguage is not stored as true (${own}${bad})")
endif()
