# cmake -DZEFFOLO=... -DSCRIPT=... -DASSETS=... -DOUT=... -P check_colour_blind_run.cmake
# Plays the colour-blind script headless twice. With --colour-blind on (and
# the grown-up gate on, the desktop's default): the patterned balloons are
# read, every plain pop names its colour, and a child's taps and Back presses
# never get past the gate to share a picture. With the setting off (and calm
# mode on, for the calm pop's picture): the pops say no colour.
include(${CMAKE_CURRENT_LIST_DIR}/../../desktop/headless_run.cmake)
# Each run in a folder of its own below OUT.
function(play tag)
  set(OUT ${OUT}/${tag})
  run_headless(SECONDS 41 TIMEOUT 200 ARGS ${ARGN})
  expect_shots(PNG MIN_BYTES 10000 NAMES cb_free_play.png cb_pop.png cb_free_play_many.png
                                         cb_share_gate.png cb_child_end.png)
endfunction()

set(colours RED ORANGE YELLOW GREEN "LIGHT BLUE" BLUE PURPLE PINK)

play(patterned --colour-blind on)
file(READ ${OUT}/patterned/events.jsonl events)
if(NOT events MATCHES "\"key\":\"ColourBlindBalloons\",\"type\":\"bool\",\"value\":true")
  message(FATAL_ERROR "--colour-blind on did not store the setting")
endif()
if(NOT events MATCHES "SkeletonDataFlag_Patterned_1.atlas" OR events MATCHES
                                                              "SkeletonDataFlag_Normal_1.atlas")
  message(FATAL_ERROR "free play did not build the patterned balloons")
endif()
# Each plain pop: the pop sound, then at once one colour word (the object
# balloon's pop sound is followed by its object's sound instead).
string(REGEX MATCHALL "\"file\":\"balloon tap.mp3\"" pops "${events}")
string(REGEX MATCHALL "\"file\":\"objSnd[0-9].mp3\"" objects "${events}")
set(words 0)
foreach(colour IN LISTS colours)
  string(REGEX MATCHALL "\"file\":\"${colour}.mp3\"" said "${events}")
  list(LENGTH said n)
  math(EXPR words "${words} + ${n}")
endforeach()
list(LENGTH pops popCount)
list(LENGTH objects objectCount)
math(EXPR colourPops "${popCount} - ${objectCount}")
if(colourPops LESS 3 OR words LESS colourPops)
  message(FATAL_ERROR "${colourPops} colour balloon pops said ${words} colours")
endif()
if(events MATCHES "SaveImageAndroidJNI" OR EXISTS ${OUT}/patterned/data/Image_Save.png)
  message(FATAL_ERROR "a child's taps and Back presses shared a picture past the gate")
endif()
if(NOT events MATCHES "Grown-up gate: shown" OR NOT events MATCHES "ASK A GROWN UP")
  message(FATAL_ERROR "share did not wait behind the gate")
endif()

play(plain_calm --calm on)
file(READ ${OUT}/plain_calm/events.jsonl events)
if(NOT events MATCHES "\"file\":\"balloon tap.mp3\"")
  message(FATAL_ERROR "the calm run popped nothing")
endif()
foreach(colour IN LISTS colours)
  if(events MATCHES "\"file\":\"${colour}.mp3\"")
    message(FATAL_ERROR "with the setting off a pop said ${colour}")
  endif()
endforeach()
if(events MATCHES "SkeletonDataFlag_Patterned_")
  message(FATAL_ERROR "with the setting off free play read the patterned balloons")
endif()
