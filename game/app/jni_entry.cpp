// The native entry points of libzeffolo.so that the Java side calls: library
// load, and the engine renderer's surface and frame calls
// (org/zeffolo/engine/ZeffoloRenderer). Built only into libzeffolo.so.
#include <cstdlib>
#include <optional>
#include <string>

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/jni/jni_helper.h"
#include "engine/jni/jni_native.h"
#include "engine/storage/settings_store.h"
#include "game/app/native_init.h"

namespace {

// Where the settings and the shared picture go: the environment variable
// ZEFFOLO_DATA_DIR, else the Java system property "zeffolo.dataDir", else
// the engine's default writable folder.
std::optional<std::string> dataFolderFromHost() {
  if (const char* dir = std::getenv("ZEFFOLO_DATA_DIR"); dir && *dir) return std::string(dir);
  auto property = engine::JniHelper::callStaticStringMethod(
      "java/lang/System", "getProperty", "(Ljava/lang/String;)Ljava/lang/String;",
      "zeffolo.dataDir");
  if (property && !property->empty()) return property;
  return std::nullopt;
}

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
  engine::JniNative::setJavaVM(vm);
  if (auto folder = dataFolderFromHost()) {
    engine::Files::shared().setWritablePath(*folder);
    engine::SettingsStore::shared().useFolder(*folder);
  }
  // The renderer's thread must never wait for the disk.
  engine::SettingsStore::shared().startWriter(/*reportEachFrame=*/false);
  return JNI_VERSION_1_4;
}

JNIEXPORT void JNICALL Java_org_zeffolo_engine_ZeffoloRenderer_nativeInit(JNIEnv*, jobject,
                                                                          jint width, jint height) {
  zeffolo::onSurfaceCreated(static_cast<int>(width), static_cast<int>(height));
}

// dt: seconds since the previous frame, measured by the Java side.
JNIEXPORT void JNICALL Java_org_zeffolo_engine_ZeffoloRenderer_nativeRender(JNIEnv*, jobject,
                                                                            jfloat dt) {
  zeffolo::onFrame(static_cast<float>(dt));
}

}  // extern "C"
