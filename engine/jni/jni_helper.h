// The engine's way into the Java side, at the level of C++ strings: static
// method calls by class path, name and signature, with Java strings made
// from C++ strings. They exist in every build: without a VM (desktop host,
// unit tests, a build without the JDK) they log one line and do nothing.
//
// This header needs no <jni.h>. The JNI-level calls (the JavaVM, a JNIEnv,
// method lookup, jstring conversion) are in jni_native.h, which only the JNI
// entry points of libzeffolo.so can include.
#pragma once

#include <optional>
#include <string>

namespace engine {

class JniHelper {
 public:
  static bool hasJavaVM();

  // Looks the method up on every call and calls it when found. True when the
  // Java method ran (and threw nothing). A returned object is released unused.
  static bool callStaticVoidMethod(const char* classPath, const char* methodName,
                                   const char* signature);
  static bool callStaticVoidMethod(const char* classPath, const char* methodName,
                                   const char* signature, const std::string& argument);
  static bool callStaticObjectMethod(const char* classPath, const char* methodName,
                                     const char* signature);
  // For methods returning java.lang.String: nothing when the call failed,
  // empty for a null result.
  static std::optional<std::string> callStaticStringMethod(const char* classPath,
                                                           const char* methodName,
                                                           const char* signature);
  static std::optional<std::string> callStaticStringMethod(const char* classPath,
                                                           const char* methodName,
                                                           const char* signature,
                                                           const std::string& argument);
};

}  // namespace engine
