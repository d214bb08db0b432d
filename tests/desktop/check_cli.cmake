# cmake -DZEFFOLO=... -P check_cli.cmake
# `--help` says what every flag does, with its default, and exits 0; an
# unknown flag exits 2 and names itself.
execute_process(COMMAND ${ZEFFOLO} --help RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
                TIMEOUT 30)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "zeffolo --help exited with ${rc}:\n${out}${err}")
endif()
foreach(flag --help --assets --data --seed --verbose --fullscreen --headless --script --seconds
             --shots --events)
  string(FIND "${out}" "  ${flag}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "zeffolo --help does not mention ${flag}:\n${out}")
  endif()
endforeach()
string(REGEX MATCHALL "default" defaults "${out}")
list(LENGTH defaults count)
if(count LESS 10)
  message(FATAL_ERROR "zeffolo --help gives ${count} defaults for 11 flags:\n${out}")
endif()

execute_process(COMMAND ${ZEFFOLO} --no-such-flag RESULT_VARIABLE rc OUTPUT_VARIABLE out
                ERROR_VARIABLE err TIMEOUT 30)
if(NOT rc EQUAL 2)
  message(FATAL_ERROR "an unknown flag exited with ${rc}, not 2:\n${out}${err}")
endif()
string(FIND "${err}" "unknown argument \"--no-such-flag\"" at)
if(at EQUAL -1)
  message(FATAL_ERROR "an unknown flag does not say which one:\n${err}")
endif()
