/*
 * Turns seeded random draws into touch and key events, frame by frame, until a budget of events is
 * spent. BeforeFrame first releases last frame's keys and moves or lifts the fingers already down,
 * then starts at most one thing: the next rapid press, a frame of waiting or a fresh action.
 * Presses and moves go through Feed, which refuses them past the budget; releases are counted
 * directly, so the count can end above it.
 */
#include "app/Monkey.h"

#include <algorithm>

#include "engine/core/SceneManager.h"
#include "engine/input/TouchService.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiSystem.h"

namespace app {
namespace {

constexpr int kMaxFingers = 5;

ml::TouchService* Touch() {
  return ml::SceneManager::Get().FindSystem<ml::TouchService>();
}

// The keys something in the game reads, and a few it does not.
constexpr ml::Key kKeys[] = {ml::Key::Escape, ml::Key::LeftControl, ml::Key::O,
                             ml::Key::Space,  ml::Key::Enter,       ml::Key::Left};

}  // namespace

Monkey::Monkey(unsigned long long seed, long long events)
    : random_(seed ^ 0x3A7E5EEDull), budget_(events) {}

bool Monkey::Feed() {
  if (fed_ >= budget_) return false;
  ++fed_;
  return true;
}

glm::vec2 Monkey::RandomPoint() {
  const glm::vec2 screen = Touch()->screenSize();
  return {random_.Range(0.0f, screen.x), random_.Range(0.0f, screen.y)};
}

std::vector<glm::vec2> Monkey::ControlCentres() const {
  std::vector<glm::vec2> out;
  auto* ui = ml::SceneManager::Get().FindSystem<ml::UiSystem>();
  if (!ui) return out;
  std::vector<ml::UiButton*> buttons;
  for (ml::SceneObject* root : ml::SceneManager::Get().activeScene().roots()) {
    root->GetComponentsInChildren(buttons);
  }
  const glm::vec2 screen = Touch()->screenSize();
  for (ml::UiButton* button : buttons) {
    const std::optional<ml::UiBounds> bounds = ui->ScreenBoundsOf(button->sceneObject());
    if (!bounds) continue;
    // Only what a thumb can reach: on the screen (not a panel slid away), and the hit test
    // finds this button at its centre.
    const glm::vec2 c = bounds->center();
    const bool onScreen = c.x >= 0.0f && c.y >= 0.0f && c.x < screen.x && c.y < screen.y;
    if (onScreen && ui->HitTest(c).button == button) out.push_back(c);
  }
  return out;
}

// Gives the lowest id not in use, so with 0 and 2 down the next finger is 1; -1 when all five are
// down.
int Monkey::FreeFinger() const {
  for (int id = 0; id < kMaxFingers; ++id) {
    const bool used =
        std::any_of(fingers_.begin(), fingers_.end(), [id](const Thumb& t) { return t.id == id; });
    if (!used) return id;
  }
  return -1;
}

void Monkey::TouchDown(glm::vec2 at, glm::vec2 velocity, int frames) {
  const int id = FreeFinger();
  // The finger is tested first, so a press that finds none free uses up no event.
  if (id < 0 || !Feed()) return;
  Touch()->PointerDown(id, at.x, at.y);
  fingers_.push_back({id, at, velocity, frames});
}

void Monkey::TapControl(bool rapid) {
  const std::vector<glm::vec2> controls = ControlCentres();
  if (controls.empty()) {
    TouchDown(RandomPoint(), {0.0f, 0.0f}, random_.Range(1, 6));
    return;
  }
  const glm::vec2 at =
      controls[static_cast<size_t>(random_.Range(0, static_cast<int>(controls.size())))];
  TouchDown(at, {0.0f, 0.0f}, rapid ? 1 : random_.Range(1, 8));
  if (rapid) {
    rapidLeft_ = random_.Range(2, 7);
    rapidAt_ = at;
  }
}

void Monkey::PressKey() {
  const ml::Key key = kKeys[random_.Range(0, static_cast<int>(std::size(kKeys)))];
  if (!Feed()) return;
  Touch()->KeyDown(key);
  keysUp_.push_back(key);
}

void Monkey::StartAction() {
  // One draw picks the action, each limit being the sum of the shares so far: 0.75 is past the
  // drags' 0.73 and below 0.81, so several fingers go down.
  const float pick = random_.Value();
  const glm::vec2 screen = Touch()->screenSize();
  if (pick < 0.30f) {
    TapControl(false);
  } else if (pick < 0.38f) {
    TapControl(true);
  } else if (pick < 0.58f) {
    TouchDown(RandomPoint(), {0.0f, 0.0f}, random_.Range(1, 20));  // beside the controls
  } else if (pick < 0.73f) {
    const glm::vec2 v{random_.Range(-0.02f, 0.02f) * screen.x,
                      random_.Range(-0.01f, 0.01f) * screen.y};
    TouchDown(RandomPoint(), v, random_.Range(5, 60));
  } else if (pick < 0.81f) {
    // One finger may be down already, so five can be asked for with four free; TouchDown drops the
    // one too many.
    const int count = random_.Range(2, kMaxFingers + 1);
    for (int i = 0; i < count; ++i) {
      const glm::vec2 v{random_.Range(-4.0f, 4.0f), random_.Range(-4.0f, 4.0f)};
      TouchDown(RandomPoint(), v, random_.Range(1, 40));
    }
  } else if (pick < 0.87f) {
    PressKey();
  } else {
    idle_ = random_.Range(1, 60);  // let the run go on untouched a while
  }
}

void Monkey::StepFingers() {
  const glm::vec2 screen = Touch()->screenSize();
  // No step in the loop head: erasing moves the next finger into place i, which must be looked at
  // again.
  for (size_t i = 0; i < fingers_.size();) {
    Thumb& t = fingers_[i];
    // The count drops before the test, so a finger put down with 1 frame comes up on the very next
    // call.
    if (--t.framesLeft <= 0 || fed_ >= budget_) {
      // A finger that is down always comes up, even past the budget.
      ++fed_;
      Touch()->PointerUp(t.id, t.at.x, t.at.y);
      fingers_.erase(fingers_.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    // Velocity is tested before Feed, so a finger that rests costs no events.
    if (t.velocity != glm::vec2(0.0f) && Feed()) {
      t.at = glm::clamp(t.at + t.velocity, glm::vec2(0.0f), screen);
      Touch()->PointerMove(t.id, t.at.x, t.at.y);
    }
    ++i;
  }
}

void Monkey::BeforeFrame() {
  ml::TouchService* touch = Touch();
  // The helpers use Touch() without a test of their own, so this one must come before them.
  if (!touch) return;
  for (ml::Key key : keysUp_) {
    ++fed_;
    touch->KeyUp(key);
  }
  keysUp_.clear();
  StepFingers();
  // StepFingers has just lifted the previous one-frame press, so release and new press can fall in
  // the same frame.
  if (rapidLeft_ > 0 && fingers_.empty()) {
    --rapidLeft_;
    TouchDown(rapidAt_, {0.0f, 0.0f}, 1);
    return;
  }
  if (idle_ > 0) {
    --idle_;
    return;
  }
  if (fed_ < budget_ && fingers_.size() < 2) StartAction();
}

}  // namespace app
