#include "app/Autoplay.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "engine/core/SceneManager.h"
#include "engine/input/TouchService.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiText.h"
#include "game/boss/Boss.h"
#include "game/core/NumericIndicator.h"
#include "game/core/SettingsView.h"
#include "game/player/Player.h"
#include "game/player/TouchInput.h"
#include "game/track/Enemy.h"
#include "game/track/Modifier.h"

namespace app {
namespace {

constexpr int kFinger = 0;
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kTrackEdge = 3.0f;  // as far sideways as the bot aims
constexpr float kRowDepth = 2.0f;   // things this close in depth stand side by side
constexpr float kPassed = 0.5f;     // behind the runner by this much: gone by
// An enemy's body and the reach of its punch stand beside a runner that is level with
// its feet: swerving back across its lane before then runs into it from the side.
constexpr float kEnemyDepth = 1.5f;

ml::TouchService* Touch() {
  return ml::SceneManager::Get().FindSystem<ml::TouchService>();
}

// The number written on something, as a player reads it: the first label in its
// hierarchy that is a whole number ("+35", "120").
std::optional<int> ShownNumber(ml::SceneObject& object, std::vector<ml::UiText*>& labels) {
  labels.clear();
  object.GetComponentsInChildren(labels);
  for (ml::UiText* label : labels) {
    std::string_view text = label->text;
    if (text.starts_with('+')) text.remove_prefix(1);
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec == std::errc() && end == text.data() + text.size() && !text.empty()) return value;
  }
  return std::nullopt;
}

void CollectTagged(ml::SceneObject& object, const char* tag, std::vector<ml::SceneObject*>& out) {
  if (!object.activeSelf()) return;
  if (object.CompareTag(tag)) out.push_back(&object);
  for (ml::SceneObject* child : object.children()) CollectTagged(*child, tag, out);
}

}  // namespace

std::optional<float> Autoplay::AimFor(const std::vector<Sighting>& ahead, glm::vec3 runner) {
  const Sighting* nearest = nullptr;
  for (const Sighting& s : ahead) {
    if (s.position.z + s.depth < runner.z + kPassed) continue;
    if (!nearest || s.position.z < nearest->position.z) nearest = &s;
  }
  if (!nearest) return std::nullopt;
  // The row of things beside the nearest one: take the best of them, or else find the
  // lane furthest from all of them.
  const Sighting* best = nullptr;
  const Sighting* leastBad = nullptr;  // of what cannot be passed by
  for (const Sighting& s : ahead) {
    if (std::abs(s.position.z - nearest->position.z) > kRowDepth) continue;
    if (s.take && (!best || s.worth > best->worth)) best = &s;
    if (!s.avoidable && (!leastBad || s.worth > leastBad->worth)) leastBad = &s;
  }
  if (!best) best = leastBad;
  if (best) return std::clamp(best->position.x, -kTrackEdge, kTrackEdge);
  float lane = runner.x;
  float room = -1.0f;
  for (const float candidate : {-kTrackEdge, 0.0f, kTrackEdge, runner.x}) {
    float closest = 1e9f;
    for (const Sighting& s : ahead) {
      if (std::abs(s.position.z - nearest->position.z) > kRowDepth) continue;
      closest = std::min(closest, std::abs(s.position.x - candidate));
    }
    // Ties go to the lane nearest the runner: no needless swerves.
    if (closest > room + 0.25f) {
      room = closest;
      lane = candidate;
    }
  }
  return lane;
}

bool Autoplay::Misjudges(ml::ObjectHandle thing) {
  for (const auto& [seen, wrong] : judged_) {
    if (seen == thing) return wrong;
  }
  const bool wrong = random_.Value() < (1.0f - style_.skill) * 0.6f;
  judged_.emplace_back(thing, wrong);
  return wrong;
}

