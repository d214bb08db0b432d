// The engine's way into the Java side: the one JavaVM of the process, a
// JNIEnv for the calling thread, static method lookup by class path, name and
// signature, and calls with Java strings made from C++ strings.
//
// Everything that needs <jni.h> exists only when ZEFFOLO_HAVE_JNI is defined.
// The string-level calls below exist always: without a VM (desktop host, unit
// tests, a build without the JDK) they log one line and do nothing.
#pragma once

#include <optional>
#include <string>

#ifdef ZEFFOLO_HAVE_JNI
#include <jni.h>
#endif

namespace engine {

#ifdef ZEFFOLO_HAVE_JNI
// A looked-up static method. classID is a local reference owned by the
// caller: hand the struct to JniHelper::release() when done (the string-level
// calls below do it themselves).
struct JniMethodInfo {
  JNIEnv* env = nullptr;
  jclass classID = nullptr;
  jmethodID methodID = nullptr;
};
#endif

class JniHelper {
 public:
#ifdef ZEFFOLO_HAVE_JNI
  // Set once by JNI_OnLoad; the VM outlives every call made through it.
  static void setJavaVM(JavaVM* vm);
  static JavaVM* javaVM();
  // The calling thread's environment, attaching the thread to the VM when it
  // is not a Java thread (it is detached again when the thread ends).
  // nullptr without a VM.
  static JNIEnv* env();

  // Finds the class ("com/example/Name") and its static method. On failure
  // logs one line naming all three, clears the pending Java exception and
  // returns false with `info` empty.
  static bool getStaticMethodInfo(JniMethodInfo& info, const char* classPath,
                                  const char* methodName, const char* signature);
  static void release(JniMethodInfo& info);

  // A new local reference; nullptr when the VM is out of memory.
  static jstring newString(JNIEnv* env, const std::string& text);
  // Empty for a null reference.
  static std::string toStdString(JNIEnv* env, jstring text);
  // After a call: logs and clears an exception the Java method threw.
  // Returns true when there was one.
  static bool clearException(JNIEnv* env, const char* classPath, const char* methodName);
#endif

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
