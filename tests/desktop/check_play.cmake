# cmake -DZEFFOLO=... -DPLAY=... -DOUT=... -P check_play.cmake
# The README's play command on a machine without a display, with the game
# already built: it passes the program's own message and exit code through,
# takes relative paths from where the user stands, and two demo runs give
# the same events.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT}/elsewhere)
set(ENV{ZEFFOLO_GAME} ${ZEFFOLO})
set(ENV{DISPLAY} "")
set(ENV{WAYLAND_DISPLAY} "")
set(ENV{ZEFFOLO_SHOTS} demo)  # relative: inside ${OUT}/elsewhere

execute_process(COMMAND bash ${PLAY} --no-such-flag WORKING_DIRECTORY ${OUT}/elsewhere
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT rc EQUAL 2)
  message(FATAL_ERROR "play.sh with a bad argument exited with ${rc}, not 2:\n${out}${err}")
endif()
string(FIND "${err}" "unknown argument \"--no-such-flag\"" at)
if(at EQUAL -1)
  message(FATAL_ERROR "play.sh hid the program's message:\n${err}")
endif()

execute_process(COMMAND bash ${PLAY} --help WORKING_DIRECTORY ${OUT}/elsewhere
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
string(FIND "${out}" "--fullscreen" at)
if(NOT rc EQUAL 0 OR at EQUAL -1)
  message(FATAL_ERROR "play.sh --help exited with ${rc}:\n${out}${err}")
endif()

foreach(run 1 2)
  execute_process(COMMAND bash ${PLAY} WORKING_DIRECTORY ${OUT}/elsewhere
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the demo (run ${run}) exited with ${rc}:\n${out}${err}")
  endif()
  set(events ${OUT}/elsewhere/demo/events.jsonl)
  if(NOT EXISTS ${events} OR NOT EXISTS ${OUT}/elsewhere/demo/main.png)
    message(FATAL_ERROR "the demo wrote nothing into ${OUT}/elsewhere/demo:\n${out}${err}")
  endif()
  file(READ ${events} events${run})
endforeach()
if(NOT events1 STREQUAL events2)
  file(WRITE ${OUT}/events1.jsonl "${events1}")
  file(WRITE ${OUT}/events2.jsonl "${events2}")
  message(FATAL_ERROR "two demo runs differ: diff ${OUT}/events1.jsonl ${OUT}/events2.jsonl")
endif()

# A folder in the demo's place that it did not make is left alone.
file(REMOVE_RECURSE ${OUT}/elsewhere/demo/data)
file(WRITE ${OUT}/elsewhere/demo/data/keep.txt "mine")
execute_process(COMMAND bash ${PLAY} WORKING_DIRECTORY ${OUT}/elsewhere
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
if(rc EQUAL 0 OR NOT EXISTS ${OUT}/elsewhere/demo/data/keep.txt)
  message(FATAL_ERROR "play.sh emptied a folder it did not make (exit ${rc}):\n${err}")
endif()
