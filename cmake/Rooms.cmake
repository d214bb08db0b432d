# Include roots, one per room. Every room gets a folder in the build tree
# that holds only its own headers (symbolic links to the sources), so a
# target finds the headers of exactly the rooms it links and no other: a
# source that includes a header of a room its target does not link fails to
# compile. The public root holds a room's top-level headers (its detail/
# folder stays out); the private root, seen only by the room's own sources,
# holds the whole folder. The links are made again at every configure, and
# the header globs make the build configure again when a header appears.
set(ZEFFOLO_ROOTS ${PROJECT_BINARY_DIR}/include-roots)

# zeffolo_room(<target> <folder> [WHOLE] [HIDE header...])
#   folder: the room's folder relative to the source tree ("engine/render").
#   WHOLE:  the public root shows the whole folder (the game library, whose
#           rooms are not separate targets).
#   HIDE:   top-level headers that stay out of the public root.
function(zeffolo_room target folder)
  cmake_parse_arguments(ROOM "WHOLE" "" "HIDE" ${ARGN})
  string(REPLACE "/" "_" slug ${folder})
  set(source ${PROJECT_SOURCE_DIR}/${folder})
  set(public_root ${ZEFFOLO_ROOTS}/public/${slug})
  set(private_root ${ZEFFOLO_ROOTS}/private/${slug})
  file(REMOVE_RECURSE ${public_root} ${private_root})
  get_filename_component(parent ${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${private_root}/${parent})
  file(CREATE_LINK ${source} ${private_root}/${folder} SYMBOLIC)
  if(ROOM_WHOLE)
    file(MAKE_DIRECTORY ${public_root}/${parent})
    file(CREATE_LINK ${source} ${public_root}/${folder} SYMBOLIC)
  else()
    file(MAKE_DIRECTORY ${public_root}/${folder})
    file(GLOB headers CONFIGURE_DEPENDS ${source}/*.h)
    foreach(header IN LISTS headers)
      get_filename_component(name ${header} NAME)
      if(NOT name IN_LIST ROOM_HIDE)
        file(CREATE_LINK ${header} ${public_root}/${folder}/${name} SYMBOLIC)
      endif()
    endforeach()
  endif()
  get_target_property(kind ${target} TYPE)
  if(kind STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${public_root})
  else()
    target_include_directories(${target} PUBLIC ${public_root} PRIVATE ${private_root})
  endif()
  set_property(TARGET ${target} APPEND PROPERTY ZEFFOLO_PUBLIC_ROOTS ${public_root}/${folder})
endfunction()

# Headers that must not be reached from where they are linked in: each
# stands in for the real one and stops the compile with a message. The
# forbidden folders come before the compiler's own search path, so
# <SDL2/SDL.h> is caught as well as <SDL.h>.
set(ZEFFOLO_FORBIDDEN ${PROJECT_BINARY_DIR}/forbidden-headers)
file(REMOVE_RECURSE ${ZEFFOLO_FORBIDDEN})

function(zeffolo_forbid_headers target folder message)
  foreach(name IN LISTS ARGN)
    file(WRITE ${folder}/${name} "#error \"${message}\"\n")
  endforeach()
  target_include_directories(${target} BEFORE INTERFACE ${folder})
endfunction()

# SDL is drawing, sound and windows: engine/render, engine/audio and the
# desktop host. Every other target links zeffolo_no_sdl.
add_library(zeffolo_no_sdl INTERFACE)
set(sdl_headers)
foreach(dir IN LISTS SDL2_INCLUDE_DIRS SDL2_IMAGE_INCLUDE_DIRS SDL2_MIXER_INCLUDE_DIRS
                     SDL2_TTF_INCLUDE_DIRS)
  file(GLOB found RELATIVE ${dir} ${dir}/SDL*.h ${dir}/begin_code.h ${dir}/close_code.h)
  list(APPEND sdl_headers ${found})
endforeach()
list(REMOVE_DUPLICATES sdl_headers)
set(sdl_message "SDL is for engine/render, engine/audio and desktop only: draw, play and read input through the engine")
zeffolo_forbid_headers(zeffolo_no_sdl ${ZEFFOLO_FORBIDDEN}/sdl "${sdl_message}" ${sdl_headers})
list(TRANSFORM sdl_headers PREPEND "SDL2/")
zeffolo_forbid_headers(zeffolo_no_sdl ${ZEFFOLO_FORBIDDEN}/sdl "${sdl_message}" ${sdl_headers})

# <jni.h> is for engine/jni and the JNI entry points, never for a public
# engine header (the check below compiles every one with this).
add_library(zeffolo_no_jni INTERFACE)
zeffolo_forbid_headers(zeffolo_no_jni ${ZEFFOLO_FORBIDDEN}/jni
                       "<jni.h> belongs in engine/jni sources and the JNI entry points, not in a public engine header"
                       jni.h jni_md.h)

# zeffolo_check_public_headers(<room target>...): one source per room that
# includes all of its public headers, compiled with SDL and <jni.h>
# forbidden. It builds with everything else, so a public engine header that
# pulls in either fails the build.
function(zeffolo_check_public_headers)
  set(dir ${PROJECT_BINARY_DIR}/public-header-check)
  file(REMOVE_RECURSE ${dir})
  set(sources)
  foreach(room IN LISTS ARGN)
    get_target_property(roots ${room} ZEFFOLO_PUBLIC_ROOTS)
    foreach(root IN LISTS roots)
      file(GLOB headers ${root}/*.h)
      get_filename_component(base ${root}/../.. ABSOLUTE)
      file(RELATIVE_PATH folder ${base} ${root})
      string(REPLACE "/" "_" stem ${folder})
      set(text "// Every public header of ${folder}, with SDL and <jni.h> forbidden.\n")
      foreach(header IN LISTS headers)
        file(RELATIVE_PATH include ${base} ${header})
        string(APPEND text "#include \"${include}\"\n")
      endforeach()
      file(WRITE ${dir}/${stem}.cpp "${text}")
      list(APPEND sources ${dir}/${stem}.cpp)
    endforeach()
  endforeach()
  add_library(engine_public_headers OBJECT ${sources})
  target_link_libraries(engine_public_headers PRIVATE zeffolo_no_sdl zeffolo_no_jni ${ARGN})
endfunction()
