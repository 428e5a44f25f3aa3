#pragma once
// The game fixture with the settings panel and the track helpers registered, the
// shipped content at hand and taps on the screen.
#include <memory>
#include <string>

#include "engine/assets/ContentLibrary.h"
#include "engine/assets/Template.h"
#include "engine/input/TouchService.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "game/core/CoreTypes.h"
#include "game/core/SettingsView.h"
#include "game/track/TrackTypes.h"
#include "tests/game/GameFixture.h"

namespace gametest {

class ShippedFixture : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    game::RegisterCoreTypes();
    game::RegisterTrackTypes();
    library = std::make_unique<ml::ContentLibrary>(ML_CONTENT_DIR);
    touch = &ml::SceneManager::Get().GetSystem<ml::TouchService>();
    touch->SetScreenSize(1080, 1920);
  }

  ml::SceneObject& Shipped(const std::string& path, ml::SceneObject* parent = nullptr) {
    return ml::Instantiate(library->Load<ml::Template>(path), parent);
  }

  // The middle of `object` as it is on the screen now.
  glm::vec2 CenterOf(const ml::SceneObject& object) const {
    const auto bounds = ml::SceneManager::Get().GetSystem<ml::UiSystem>().ScreenBoundsOf(object);
    EXPECT_TRUE(bounds.has_value()) << object.name() << " is not on the screen";
    return bounds ? bounds->center() : glm::vec2(-1.0f);
  }

  void TapAt(glm::vec2 p) {
    touch->PointerDown(0, p.x, p.y);
    touch->PointerUp(0, p.x, p.y);
    Step();
  }

  std::unique_ptr<ml::ContentLibrary> library;
  ml::TouchService* touch = nullptr;
};

}  // namespace gametest
