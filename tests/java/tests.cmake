# The Java harness: a real JVM loads libzeffolo.so and drives it (java/harness).
# Compiled with javac at build time into the build folder.
if(TARGET zeffolo_jni)
  add_library(zeffolo_probe SHARED ${CMAKE_CURRENT_LIST_DIR}/bridge_probe.cpp)
  # Headers of the engine, code of libzeffolo.so only: one copy of every
  # global and of the store in the process.
  target_link_libraries(zeffolo_probe PRIVATE zeffolo_jni nlohmann_json::nlohmann_json)
  foreach(room game engine_base engine_jni engine_jni_native)
    target_include_directories(zeffolo_probe PRIVATE
                               $<TARGET_PROPERTY:${room},INTERFACE_INCLUDE_DIRECTORIES>)
  endforeach()
  set_target_warnings(zeffolo_probe)

  # The Java side (java/src) and the harness (java/harness).
  file(GLOB_RECURSE zeffolo_java_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/java/src/*.java)
  file(GLOB_RECURSE harness_java_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/java/harness/*.java)
  set(java_classes_dir ${CMAKE_CURRENT_BINARY_DIR}/java-classes)
  set(java_stamp ${CMAKE_CURRENT_BINARY_DIR}/java-classes.stamp)
  add_custom_command(
    OUTPUT ${java_stamp}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${java_classes_dir}
    COMMAND ${Java_JAVAC_EXECUTABLE} -Xlint:all -Werror -encoding UTF-8 -d ${java_classes_dir}
            ${zeffolo_java_sources} ${harness_java_sources}
    COMMAND ${CMAKE_COMMAND} -E touch ${java_stamp}
    DEPENDS ${zeffolo_java_sources} ${harness_java_sources}
    COMMENT "Compiling the Java side and its harness"
    VERBATIM)
  add_custom_target(java_harness_classes ALL DEPENDS ${java_stamp} zeffolo_jni zeffolo_probe)

  set(harness_args
      -Xcheck:jni
      -cp ${java_classes_dir}
      -Dzeffolo.library=$<TARGET_FILE:zeffolo_jni>
      -Dzeffolo.probe=$<TARGET_FILE:zeffolo_probe>)
  add_test(NAME java_harness
           COMMAND ${Java_JAVA_EXECUTABLE} ${harness_args}
                   -Dzeffolo.dataDir=${CMAKE_CURRENT_BINARY_DIR}/java-harness-data
                   org.zeffolo.harness.JniHarness)
  # The same run, also checking what the first launch stores and sends.
  add_test(NAME java_harness_launch
           COMMAND ${Java_JAVA_EXECUTABLE} ${harness_args}
                   -Dzeffolo.dataDir=${CMAKE_CURRENT_BINARY_DIR}/java-harness-launch-data
                   -Dzeffolo.checkLaunch=true
                   org.zeffolo.harness.JniHarness)
  set_tests_properties(java_harness java_harness_launch PROPERTIES
                       ENVIRONMENT "SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=dummy")
endif()
