#include "game/app/native_init.h"

#include <memory>

#include "engine/input/notification_center.h"
#include "engine/scene/director.h"
#include "game/app/game_application.h"

namespace zeffolo {
namespace {

// Created on the first surface and never freed: the process ends with it.
std::unique_ptr<GameApplication>& application() {
  static std::unique_ptr<GameApplication> app;
  return app;
}

}  // namespace

void onSurfaceCreated(int width, int height) {
  if (!application()) {
    engine::Director::shared().setWindowSize(
        engine::Size(static_cast<float>(width), static_cast<float>(height)));
    application() = std::make_unique<GameApplication>();
    application()->applicationDidFinishLaunching();
    return;
  }
  // The drawing context was lost and made again. Our renderer keeps no
  // device state between frames that would need rebuilding; the running
  // scene goes on, and whoever listens learns that the app is back.
  engine::NotificationCenter::shared().post("event_come_to_foreground");
}

void onFrame(float dt) {
  engine::Director::shared().tick(static_cast<double>(dt));
}

void forgetApplicationForTests() {
  application().reset();
}

}  // namespace zeffolo
