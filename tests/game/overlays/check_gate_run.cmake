# cmake -DZEFFOLO=... -DSCRIPT=... -DASSETS=... -DOUT=... -P check_gate_run.cmake
# Plays the gate script headless with the gate on (the desktop's default):
# the child's part never offers the exit and the title screen stays.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
execute_process(
  COMMAND ${ZEFFOLO} --headless --seed 7 --script ${SCRIPT} --seconds 23
          --shots ${OUT}/shots --events ${OUT}/events.jsonl --assets ${ASSETS} --data ${OUT}/data
  RESULT_VARIABLE rc
  ERROR_VARIABLE err
  TIMEOUT 200)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "zeffolo --headless exited with ${rc}:\n${err}")
endif()
foreach(shot gate_shown.png gate_half.png gate_child_end.png)
  if(NOT EXISTS ${OUT}/shots/${shot})
    message(FATAL_ERROR "no screenshot ${OUT}/shots/${shot}")
  endif()
endforeach()
file(READ ${OUT}/events.jsonl events)
if(events MATCHES "getInstance")
  message(FATAL_ERROR "a child's taps and Back presses reached the exit offer")
endif()
if(NOT events MATCHES "Grown-up gate: shown")
  message(FATAL_ERROR "Back on the title screen never showed the gate")
endif()
if(NOT events MATCHES "ASK A GROWN UP")
  message(FATAL_ERROR "a short press on the gate said nothing")
endif()
if(events MATCHES "Level_Screen")
  message(FATAL_ERROR "the child left the title screen")
endif()
