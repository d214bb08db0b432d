// Native methods of the Java bridge class com.tovimek.zeffologame.AndroidJNI.
// Built only into libzeffolo.so; the work is in android_jni.cpp.
#include "engine/jni/jni_native.h"
#include "game/platform/android_jni.h"

extern "C" {

JNIEXPORT void JNICALL Java_com_tovimek_zeffologame_AndroidJNI_ScaleMyView(JNIEnv* env, jclass,
                                                                           jstring text) {
  zeffolo::AndroidJNI::ScaleMyView(engine::JniNative::toStdString(env, text));
}

JNIEXPORT void JNICALL Java_com_tovimek_zeffologame_AndroidJNI_isAdColonyAdAvailable(JNIEnv*,
                                                                                     jclass) {
  zeffolo::AndroidJNI::isAdColonyAdAvailable();
}

JNIEXPORT void JNICALL Java_com_tovimek_zeffologame_AndroidJNI_AdColonyVideoShown(JNIEnv*, jclass) {
  zeffolo::AndroidJNI::AdColonyVideoShown();
}

JNIEXPORT void JNICALL Java_com_tovimek_zeffologame_AndroidJNI_saveShareCallback(JNIEnv*, jclass) {
  zeffolo::AndroidJNI::saveShareCallback();
}

}  // extern "C"