void Autoplay::SeeGates(glm::vec3 runner, float reach) {
  gates_.clear();
  for (ml::SceneObject* root : ml::SceneManager::Get().activeScene().roots()) {
    root->GetComponentsInChildren(gates_);
  }
  for (game::Modifier* gate : gates_) {
    const glm::vec3 p = gate->transform().position();
    if (p.z < runner.z + kPassed || p.z > runner.z + reach) continue;
    // A pair is judged once, as one choice: a wrong judgement swaps the two gates.
    const game::Modifier* partner = gate->otherGate.Get();
    const ml::ObjectHandle own = gate->Handle();
    const ml::ObjectHandle pair =
        partner && partner->Handle().index < own.index ? partner->Handle() : own;
    const bool take = gate->isGreen != Misjudges(pair);
    // Wrongly judged, the worse gate looks the better one.
    ahead_.push_back({p, take, Misjudges(pair) ? -gate->value : gate->value, false});
  }
}

// Enemies carry the tag "Enemy" and show their power as a number; the runner's own
// number floats above it. A weaker enemy is worth running into, a stronger one is not.
void Autoplay::SeeEnemies(glm::vec3 runner, float reach) {
  const game::NumericIndicator* own = game::GameClass::numericIndicator.Get();
  const int mine = own ? own->IndicatorValue() : 0;
  enemies_.clear();
  for (ml::SceneObject* root : ml::SceneManager::Get().activeScene().roots()) {
    CollectTagged(*root, "Enemy", enemies_);
  }
  for (ml::SceneObject* enemy : enemies_) {
    const glm::vec3 p = enemy->transform().position();
    if (p.z + kEnemyDepth < runner.z + kPassed || p.z > runner.z + reach) continue;
    // The number floats above the enemy as a whole, beside the tagged body the runner
    // touches: read it where the player sees it.
    game::Enemy* whole = enemy->GetComponentInParent<game::Enemy>();
    ml::SceneObject& shown = whole ? whole->sceneObject() : *enemy;
    const std::optional<int> power = ShownNumber(shown, labels_);
    if (!power) continue;
    const bool take = (*power < mine) != Misjudges(enemy->Handle());
    ahead_.push_back({p, take, mine - *power, true, kEnemyDepth});
  }
}

void Autoplay::LookAhead(glm::vec3 runner) {
  ahead_.clear();
  // A sharp player reads the track far ahead; a weak one notices things late.
  const float reach = 5.0f + 11.0f * style_.skill;
  SeeGates(runner, reach);
  SeeEnemies(runner, reach);
}

bool Autoplay::IsSettingsControl(const ml::UiButton& button) const {
  return button.sceneObject().GetComponentInParent<game::SettingsView>() != nullptr;
}

bool Autoplay::OnScreen(glm::vec2 point) const {
  const glm::vec2 screen = Touch()->screenSize();
  return point.x >= 0.0f && point.y >= 0.0f && point.x < screen.x && point.y < screen.y;
}

bool Autoplay::SeeButtons() {
  auto* ui = ml::SceneManager::Get().FindSystem<ml::UiSystem>();
  if (!ui) return false;
  buttons_.clear();
  targets_.clear();
  for (ml::SceneObject* root : ml::SceneManager::Get().activeScene().roots()) {
    root->GetComponentsInChildren(buttons_);
  }
  for (ml::UiButton* button : buttons_) {
    if (!button->CanClick() || (!style_.pressSettings && IsSettingsControl(*button))) continue;
    const std::optional<ml::UiBounds> bounds = ui->ScreenBoundsOf(button->sceneObject());
    if (!bounds || !OnScreen(bounds->center())) continue;  // slid away, as the lobby does
    const ml::UiHit hit = ui->HitTest(bounds->center());
    if (hit.button == button) targets_.push_back(bounds->center());
  }
  return !targets_.empty();
}

void Autoplay::PressButton(bool justShown) {
  // A person reads a panel before pressing it, a slower one for longer.
  if (justShown) {
    waitFrames_ = random_.Range(20, 40) + static_cast<int>((1.0f - style_.skill) * 40.0f);
  }
  if (waitFrames_ > 0) return;
  Tap(targets_[static_cast<size_t>(random_.Range(0, static_cast<int>(targets_.size())))]);
  waitFrames_ = random_.Range(20, 40);
}

void Autoplay::Tap(glm::vec2 point) {
  LiftFinger();
  point_ = point;
  Touch()->PointerDown(kFinger, point.x, point.y);
  tapFrames_ = 3;
}

void Autoplay::LiftFinger() {
  if (!steering_) return;
  Touch()->PointerUp(kFinger, point_.x, point_.y);
  steering_ = false;
}

