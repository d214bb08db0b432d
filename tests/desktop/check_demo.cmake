# cmake -DZEFFOLO=... -DSCRIPT=... -DASSETS=... -DOUT=... -P check_demo.cmake
# Runs the demo script as the README's play command does and checks, from the
# events file, that a new player's path went through the screens in order:
# splash, title, mode choice, free play, mode choice (Back), title (home).
# Its shots end with "Leave Zeffolo?", opened and closed again with Back.
include(${CMAKE_CURRENT_LIST_DIR}/headless_run.cmake)
run_headless(SECONDS 60 TIMEOUT 100)

expect_shots(MIN_BYTES 10000 NAMES splash.png main.png level.png freeplay.png level_again.png
                                   main_again.png leave.png main_stays.png)

# One "name/change/transition" entry per scene event, in order.
file(STRINGS ${OUT}/events.jsonl lines)
set(scenes "")
foreach(line IN LISTS lines)
  string(JSON kind ERROR_VARIABLE bad GET "${line}" kind)
  if(bad OR NOT kind STREQUAL "scene")
    continue()
  endif()
  string(JSON name GET "${line}" name)
  string(JSON change GET "${line}" change)
  string(JSON faded GET "${line}" transition)
  list(APPEND scenes "${name}/${change}/${faded}")
endforeach()

list(LENGTH scenes count)
if(NOT count EQUAL 6)
  message(FATAL_ERROR "expected 6 scene changes, got ${count}: ${scenes}")
endif()
# Free play is whatever the play scene calls itself, as long as it is not a menu.
list(GET scenes 3 freeplay)
if(freeplay MATCHES "^(Main_Screen|Level_Screen)/" OR NOT freeplay MATCHES "/replace/(ON|TRUE|true)$")
  message(FATAL_ERROR "the fourth scene is not free play through a fade: ${freeplay}")
endif()
list(REMOVE_AT scenes 3)
set(expected "/run/OFF" "Main_Screen/replace/OFF" "Level_Screen/replace/ON" "Level_Screen/replace/ON"
             "Main_Screen/replace/ON")
# string(JSON) gives booleans as ON/OFF.
if(NOT scenes STREQUAL expected)
  message(FATAL_ERROR "scenes out of order:\n  got      ${scenes}\n  expected ${expected}")
endif()
