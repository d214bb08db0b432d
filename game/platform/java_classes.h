// Class paths of the Java side, as given to the JNI lookup. java/README.md
// lists the same paths; the Java classes live in java/src under them.
#pragma once

namespace zeffolo::java {

// The game's main activity.
inline constexpr const char* kMainActivity = "com/tovimek/zeffologame/zeffolo";
// The game's bridge class, holding the native callbacks.
inline constexpr const char* kAndroidJNI = "com/tovimek/zeffologame/AndroidJNI";
// The engine's Java classes.
inline constexpr const char* kRenderer = "org/zeffolo/engine/ZeffoloRenderer";
inline constexpr const char* kSurfaceView = "org/zeffolo/engine/ZeffoloGLSurfaceView";
inline constexpr const char* kActivityBase = "org/zeffolo/engine/ZeffoloActivity";
inline constexpr const char* kUtility = "org/zeffolo/engine/ZeffoloHelper";

// No arguments, returns the activity.
inline constexpr const char* kActivitySignature = "()Lcom/tovimek/zeffologame/zeffolo;";

}  // namespace zeffolo::java
