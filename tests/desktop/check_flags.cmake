# cmake -DZEFFOLO=... -DASSETS=... -DOUT=... -P check_flags.cmake
# Flags mean what they say: each value the program cannot take as written is
# refused before anything runs, with exit 2 and a line that names the flag
# and what it takes; nothing is read as something near it ("12x" as 12,
# "0x10" as 0, "7.9" as 7).
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT}/no_game)
file(WRITE ${OUT}/a_file "not a folder")
set(ENV{SDL_AUDIODRIVER} dummy)
set(ENV{SDL_VIDEODRIVER} dummy)
set(ENV{TMPDIR} ${OUT})

# arguments (split at ~) | what the refusal says
set(cases
  "--headless~--seed~12x|bad value \"12x\" for --seed: it takes a whole number from 0 to 4294967295"
  "--headless~--seed~0x10|bad value \"0x10\" for --seed: it takes a whole number from 0 to 4294967295"
  "--headless~--seed~7.9|bad value \"7.9\" for --seed: it takes a whole number from 0 to 4294967295"
  "--headless~--seed~5abc|bad value \"5abc\" for --seed: it takes a whole number from 0 to 4294967295"
  "--headless~--seed~-1|for --seed: it takes a whole number"
  "--headless~--seed~4294967296|for --seed: it takes a whole number"
  "--headless~--seconds~5abc|bad value \"5abc\" for --seconds: it takes seconds from 0 to 86400, such as 60 or 2.5"
  "--headless~--seconds~0x10|for --seconds: it takes seconds"
  "--headless~--seconds~-3|for --seconds: it takes seconds"
  "--headless~--bench~2s|for --bench: it takes seconds"
  "--fullscreen~--headless|--fullscreen is for the window; a --headless run has no screen to fill"
  "--seconds~5|--seconds is for --headless runs"
  "--events~${OUT}/e.jsonl|--events is for --headless runs"
  "--headless~--voices~french|bad value \"french\" for --voices: it takes english or language"
  "--headless~--calm~yes|--calm takes on or off, not \"yes\""
  "--headless~--data|--data needs a value"
  "--headless~--data~--seconds~1|--data needs a value, not the flag --seconds"
  "--headless~--assets~${OUT}/no_game|are not in the --assets folder"
  "--headless~--data~${OUT}/a_file|--data \"${OUT}/a_file\" is a file, not a folder"
  "--headless~--shots~${OUT}/a_file|--shots \"${OUT}/a_file\" is a file, not a folder"
  "--headless~--data~${OUT}/a_file/below|--data \"${OUT}/a_file/below\" cannot be made")
foreach(case IN LISTS cases)
  string(FIND "${case}" "|" bar)
  string(SUBSTRING "${case}" 0 ${bar} args)
  math(EXPR bar "${bar} + 1")
  string(SUBSTRING "${case}" ${bar} -1 says)
  string(REPLACE "~" ";" args "${args}")
  execute_process(COMMAND ${ZEFFOLO} --assets ${ASSETS} ${args} RESULT_VARIABLE rc
                  OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 30)
  if(NOT rc EQUAL 2)
    message(FATAL_ERROR "zeffolo ${args} exited with ${rc}, not 2:\n${out}${err}")
  endif()
  string(FIND "${err}" "${says}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "zeffolo ${args} does not say \"${says}\":\n${err}")
  endif()
endforeach()

# The --assets folder with no game in it also lists where it looked.
execute_process(COMMAND ${ZEFFOLO} --headless --assets ${OUT}/no_game --data ${OUT}/d
                RESULT_VARIABLE rc ERROR_VARIABLE err TIMEOUT 30)
string(FIND "${err}" "${OUT}/no_game (no images/" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the refusal of an empty --assets does not say what it lacks:\n${err}")
endif()

# The edges of what they take are taken.
foreach(args "--seed;0;--seconds;0.5" "--seed;4294967295;--seconds;1" "--seconds;2e-1")
  execute_process(COMMAND ${ZEFFOLO} --headless ${args} --assets ${ASSETS} --data ${OUT}/ok
                  RESULT_VARIABLE rc ERROR_VARIABLE err TIMEOUT 60)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "zeffolo --headless ${args} exited with ${rc}:\n${err}")
  endif()
endforeach()