void Autoplay::Steer() {
  ml::TouchService* touch = Touch();
  const glm::vec2 screen = touch->screenSize();
  if (!steering_) {
    point_ = {screen.x * 0.5f, screen.y * 0.75f};
    touch->PointerDown(kFinger, point_.x, point_.y);
    steering_ = true;
    return;
  }
  const game::Player* runner = game::GameClass::player.Get();
  if (!runner) return;
  const glm::vec3 at = runner->transform().position();
  LookAhead(at);
  const std::optional<float> aim = AimFor(ahead_, at);
  const float error = aim ? *aim - at.x : 0.0f;
  // The speed a person's thumb gives, looser for a weaker player; a drag of one
  // screen height's 1/480 per frame moves the runner about one unit a second.
  const float fastest = 4.0f + 8.0f * style_.skill;
  const float speed = std::clamp(error * 3.0f, -fastest, fastest);
  point_.x += speed * screen.y / 480.0f;
  touch->PointerMove(kFinger, point_.x, point_.y);
  // At the edge of the screen the thumb lifts and comes back to the middle.
  if (point_.x < screen.x * 0.05f || point_.x > screen.x * 0.95f) LiftFinger();
}

Autoplay::Phase Autoplay::Look() {
  const game::Player* runner = game::GameClass::player.Get();
  const game::Boss* boss = runner ? runner->boss.Get() : nullptr;
  if (boss && boss->enabled()) return Phase::Duel;
  if (SeeButtons()) return Phase::Menu;
  if (runner && runner->isMoving) return Phase::Run;
  // The game waits for the first touch (its hint shows on the screen).
  const game::TouchInput* input = game::GameClass::touchInput.Get();
  if (runner && input && input->onFingerDownCallback) return Phase::Start;
  return Phase::Wait;
}

void Autoplay::BeforeFrame() {
  ml::TouchService* touch = Touch();
  if (!touch) return;
  if (tapFrames_ > 0) {
    if (--tapFrames_ == 0) touch->PointerUp(kFinger, point_.x, point_.y);
    return;
  }
  if (waitFrames_ > 0) --waitFrames_;
  const game::Player* runner = game::GameClass::player.Get();
  const ml::ObjectHandle level = runner ? runner->Handle() : ml::ObjectHandle{};
  if (level != level_) {  // a new level: what was judged belongs to the old one
    level_ = level;
    judged_.clear();
  }
  if (lobby_.Waits()) {  // the lobby first: three picks and play, then the level
    LiftFinger();
    if (waitFrames_ > 0) return;
    if (const std::optional<glm::vec2> tap = lobby_.Next().tap) {
      Tap(*tap);
      waitFrames_ = random_.Range(6, 12) + static_cast<int>((1.0f - style_.skill) * 30.0f);
    }
    return;
  }
  const Phase phase = Look();
  const bool justShown = phase != phase_;
  phase_ = phase;
  switch (phase) {
    case Phase::Menu:
      LiftFinger();
      PressButton(justShown);
      return;
    case Phase::Wait:
      LiftFinger();
      return;
    case Phase::Start: {
      // A tap to start, again until the run is on: a panel still fading out takes
      // the first touches for itself.
      LiftFinger();
      if (waitFrames_ > 0) return;
      const glm::vec2 screen = touch->screenSize();
      Tap({screen.x * 0.5f, screen.y * 0.75f});
      waitFrames_ = random_.Range(10, 20) + static_cast<int>((1.0f - style_.skill) * 20.0f);
      return;
    }
    case Phase::Run:
      Steer();
      return;
    case Phase::Duel: {
      LiftFinger();
      if (waitFrames_ > 0) return;
      const glm::vec2 screen = touch->screenSize();
      Tap({screen.x * random_.Range(0.35f, 0.65f), screen.y * random_.Range(0.55f, 0.75f)});
      // A sharp player drums on the screen, so that a tap comes soon after every moment a
      // punch can start (the boss's rhythm leaves a few tenths of a second between its
      // blows); a weak one dawdles.
      const float pause = 0.15f + 0.9f * (1.0f - style_.skill) + random_.Range(0.0f, 0.1f);
      waitFrames_ = static_cast<int>(pause / kFrame);
      return;
    }
  }
}

}  // namespace app
