/*
 * Runs static Java methods on behalf of C++ callers that deal only in strings, with
 * ZEFFOLO_HAVE_JNI choosing between two builds. With JNI, the string-level calls pass through
 * withMethod(), which looks the method up, converts the argument, runs the call and then clears
 * exceptions and local references. The lookup depends on env(), which needs the VM stored by
 * setJavaVM() first; until then calls report failure. Without JNI, the same JniHelper functions
 * log and report failure.
 */
#include "engine/jni/jni_helper.h"

#ifdef ZEFFOLO_HAVE_JNI
#include "engine/jni/jni_native.h"
#endif

#include <atomic>

#include "engine/base/log.h"

namespace engine {

#ifdef ZEFFOLO_HAVE_JNI

namespace {

// Atomic because one thread stores the VM while others may be reading it through env().
std::atomic<JavaVM*> g_vm{nullptr};

// Detaches a thread that env() attached, when that thread ends; a thread the
// VM started itself is never detached by us.
struct ThreadAttachment {
  // Stays null on threads that env() did not attach, which makes the destructor do nothing there.
  JavaVM* vm = nullptr;
  ~ThreadAttachment() {
    if (vm) vm->DetachCurrentThread();
  }
};
thread_local ThreadAttachment t_attachment;

// One shape for every string-level call: look up, call with at most one
// string argument, release every local reference.
template <typename Call>
bool withMethod(const char* classPath, const char* methodName, const char* signature,
                const std::string* argument, Call&& call) {
  JniMethodInfo info;
  // A failed lookup leaves info empty, so there is nothing to release on this path.
  if (!JniNative::getStaticMethodInfo(info, classPath, methodName, signature)) return false;
  jstring jarg = nullptr;
  if (argument) {
    jarg = JniNative::newString(info.env, *argument);
    if (!jarg) {
      // A failed conversion leaves an OutOfMemoryError pending, and most JNI calls are not allowed
      // until it is cleared.
      JniNative::clearException(info.env, classPath, methodName);
      JniNative::release(info);
      return false;
    }
  }
  call(info, jarg);
  // Local references are deleted by hand here because a natively attached thread has no Java frame
  // whose return would free them; they would pile up until it detaches.
  bool threw = JniNative::clearException(info.env, classPath, methodName);
  if (jarg) info.env->DeleteLocalRef(jarg);
  JniNative::release(info);
  return !threw;
}

}  // namespace

void JniNative::setJavaVM(JavaVM* vm) {
  g_vm.store(vm);
}

JavaVM* JniNative::javaVM() {
  return g_vm.load();
}

JNIEnv* JniNative::env() {
  JavaVM* vm = g_vm.load();
  if (!vm) return nullptr;
  void* raw = nullptr;
  jint status = vm->GetEnv(&raw, JNI_VERSION_1_4);
  // Already attached, either by Java or by an earlier env() call, so t_attachment is left as it
  // is.
  if (status == JNI_OK) return static_cast<JNIEnv*>(raw);
  if (status != JNI_EDETACHED) {
    log("JNI: cannot get the environment of this thread (status %d)", static_cast<int>(status));
    return nullptr;
  }
  if (vm->AttachCurrentThread(&raw, nullptr) != JNI_OK) {
    log("JNI: cannot attach this thread to the Java VM");
    return nullptr;
  }
  // Recorded only after a successful attach, so the thread's exit detaches exactly what was
  // attached here. Later calls on this thread take the JNI_OK path above.
  t_attachment.vm = vm;
  return static_cast<JNIEnv*>(raw);
}

bool JniNative::getStaticMethodInfo(JniMethodInfo& info, const char* classPath,
                                    const char* methodName, const char* signature) {
  // Emptied first so that each failure return leaves it empty. A class reference still held in
  // info would be lost, so release it before reusing the struct.
  info = {};
  JNIEnv* e = env();
  if (!e) {
    logDebug("JNI: no Java VM; %s.%s %s not called", classPath, methodName, signature);
    return false;
  }
  // The path uses slashes, not dots. The class loader searched is that of the calling Java method;
  // a thread attached from native code has no such caller and gets the system loader.
  jclass cls = e->FindClass(classPath);
  if (!cls) {
    if (e->ExceptionCheck()) e->ExceptionClear();
    log("JNI: class %s not found (for %s %s)", classPath, methodName, signature);
    return false;
  }
  jmethodID method = e->GetStaticMethodID(cls, methodName, signature);
  if (!method) {
    if (e->ExceptionCheck()) e->ExceptionClear();
    log("JNI: static method %s.%s %s not found", classPath, methodName, signature);
    // info has not been filled yet, so the caller's release() could not free this reference.
    e->DeleteLocalRef(cls);
    return false;
  }
  info.env = e;
  info.classID = cls;
  info.methodID = method;
  return true;
}

void JniNative::release(JniMethodInfo& info) {
  // Only the class is a reference; a method ID needs no freeing. The reference belongs to the
  // thread that looked it up, so release it there. Resetting info makes a second release do
  // nothing.
  if (info.env && info.classID) info.env->DeleteLocalRef(info.classID);
  info = {};
}

jstring JniNative::newString(JNIEnv* e, const std::string& text) {
  // NewStringUTF reads modified UTF-8 up to the first NUL; the game's
  // arguments are short ASCII (file names, decimal numbers).
  return e->NewStringUTF(text.c_str());
}

std::string JniNative::toStdString(JNIEnv* e, jstring text) {
  if (!text) return {};
  const char* chars = e->GetStringUTFChars(text, nullptr);
  if (!chars) {
    if (e->ExceptionCheck()) e->ExceptionClear();
    return {};
  }
  // Copied before the release, after which chars is no longer valid. The jstring reference itself
  // remains the caller's to delete.
  std::string result(chars);
  e->ReleaseStringUTFChars(text, chars);
  return result;
}

bool JniNative::clearException(JNIEnv* e, const char* classPath, const char* methodName) {
  if (!e->ExceptionCheck()) return false;
  e->ExceptionDescribe();  // prints the Java stack trace, and clears it
  e->ExceptionClear();
  log("JNI: %s.%s threw an exception", classPath, methodName);
  return true;
}

bool JniHelper::hasJavaVM() {
  return g_vm.load() != nullptr;
}

bool JniHelper::callStaticVoidMethod(const char* classPath, const char* methodName,
                                     const char* signature) {
  // The null argument pointer selects a call without parameters, so the signature should be of the
  // form "()V".
  return withMethod(classPath, methodName, signature, nullptr, [](JniMethodInfo& info, jstring) {
    info.env->CallStaticVoidMethod(info.classID, info.methodID);
  });
}

bool JniHelper::callStaticVoidMethod(const char* classPath, const char* methodName,
                                     const char* signature, const std::string& argument) {
  // The Java method must take a single String, as in "(Ljava/lang/String;)V"; JNI does not check
  // the arguments passed against the signature.
  return withMethod(classPath, methodName, signature, &argument,
                    [](JniMethodInfo& info, jstring arg) {
                      info.env->CallStaticVoidMethod(info.classID, info.methodID, arg);
                    });
}

bool JniHelper::callStaticObjectMethod(const char* classPath, const char* methodName,
                                       const char* signature) {
  return withMethod(classPath, methodName, signature, nullptr, [](JniMethodInfo& info, jstring) {
    jobject result = info.env->CallStaticObjectMethod(info.classID, info.methodID);
    // Deleted inside the callback because withMethod() knows only about the class and the
    // argument.
    if (result) info.env->DeleteLocalRef(result);
  });
}

namespace {

std::optional<std::string> stringCall(const char* classPath, const char* methodName,
                                      const char* signature, const std::string* argument) {
  std::optional<std::string> out;
  bool ok =
      withMethod(classPath, methodName, signature, argument, [&](JniMethodInfo& info, jstring arg) {
        // A null arg can only mean that no argument was given, since withMethod() returns before
        // the call when the conversion fails.
        jobject result = arg ? info.env->CallStaticObjectMethod(info.classID, info.methodID, arg)
                             : info.env->CallStaticObjectMethod(info.classID, info.methodID);
        // Reading the string's characters is not allowed while an exception is pending. The cast
        // relies on a signature that returns java.lang.String.
        if (result && !info.env->ExceptionCheck()) {
          out = JniNative::toStdString(info.env, static_cast<jstring>(result));
        }
        if (result) info.env->DeleteLocalRef(result);
      });
  if (!ok) return std::nullopt;
  // A Java null never sets out and so becomes "", while a failed lookup or a thrown exception has
  // already returned nullopt above.
  return out.value_or(std::string());
}

}  // namespace

std::optional<std::string> JniHelper::callStaticStringMethod(const char* classPath,
                                                             const char* methodName,
                                                             const char* signature) {
  return stringCall(classPath, methodName, signature, nullptr);
}

std::optional<std::string> JniHelper::callStaticStringMethod(const char* classPath,
                                                             const char* methodName,
                                                             const char* signature,
                                                             const std::string& argument) {
  return stringCall(classPath, methodName, signature, &argument);
}

#else  // no JDK in this build: nothing can reach a Java side

namespace {
// Returns false so that the bool calls below can pass the result straight on as their failure.
bool noJava(const char* classPath, const char* methodName, const char* signature) {
  logDebug("JNI: no Java VM; %s.%s %s not called", classPath, methodName, signature);
  return false;
}
}  // namespace

bool JniHelper::hasJavaVM() {
  return false;
}
bool JniHelper::callStaticVoidMethod(const char* c, const char* m, const char* s) {
  return noJava(c, m, s);
}
bool JniHelper::callStaticVoidMethod(const char* c, const char* m, const char* s,
                                     const std::string&) {
  return noJava(c, m, s);
}
bool JniHelper::callStaticObjectMethod(const char* c, const char* m, const char* s) {
  return noJava(c, m, s);
}
std::optional<std::string> JniHelper::callStaticStringMethod(const char* c, const char* m,
                                                             const char* s) {
  // The false result is dropped; nullopt tells the caller that the call failed, where an empty
  // string would mean that Java returned null or empty text.
  noJava(c, m, s);
  return std::nullopt;
}
std::optional<std::string> JniHelper::callStaticStringMethod(const char* c, const char* m,
                                                             const char* s, const std::string&) {
  noJava(c, m, s);
  return std::nullopt;
}

#endif

}  // namespace engine
