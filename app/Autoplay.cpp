#include "app/Autoplay.h"

#include <cmath>

#include "engine/core/SceneManager.h"
#include "engine/input/TouchService.h"
#include "engine/ui/UiSystem.h"

namespace app {
namespace {

constexpr int kFinger = 0;

void CollectButtons(ml::SceneObject& object, std::vector<ml::UiButton*>& out) {
  object.GetComponentsInChildren(out);
}

}  // namespace

void Autoplay::StartTap(glm::vec2 point) {
  auto* touch = ml::SceneManager::Get().FindSystem<ml::TouchService>();
  point_ = point;
  touch->PointerDown(kFinger, point.x, point.y);
  plan_ = Plan::Tap;
  framesLeft_ = 3;
}

bool Autoplay::TryTapButton() {
  auto* ui = ml::SceneManager::Get().FindSystem<ml::UiSystem>();
  if (!ui) return false;
  std::vector<ml::UiButton*> buttons;
  for (ml::SceneObject* root : ml::SceneManager::Get().activeScene().roots()) {
    CollectButtons(*root, buttons);
  }
  std::vector<glm::vec2> targets;
  for (ml::UiButton* button : buttons) {
    if (!button->CanClick()) continue;
    const std::optional<ml::UiBounds> bounds = ui->ScreenBoundsOf(button->sceneObject());
    if (!bounds) continue;
    const ml::UiHit hit = ui->HitTest(bounds->center());
    if (hit.button == button) targets.push_back(bounds->center());
  }
  if (targets.empty()) return false;
  StartTap(targets[static_cast<size_t>(random_.Range(0, static_cast<int>(targets.size())))]);
  return true;
}

void Autoplay::StartDrag() {
  auto* touch = ml::SceneManager::Get().FindSystem<ml::TouchService>();
  const glm::vec2 screen = touch->screenSize();
  point_ = {screen.x * 0.5f, screen.y * 0.75f};
  dragTime_ = 0.0f;
  dragAmplitude_ = screen.x * random_.Range(0.1f, 0.3f);
  touch->PointerDown(kFinger, point_.x, point_.y);
  plan_ = Plan::Drag;
  framesLeft_ = random_.Range(30, 90);
}

void Autoplay::BeforeFrame() {
  auto* touch = ml::SceneManager::Get().FindSystem<ml::TouchService>();
  if (!touch) return;
  switch (plan_) {
    case Plan::Tap:
      if (--framesLeft_ <= 0) {
        touch->PointerUp(kFinger, point_.x, point_.y);
        plan_ = Plan::Idle;
        cooldown_ = random_.Range(4, 10);
      }
      return;
    case Plan::Drag: {
      dragTime_ += 1.0f / 60.0f;
      const float x = touch->screenSize().x * 0.5f + dragAmplitude_ * std::sin(dragTime_ * 2.0f);
      touch->PointerMove(kFinger, x, point_.y);
      point_.x = x;
      if (--framesLeft_ <= 0) {
        touch->PointerUp(kFinger, point_.x, point_.y);
        plan_ = Plan::Idle;
        cooldown_ = random_.Range(4, 12);
      }
      return;
    }
    case Plan::Idle:
      if (--cooldown_ > 0) return;
      // Buttons now and then; mostly the finger plays (steering, taps).
      if (random_.Value() < 0.4f && TryTapButton()) return;
      // Mostly quick taps (they start runs and throw punches), now and then a steer.
      if (random_.Value() < 0.75f) {
        const glm::vec2 screen = touch->screenSize();
        StartTap({screen.x * random_.Range(0.3f, 0.7f), screen.y * random_.Range(0.55f, 0.8f)});
      } else {
        StartDrag();
      }
      return;
  }
}

}  // namespace app
