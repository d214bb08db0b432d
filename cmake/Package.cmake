# `cmake --install` and the .deb: the program in bin/, the game's files in
# share/zeffolo/ (where the program looks first, beside its own bin/), a
# desktop entry, the icon at the usual sizes and the AppStream metainfo, so
# the game shows in the desktop's menu. `bash scripts/package.sh` builds the
# .deb; its dependencies are Debian's runtime packages of the libraries the
# program links, as dpkg-shlibdeps finds them.
include(GNUInstallDirs)

set(ZEFFOLO_APP_ID org.zeffolo.Zeffolo)
set(ZEFFOLO_ICON_SIZES 16 24 32 48 64 128 256 512)

install(TARGETS zeffolo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/game/ DESTINATION ${CMAKE_INSTALL_DATADIR}/zeffolo)
install(FILES ${PROJECT_SOURCE_DIR}/desktop/share/${ZEFFOLO_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${PROJECT_SOURCE_DIR}/desktop/share/${ZEFFOLO_APP_ID}.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/${ZEFFOLO_APP_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/${ZEFFOLO_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size IN LISTS ZEFFOLO_ICON_SIZES)
  install(FILES ${PROJECT_SOURCE_DIR}/desktop/icons/${size}x${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${ZEFFOLO_APP_ID}.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/desktop/icons/scalable.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${ZEFFOLO_APP_ID}.svg)
install(FILES ${PROJECT_SOURCE_DIR}/assets/CREDITS.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zeffolo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "balloon-popping game for children of two to six")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Zeffolo developers <zeffolo@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
       "Balloons rise over a sky; a child taps one and it pops with a sound or a\n"
       "voice. Free play, the numbers 1-20 and the alphabet A-Z, each spoken when\n"
       "popped. Leaving and sharing wait behind a grown-up's gate.")
find_program(ZEFFOLO_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(ZEFFOLO_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  # Debian 12's runtime packages of what the program links (dpkg-dev,
  # which has dpkg-shlibdeps, works them out itself).
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "libc6, libstdc++6, libgcc-s1, libsdl2-2.0-0, libsdl2-image-2.0-0, libsdl2-mixer-2.0-0, libsdl2-ttf-2.0-0, libavformat59, libavcodec59, libswresample4, libavutil57, libcurl4, libtinyxml2-9, zlib1g")
endif()
include(CPack)
