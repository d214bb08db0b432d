/*
 * Keeps the host in one function-local atomic, so any thread may read or change it.
 */
#include "game/platform/host.h"

#include <atomic>

namespace zeffolo {
namespace {

std::atomic<Host>& current() {
  static std::atomic<Host> value{Host::JavaActivity};
  return value;
}

}  // namespace

void setHost(Host host) {
  current().store(host);
}

Host host() {
  return current().load();
}

}  // namespace zeffolo
