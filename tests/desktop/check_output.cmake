# Runs ZEFFOLO with ARGS (its words joined with "|") and checks how it ends.
# With REFUSED: an error exit (a code, not a crash) whose error output says
# EXPECT, the refusal's own words, so that a run refused for another reason
# (no assets, a bad path) does not pass. Without: exit 0 and standard output
# matching EXPECT, so that a crash after printing fails.
string(REPLACE "|" ";" args "${ARGS}")
execute_process(COMMAND ${ZEFFOLO} ${args} RESULT_VARIABLE rc OUTPUT_VARIABLE out
                ERROR_VARIABLE err TIMEOUT 300)
if(REFUSED)
  if(NOT rc MATCHES "^[1-9][0-9]*$")
    message(FATAL_ERROR "expected a refusal, got exit \"${rc}\":\n${err}")
  endif()
  if(NOT err MATCHES "${EXPECT}")
    message(FATAL_ERROR "refused (exit ${rc}), but not with \"${EXPECT}\":\n${err}")
  endif()
else()
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "exited with \"${rc}\":\n${err}")
  endif()
  if(NOT out MATCHES "${EXPECT}")
    message(FATAL_ERROR "the output does not match \"${EXPECT}\":\n${out}")
  endif()
endif()
