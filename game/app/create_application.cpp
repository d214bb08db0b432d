#include "game/app/create_application.h"

#include "game/app/game_application.h"

namespace zeffolo {

std::unique_ptr<engine::Application> createApplication() {
  return std::make_unique<GameApplication>();
}

}  // namespace zeffolo
