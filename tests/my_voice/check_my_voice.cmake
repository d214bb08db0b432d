# cmake -DZEFFOLO=... -DFFMPEG=... -DHERE=... -DASSETS=... -DOUT=... -P check_my_voice.cmake
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
set(data ${OUT}/data)

# The microphone's input: the game's own "three" at half its level after
# 0.3 s of silence, as 32-bit float mono at 44.1 kHz (the disk driver's raw
# format for what it was opened with).
execute_process(COMMAND ${FFMPEG} -hide_banner -v error -y -i ${ASSETS}/game/sounds/numberSnd3.mp3
                        -af "adelay=300,apad=pad_dur=2,volume=0.5" -f f32le -ac 1 -ar 44100
                        ${OUT}/three.f32
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "ffmpeg could not make the microphone's input")
endif()

# One headless run of SCRIPT into OUT/<name>, with the store and the
# recordings in the shared data folder; the rest of ARGN is the environment.
function(run name script)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${ARGN}
                          ${ZEFFOLO} --headless --seed 7 --script ${HERE}/${script}
                          --shots ${OUT}/${name}/shots --events ${OUT}/${name}/events.jsonl
                          --assets ${ASSETS} --data ${data}
                  RESULT_VARIABLE rc ERROR_VARIABLE err TIMEOUT 100)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${name}: zeffolo --headless exited with ${rc}:\n${err}")
  endif()
endfunction()

# What the strip said, in order: the voices of the number game.
function(said name out)
  file(STRINGS ${OUT}/${name}/events.jsonl lines REGEX "\"kind\":\"effect\".*numberSnd")
  set(files "")
  foreach(line IN LISTS lines)
    string(JSON f GET "${line}" file)
    list(APPEND files "${f}")
  endforeach()
  set(${out} "${files}" PARENT_SCOPE)
endfunction()

function(expect_log name text)
  file(STRINGS ${OUT}/${name}/events.jsonl found REGEX "${text}")
  if(NOT found)
    message(FATAL_ERROR "${name}: no log line with \"${text}\"")
  endif()
endfunction()

set(kept ${data}/my-voice/numberSnd3.g1.wav)

# 1. Recorded, kept, and heard.
run(record record_three.script SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILEIN=${OUT}/three.f32
    SDL_DISKAUDIOFILE=/dev/null)
if(NOT EXISTS ${kept})
  message(FATAL_ERROR "the kept take is not at ${kept}")
endif()
said(record voices)
set(expected "${data}/my-voice/.numberSnd3.preview-1.wav.tmp;${kept};numberSnd4.mp3")
if(NOT voices STREQUAL expected)
  message(FATAL_ERROR "voices played:\n  got      ${voices}\n  expected ${expected}")
endif()
foreach(shot mv_popup mv_screen mv_count_in mv_listening mv_review mv_kept mv_delete_asks mv_game)
  if(NOT EXISTS ${OUT}/record/shots/${shot}.png)
    message(FATAL_ERROR "no screenshot ${shot}.png")
  endif()
endforeach()

# The kept take at the voices' loudness and under their peak ceiling, as
# ffmpeg's own meter reads it (looped four times, as the voices are measured).
execute_process(COMMAND ${FFMPEG} -hide_banner -nostats -stream_loop 3 -i ${kept}
                        -af loudnorm=print_format=json -f null -
                ERROR_VARIABLE meter)
string(REGEX MATCH "\"input_i\" : \"(-?[0-9.]+)\"" _ "${meter}")
set(lufs ${CMAKE_MATCH_1})
string(REGEX MATCH "\"input_tp\" : \"(-?[0-9.]+)\"" _ "${meter}")
set(peak ${CMAKE_MATCH_1})
if(lufs STREQUAL "" OR lufs LESS -17.5 OR lufs GREATER -14.5 OR peak GREATER -1.0)
  message(FATAL_ERROR "the kept take measures ${lufs} LUFS, ${peak} dBTP")
endif()

# 2. No microphone (SDL's dummy driver), then 3. a refused one (the disk
# driver cannot open its input): each says why, and the earlier "3" plays on.
run(none try_again.script SDL_AUDIODRIVER=dummy)
expect_log(none "My voice: No microphone was found")
run(refused try_again.script SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILEIN=${OUT}/no-such-input.f32
    SDL_DISKAUDIOFILE=/dev/null)
expect_log(refused "My voice: The game may not use the microphone")
foreach(name none refused)
  said(${name} voices)
  if(NOT voices STREQUAL "${kept};numberSnd4.mp3")
    message(FATAL_ERROR "${name}: voices played: ${voices}")
  endif()
endforeach()
if(NOT EXISTS ${kept})
  message(FATAL_ERROR "the earlier take is gone")
endif()
