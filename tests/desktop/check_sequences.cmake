# cmake -DZEFFOLO=... -DSCRIPT=... -DASSETS=... -DOUT=... -P check_sequences.cmake
# Runs the whole path of assets/sequences.script and checks, from the events
# file, that it went through every screen in order: both sequence games won
# and replayed (a replay button exists only once a game is complete), free
# play, and back to the title; and that the screenshots were drawn.
include(${CMAKE_CURRENT_LIST_DIR}/headless_run.cmake)
run_headless(TIMEOUT 200)

set(shots "")
foreach(game numbers alphabet)
  foreach(what hint start strip complete burst count buttons again)
    list(APPEND shots ${game}_${what}.png)
  endforeach()
endforeach()
expect_shots(MIN_BYTES 10000 NAMES ${shots})

file(STRINGS ${OUT}/events.jsonl lines REGEX "\"kind\":\"scene\"")
set(scenes "")
foreach(line IN LISTS lines)
  string(JSON name GET "${line}" name)
  if(name)
    list(APPEND scenes "${name}")
  endif()
endforeach()
set(expected Main_Screen Level_Screen NumberView NumberView Level_Screen AtoZView AtoZView
             Level_Screen Normal_View Level_Screen Main_Screen)
if(NOT scenes STREQUAL expected)
  message(FATAL_ERROR "scenes out of order (regenerate the script with "
                      "tests/desktop/make_sequences_script.py if the seeded run changed):\n"
                      "  got      ${scenes}\n  expected ${expected}")
endif()

# Each game was counted aloud to its last symbol.
foreach(voice numberSnd20.mp3 alphaSnd26.mp3)
  file(STRINGS ${OUT}/events.jsonl said REGEX "\"file\":\"${voice}\"")
  if(NOT said)
    message(FATAL_ERROR "${voice} was never said")
  endif()
endforeach()
