# cmake -DZEFFOLO=... -DSCRIPT=... -DASSETS=... -DOUT=... -P check_gate_run.cmake
# Plays the gate script headless with the gate on (the desktop's default):
# the child's part never offers the exit and the title screen stays.
include(${CMAKE_CURRENT_LIST_DIR}/../../desktop/headless_run.cmake)
run_headless(SECONDS 23 TIMEOUT 200)
expect_shots(PNG MIN_BYTES 10000 NAMES gate_shown.png gate_half.png gate_child_end.png)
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
