# cmake -DBUILD=... -DSOURCE=... -DOUT=... -DCPACK=... -P check_install.cmake
# The program as a parent installs it: `cmake --install` into a staging
# folder gives the program, the game's files, a valid desktop entry and
# metainfo and the icon at each size; the installed program plays headless
# from another folder on the files beside it; CPack makes a .deb of the same
# whose dependencies are Debian's runtime packages.
set(id org.zeffolo.Zeffolo)
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT}/elsewhere)
set(stage ${OUT}/stage)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${stage}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc}):\n${out}${err}")
endif()

foreach(f bin/zeffolo share/zeffolo/data/LanguageName.plist share/zeffolo/images
          share/applications/${id}.desktop share/metainfo/${id}.metainfo.xml
          share/icons/hicolor/scalable/apps/${id}.svg)
  if(NOT EXISTS ${stage}/${f})
    message(FATAL_ERROR "the install has no ${f}")
  endif()
endforeach()
# Each icon is a PNG of its folder's size (the width and height in its header).
foreach(size 16 24 32 48 64 128 256 512)
  set(icon ${stage}/share/icons/hicolor/${size}x${size}/apps/${id}.png)
  if(NOT EXISTS ${icon})
    message(FATAL_ERROR "no ${size} x ${size} icon")
  endif()
  file(READ ${icon} head LIMIT 24 HEX)
  string(SUBSTRING "${head}" 32 16 dims)
  math(EXPR want "${size}" OUTPUT_FORMAT HEXADECIMAL)
  string(REPLACE "0x" "" want "${want}")
  string(LENGTH "${want}" n)
  while(n LESS 8)
    string(PREPEND want "0")
    math(EXPR n "${n} + 1")
  endwhile()
  if(NOT head MATCHES "^89504e47" OR NOT dims STREQUAL "${want}${want}")
    message(FATAL_ERROR "${icon} is not a ${size} x ${size} PNG (${head})")
  endif()
endforeach()

find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
find_program(APPSTREAMCLI appstreamcli)
if(NOT DESKTOP_FILE_VALIDATE OR NOT APPSTREAMCLI)
  message(FATAL_ERROR "desktop-file-validate and appstreamcli are needed "
                      "(bash scripts/install-deps.sh installs them)")
endif()
execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} ${stage}/share/applications/${id}.desktop
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR out MATCHES "error:" OR err MATCHES "error:")
  message(FATAL_ERROR "the desktop entry is not valid:\n${out}${err}")
endif()
execute_process(COMMAND ${APPSTREAMCLI} validate --no-net ${stage}/share/metainfo/${id}.metainfo.xml
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the metainfo is not valid:\n${out}${err}")
endif()

# The installed program, started from elsewhere, finds the files installed
# beside it and plays the demo.
execute_process(COMMAND ${stage}/bin/zeffolo --headless --verbose --seed 7
                        --script ${SOURCE}/assets/demo.script --seconds 12
                        --data ${OUT}/data --shots ${OUT}/shots
                WORKING_DIRECTORY ${OUT}/elsewhere RESULT_VARIABLE rc ERROR_VARIABLE err TIMEOUT 120)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the installed program exited with ${rc}:\n${err}")
endif()
string(FIND "${err}" "Game files from ${stage}/share/zeffolo" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the installed program did not take the files installed beside it:\n${err}")
endif()
if(NOT EXISTS ${OUT}/shots/main.png)
  message(FATAL_ERROR "the installed program drew no title screen:\n${err}")
endif()

# The .deb: the same files under /usr, and Debian's packages as dependencies.
execute_process(COMMAND ${CPACK} --config ${BUILD}/CPackConfig.cmake -B ${OUT}/deb
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 240)
file(GLOB debs ${OUT}/deb/zeffolo_*.deb)
if(NOT rc EQUAL 0 OR NOT debs)
  message(FATAL_ERROR "cpack made no .deb (${rc}):\n${out}${err}")
endif()
list(GET debs 0 deb)
execute_process(COMMAND dpkg-deb --field ${deb} Depends OUTPUT_VARIABLE depends RESULT_VARIABLE rc)
foreach(package libc6 libsdl2-2.0-0 libsdl2-mixer-2.0-0 libsdl2-image-2.0-0 libsdl2-ttf-2.0-0 libcurl4)
  if(NOT depends MATCHES "(^|[ ,])${package}([ ,(]|$)")
    message(FATAL_ERROR "the .deb does not depend on ${package}: ${depends}")
  endif()
endforeach()
execute_process(COMMAND dpkg-deb --contents ${deb} OUTPUT_VARIABLE contents)
foreach(f ./usr/bin/zeffolo ./usr/share/zeffolo/data/LanguageName.plist
          ./usr/share/applications/${id}.desktop ./usr/share/metainfo/${id}.metainfo.xml
          ./usr/share/icons/hicolor/48x48/apps/${id}.png)
  string(FIND "${contents}" "${f}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the .deb has no ${f}")
  endif()
endforeach()
