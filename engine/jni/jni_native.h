// The JNI level of the engine's way into the Java side: the one JavaVM of
// the process, a JNIEnv for the calling thread, static method lookup, and
// jstring conversion. Only the JNI entry points of libzeffolo.so (and the
// Java harness's probe) include this header: it is the one engine header
// that brings <jni.h>, and its include root reaches only the targets that
// link engine_jni_native. Everything else goes through jni_helper.h.
#pragma once

#include <jni.h>

#include <string>

namespace engine {

// A looked-up static method. classID is a local reference owned by the
// caller: hand the struct to JniNative::release() when done (the
// string-level calls of JniHelper do it themselves).
struct JniMethodInfo {
  JNIEnv* env = nullptr;
  jclass classID = nullptr;
  jmethodID methodID = nullptr;
};

class JniNative {
 public:
  JniNative() = delete;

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
};

}  // namespace engine
