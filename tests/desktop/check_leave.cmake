# cmake -DZEFFOLO=... -DSCRIPT=... -DASSETS=... -DOUT=... -P check_leave.cmake
# Yes on "Leave Zeffolo?" ends the headless run at once with exit code 0 and
# the settings on disk; nothing is shot after it.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
execute_process(
  COMMAND ${ZEFFOLO} --headless --seed 7 --script ${SCRIPT} --seconds 30 --grown-up-gate off
          --shots ${OUT}/shots --events ${OUT}/events.jsonl --assets ${ASSETS} --data ${OUT}/data
  RESULT_VARIABLE rc
  ERROR_VARIABLE err
  TIMEOUT 100)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "zeffolo --headless exited with ${rc}:\n${err}")
endif()
foreach(shot leave.png closed.png)
  if(NOT EXISTS ${OUT}/shots/${shot})
    message(FATAL_ERROR "no screenshot ${OUT}/shots/${shot}")
  endif()
endforeach()
if(EXISTS ${OUT}/shots/after_yes.png)
  message(FATAL_ERROR "the run went on after Yes: ${OUT}/shots/after_yes.png exists")
endif()
if(NOT EXISTS ${OUT}/data/settings.json)
  message(FATAL_ERROR "no settings file in ${OUT}/data after Yes")
endif()

file(STRINGS ${OUT}/events.jsonl lines)
set(left OFF)
set(last 0)
foreach(line IN LISTS lines)
  string(JSON kind GET "${line}" kind)
  string(JSON last GET "${line}" t)
  if(kind STREQUAL "leave")
    set(left ON)
  endif()
endforeach()
if(NOT left)
  message(FATAL_ERROR "no \"leave\" event in ${OUT}/events.jsonl")
endif()
if(last GREATER 9)
  message(FATAL_ERROR "events go on until ${last} s, after Yes at 8.5 s")
endif()
