# cmake -DZEFFOLO=... -DSCRIPT=... -DASSETS=... -DOUT=... -P check_own_folders.cmake
# A headless run never touches the player's settings or the folder it is
# started in: without --data it keeps its settings in a fresh folder of its
# own and says where, and without --shots its screenshots go to a folder of
# their own, not ./shots.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT}/home ${OUT}/tmp ${OUT}/work)
set(ENV{HOME} ${OUT}/home)
set(ENV{XDG_DATA_HOME} "")
set(ENV{TMPDIR} ${OUT}/tmp)
set(player ${OUT}/home/.local/share/zeffolo)

foreach(run 1 2)
  execute_process(COMMAND ${ZEFFOLO} --headless --seed 7 --script ${SCRIPT} --assets ${ASSETS}
                          --grown-up-gate off --calm on
                  WORKING_DIRECTORY ${OUT}/work RESULT_VARIABLE rc ERROR_VARIABLE err TIMEOUT 60)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "run ${run} exited with ${rc}:\n${err}")
  endif()
  if(EXISTS ${player})
    message(FATAL_ERROR "a headless run without --data wrote the player's folder ${player}")
  endif()
  if(EXISTS ${OUT}/work/shots)
    message(FATAL_ERROR "a headless run without --shots wrote ${OUT}/work/shots")
  endif()
  string(REGEX MATCH "keeps its settings in ([^ \n]+)" said "${err}")
  set(data ${CMAKE_MATCH_1})
  if(NOT said OR NOT EXISTS ${data}/settings.json)
    message(FATAL_ERROR "run ${run} does not say where its settings went, or they are not there:\n${err}")
  endif()
  string(FIND "${data}" "${OUT}/tmp/" at)
  if(NOT at EQUAL 0)
    message(FATAL_ERROR "the run's settings ${data} are not in a folder of its own")
  endif()
  file(READ ${data}/settings.json stored)
  string(JSON calm ERROR_VARIABLE bad GET "${stored}" values CalmMode value)
  if(bad OR NOT calm STREQUAL "ON")
    message(FATAL_ERROR "the run's own settings lack what it stored (${calm}${bad})")
  endif()
  string(REGEX MATCH "screenshots go to ([^ \n]+)" said "${err}")
  if(NOT said OR NOT EXISTS ${CMAKE_MATCH_1}/start.png OR NOT EXISTS ${CMAKE_MATCH_1}/end.png)
    message(FATAL_ERROR "run ${run} does not say where its screenshots went:\n${err}")
  endif()
  list(APPEND folders ${data})
endforeach()
list(GET folders 0 first)
list(GET folders 1 second)
if(first STREQUAL second)
  message(FATAL_ERROR "two runs shared the settings folder ${first}")
endif()

# With --data but no --shots, the screenshots still get a folder of their own.
execute_process(COMMAND ${ZEFFOLO} --headless --seed 7 --script ${SCRIPT} --assets ${ASSETS}
                        --data ${OUT}/given
                WORKING_DIRECTORY ${OUT}/work RESULT_VARIABLE rc ERROR_VARIABLE err TIMEOUT 60)
string(REGEX MATCH "screenshots go to ([^ \n]+)" said "${err}")
if(NOT rc EQUAL 0 OR NOT said OR NOT EXISTS ${CMAKE_MATCH_1}/end.png OR EXISTS ${OUT}/work/shots)
  message(FATAL_ERROR "with --data alone the screenshots did not get a folder of their own (${rc}):\n${err}")
endif()
