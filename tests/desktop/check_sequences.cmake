# cmake -DZEFFOLO=... -DSCRIPT=... -DASSETS=... -DOUT=... -P check_sequences.cmake
# Runs the whole path of assets/sequences.script and checks, from the events
# file, that it went through every screen in order: both sequence games won
# and replayed (a replay button exists only once a game is complete), free
# play, and back to the title; and that the screenshots were drawn.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
execute_process(
  COMMAND ${ZEFFOLO} --headless --seed 7 --script ${SCRIPT}
          --shots ${OUT}/shots --events ${OUT}/events.jsonl --assets ${ASSETS} --data ${OUT}/data
  RESULT_VARIABLE rc
  ERROR_VARIABLE err
  TIMEOUT 200)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "zeffolo --headless exited with ${rc}:\n${err}")
endif()

foreach(game numbers alphabet)
  foreach(what hint start strip complete burst count buttons again)
    set(path ${OUT}/shots/${game}_${what}.png)
    if(NOT EXISTS ${path})
      message(FATAL_ERROR "no screenshot ${path}")
    endif()
    file(SIZE ${path} size)
    if(size LESS 10000)
      message(FATAL_ERROR "${path} is only ${size} bytes: an empty picture?")
    endif()
  endforeach()
endforeach()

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
