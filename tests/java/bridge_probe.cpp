// libzeffolo_probe.so: test-only native methods of org.zeffolo.harness.Probe.
// It links against libzeffolo.so, so it reaches the very globals, store and
// bridge that the loaded game library uses (one copy of each).
#include <string>
#include <thread>

#include "engine/jni/jni_helper.h"
#include "engine/jni/jni_native.h"
#include "engine/storage/settings_store.h"
#include "game/core/vertical_scale.h"
#include "game/platform/demo_class.h"

using zeffolo::demoClass;

extern "C" {

// Without its own, the VM would find libzeffolo.so's through this library's
// dependencies and run the game's library load a second time.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM*, void*) {
  return JNI_VERSION_1_4;
}

JNIEXPORT jfloat JNICALL Java_org_zeffolo_harness_Probe_scalePixels(JNIEnv*, jclass) {
  return zeffolo::VerticalScale::shared().percent();
}

JNIEXPORT jboolean JNICALL Java_org_zeffolo_harness_Probe_isScaleWithAnimation(JNIEnv*, jclass) {
  return zeffolo::VerticalScale::shared().hasUpdate() ? JNI_TRUE : JNI_FALSE;
}

// The store writes on a worker of its own; a check of the file waits for it,
// as the Java side's pause does.
JNIEXPORT void JNICALL Java_org_zeffolo_harness_Probe_waitForStore(JNIEnv*, jclass) {
  engine::SettingsStore::shared().waitUntilWritten();
}

JNIEXPORT void JNICALL Java_org_zeffolo_harness_Probe_resetScale(JNIEnv*, jclass) {
  zeffolo::VerticalScale::shared().reset();
}

// Runs one bridge operation by name; false for an unknown name.
JNIEXPORT jboolean JNICALL Java_org_zeffolo_harness_Probe_bridge(JNIEnv* env, jclass,
                                                                 jstring jname) {
  const std::string name = engine::JniNative::toStdString(env, jname);
  if (name == "QELPromotion_ShowMoreButton")
    demoClass::QELPromotion_ShowMoreButton();
  else if (name == "QELPromotion_HideMoreButton")
    demoClass::QELPromotion_HideMoreButton();
  else if (name == "QELPromotion_ShowHomeScreenPopup(true)")
    demoClass::QELPromotion_ShowHomeScreenPopup(true);
  else if (name == "QELPromotion_ShowHomeScreenPopup(false)")
    demoClass::QELPromotion_ShowHomeScreenPopup(false);
  else if (name == "setMultiTouchOn(true)")
    demoClass::setMultiTouchOn(true);
  else if (name == "setMultiTouchOn(false)")
    demoClass::setMultiTouchOn(false);
  else if (name == "ShowFullScreenAd")
    demoClass::ShowFullScreenAd();
  else if (name == "My_LanguageCodeIs(10)")
    demoClass::My_LanguageCodeIs(10);
  else if (name == "My_LanguageCodeIs(27)")
    demoClass::My_LanguageCodeIs(27);
  else if (name == "Open_Share_Sheet")
    demoClass::Open_Share_Sheet();
  else if (name == "Initialize_AdmobBanner")
    demoClass::Initialize_AdmobBanner();
  else if (name == "LoadQELPromotion")
    demoClass::LoadQELPromotion();
  else if (name == "ShowExitOffer")
    demoClass::ShowExitOffer();
  else
    return JNI_FALSE;
  return JNI_TRUE;
}

JNIEXPORT jstring JNICALL Java_org_zeffolo_harness_Probe_currentLanguage(JNIEnv* env, jclass) {
  return env->NewStringUTF(demoClass::getCurrentLanguage().c_str());
}

// A static void method the Java side may lack; true when it was called.
JNIEXPORT jboolean JNICALL Java_org_zeffolo_harness_Probe_callVoid(JNIEnv* env, jclass, jstring cls,
                                                                   jstring method,
                                                                   jstring signature) {
  const std::string c = engine::JniNative::toStdString(env, cls);
  const std::string m = engine::JniNative::toStdString(env, method);
  const std::string s = engine::JniNative::toStdString(env, signature);
  return engine::JniHelper::callStaticVoidMethod(c.c_str(), m.c_str(), s.c_str()) ? JNI_TRUE
                                                                                  : JNI_FALSE;
}

// A bridge call from a thread the VM has never seen: it must attach itself.
JNIEXPORT void JNICALL Java_org_zeffolo_harness_Probe_hideMoreFromNativeThread(JNIEnv*, jclass) {
  std::thread worker([] { demoClass::QELPromotion_HideMoreButton(); });
  worker.join();
}

}  // extern "C"
