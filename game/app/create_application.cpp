// TEMPORARY: a small demo so the hosts show something until the game's real
// application (splash, menus, play) takes this file's place. Everything the
// demo needs is drawn in code; nothing here is part of the game.
#include "game/app/create_application.h"

#include <cmath>
#include <vector>

#include "engine/base/log.h"
#include "engine/render/texture.h"
#include "engine/scene/director.h"
#include "engine/scene/label.h"
#include "engine/scene/layer.h"
#include "engine/scene/menu.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"

namespace zeffolo {
namespace {

engine::TexturePtr disc(int side, engine::Color4B c, const char* name) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(side * side) * 4u, 0);
  const float r = static_cast<float>(side) * 0.5f;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const float dx = static_cast<float>(x) + 0.5f - r;
      const float dy = static_cast<float>(y) + 0.5f - r;
      const float edge = std::clamp(r - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
      auto* p = &rgba[static_cast<std::size_t>((y * side + x) * 4)];
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
      p[3] = static_cast<std::uint8_t>(static_cast<float>(c.a) * edge);
    }
  return std::make_shared<engine::Texture>(side, side, std::move(rgba), name);
}

engine::TexturePtr sky() {
  std::vector<std::uint8_t> rgba;
  rgba.reserve(4 * 64);
  for (int y = 0; y < 64; ++y) {
    const float t = static_cast<float>(y) / 63.0f;
    rgba.insert(rgba.end(), {static_cast<std::uint8_t>(90 + 100 * t), static_cast<std::uint8_t>(170 + 60 * t), 250, 255});
  }
  return std::make_shared<engine::Texture>(1, 64, std::move(rgba), "demo sky");
}

class DemoLayer : public engine::Layer {
 public:
  bool init() override {
    if (!Layer::init()) return false;
    auto background = engine::Sprite::createWithTexture(sky());
    background->setAnchorPoint(engine::Vec2(0, 0));
    background->setScale(1024.0f, 768.0f / 64.0f);
    addChild(background, -10);

    const engine::Color4B colours[] = {{230, 60, 60, 255}, {250, 200, 40, 255}, {60, 190, 90, 255}, {80, 120, 230, 255}};
    for (int i = 0; i < 4; ++i) {
      auto balloon = engine::Sprite::createWithTexture(disc(120, colours[i], "demo balloon"));
      balloon->setPosition(200.0f + 200.0f * static_cast<float>(i), 300.0f);
      balloon->setScale(1.0f, 1.2f);
      addChild(balloon);
      balloons_.push_back(balloon);
    }

    title_ = engine::Label::create("Zeffolo", "Arial Rounded MT Bold", 90);
    title_->setPosition(512, 620);
    title_->setColor(engine::Color3B{255, 255, 255});
    addChild(title_, 5);

    engine::TextureCache::shared().add("demo button.png", disc(110, {255, 140, 0, 255}, "demo button.png"));
    engine::TextureCache::shared().add("demo button pressed.png", disc(100, {255, 90, 0, 255}, "demo button pressed.png"));
    auto button = engine::MenuItemImage::create("demo button.png", "demo button pressed.png",
                                                [this](engine::MenuItemImage& item) {
                                                  ++taps_;
                                                  engine::log("demo: button %d tapped (%d)", item.tag(), taps_);
                                                  title_->setString("Tapped " + std::to_string(taps_));
                                                });
    button->setTag(1000);
    button->setPosition(512, 132);
    addChild(engine::Menu::create({button}), 10);

    setBackKeyEnabled(true);
    scheduleUpdate();
    return true;
  }

  void update(float dt) override {
    time_ += dt;
    for (std::size_t i = 0; i < balloons_.size(); ++i) {
      balloons_[i]->setRotation(10.0f * std::sin(time_ * 2.0f + static_cast<float>(i)));
      balloons_[i]->setPositionY(300.0f + 40.0f * std::sin(time_ + static_cast<float>(i)));
    }
  }

  void onBackKey() override { engine::log("demo: Back"); }

 private:
  std::vector<engine::SpritePtr> balloons_;
  engine::LabelPtr title_;
  float time_ = 0.0f;
  int taps_ = 0;
};

class DemoApplication final : public engine::Application {
 public:
  bool applicationDidFinishLaunching() override {
    auto scene = engine::Scene::create();
    auto layer = engine::makeNode<DemoLayer>();
    if (!scene || !layer) return false;
    scene->addChild(layer);
    engine::Director::shared().runWithScene(scene);
    return true;
  }
  void applicationDidEnterBackground() override { engine::Director::shared().pause(); }
  void applicationWillEnterForeground() override { engine::Director::shared().resume(); }
};

}  // namespace

std::unique_ptr<engine::Application> createApplication() { return std::make_unique<DemoApplication>(); }

}  // namespace zeffolo
