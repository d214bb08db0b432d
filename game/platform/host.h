// Which program hosts the game. The Java activity is the default: under the
// JVM every bridge call reaches the Java side and the main screen's Back key
// asks it for its exit offer. The desktop program has no Java side and says
// so before the launch; the main screen then offers its own way out.
#pragma once

namespace zeffolo {

enum class Host { JavaActivity, Desktop };

void setHost(Host host);
Host host();
inline bool hasJavaSide() {
  return host() == Host::JavaActivity;
}

}  // namespace zeffolo
