# What the check scripts share. Each is run with -DZEFFOLO, -DSCRIPT,
# -DASSETS and -DOUT (see add_headless_check in tests.cmake).

# Plays SCRIPT through `zeffolo --headless` with seed 7 into a fresh OUT:
# events in OUT/events.jsonl, the store in OUT/data and, unless NO_SHOTS,
# screenshots in OUT/shots. SECONDS caps the run (none: the script's end);
# ARGS go to the game after it. A failed run stops the check with its
# message.
function(run_headless)
  cmake_parse_arguments(RUN "NO_SHOTS" "SECONDS;TIMEOUT" "ARGS" ${ARGN})
  file(REMOVE_RECURSE ${OUT})
  file(MAKE_DIRECTORY ${OUT})
  set(command ${ZEFFOLO} --headless --seed 7 --script ${SCRIPT})
  if(DEFINED RUN_SECONDS)
    list(APPEND command --seconds ${RUN_SECONDS})
  endif()
  list(APPEND command ${RUN_ARGS})
  if(NOT RUN_NO_SHOTS)
    list(APPEND command --shots ${OUT}/shots)
  endif()
  list(APPEND command --events ${OUT}/events.jsonl --assets ${ASSETS} --data ${OUT}/data)
  execute_process(COMMAND ${command} RESULT_VARIABLE rc ERROR_VARIABLE err TIMEOUT ${RUN_TIMEOUT})
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "zeffolo --headless exited with ${rc}:\n${err}")
  endif()
endfunction()

# Every named screenshot is in OUT/shots and at least MIN_BYTES long (with
# PNG, it also starts as a PNG does): a picture that was drawn at all.
function(expect_shots)
  cmake_parse_arguments(SHOTS "PNG" "MIN_BYTES" "NAMES" ${ARGN})
  foreach(shot IN LISTS SHOTS_NAMES)
    set(path ${OUT}/shots/${shot})
    if(NOT EXISTS ${path})
      message(FATAL_ERROR "no screenshot ${path}")
    endif()
    if(SHOTS_PNG)
      file(READ ${path} head LIMIT 8 HEX)
      if(NOT head STREQUAL "89504e470d0a1a0a")
        message(FATAL_ERROR "${path} is not a PNG (starts with ${head})")
      endif()
    endif()
    file(SIZE ${path} size)
    if(size LESS SHOTS_MIN_BYTES)
      message(FATAL_ERROR "${path} is only ${size} bytes: an empty picture?")
    endif()
  endforeach()
endfunction()
