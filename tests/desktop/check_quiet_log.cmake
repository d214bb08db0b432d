# cmake -DZEFFOLO=... -DSCRIPT=... -DASSETS=... -DOUT=... -P check_quiet_log.cmake
# A normal game's stderr carries what a parent may read and nothing of the
# game's own chatter; --verbose shows that chatter too, in its own words.
file(REMOVE_RECURSE ${OUT})
foreach(mode quiet verbose)
  set(extra)
  if(mode STREQUAL "verbose")
    set(extra --verbose)
  endif()
  execute_process(COMMAND ${ZEFFOLO} --headless --seed 7 --script ${SCRIPT} --seconds 24 ${extra}
                          --assets ${ASSETS} --data ${OUT}/${mode}/data --shots ${OUT}/${mode}/shots
                  RESULT_VARIABLE rc ERROR_VARIABLE err_${mode} TIMEOUT 60)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the ${mode} run exited with ${rc}:\n${err_${mode}}")
  endif()
endforeach()
# The path goes into free play and pops: each of these is said on the way.
foreach(line "Level = 1" "Starrt gameeeeeeeeeee" "Rand_Texture_Change => " "No Java side here")
  string(FIND "${err_quiet}" "${line}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "a normal run's log carries \"${line}\":\n${err_quiet}")
  endif()
  string(FIND "${err_verbose}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "--verbose does not show \"${line}\":\n${err_verbose}")
  endif()
endforeach()
