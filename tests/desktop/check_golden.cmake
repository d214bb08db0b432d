# cmake -DZEFFOLO=... -DSCRIPT=... -DASSETS=... -DOUT=... -DGOLDEN=... [-DUPDATE=1] -P check_golden.cmake
# Plays a script on the fixed frame clock with a fixed seed and compares the
# whole event record (scenes, sounds, music, Java calls, store writes, log
# lines) with the stored one: the same input must always give the same game.
# After a change that means to alter what the game does, run the test with
# ZEFFOLO_UPDATE_GOLDEN=1 in the environment to store the new record, and
# read its diff before committing it.
include(${CMAKE_CURRENT_LIST_DIR}/headless_run.cmake)
run_headless(SECONDS 50 NO_SHOTS TIMEOUT 200)

# The data folder is the run's own; everything else must match exactly.
file(READ ${OUT}/events.jsonl got)
string(REPLACE "${OUT}/data" "<data>" got "${got}")

if(UPDATE OR "$ENV{ZEFFOLO_UPDATE_GOLDEN}")
  file(WRITE ${GOLDEN} "${got}")
  message(STATUS "stored ${GOLDEN}")
  return()
endif()

file(READ ${GOLDEN} want)
if(got STREQUAL want)
  return()
endif()
file(WRITE ${OUT}/events.normalised.jsonl "${got}")
message(FATAL_ERROR "the event record differs from the stored one; see\n"
                    "  diff ${GOLDEN} ${OUT}/events.normalised.jsonl\n"
                    "(ZEFFOLO_UPDATE_GOLDEN=1 stores the new record)")
