/*
 * Plays the lobby by choosing body parameters and giving the screen point to tap next. Next makes
 * a plan once for each new lobby, either the given picks or those ChoosePicks ranks against the
 * obstacles shown, and then returns at most one point per call. plan_ holds the names still to
 * tap; a button that cannot be hit yet stays at its front for a later call. Once the plan is empty
 * and three picks are counted, the play button's point is given.
 */
#include "app/LobbyBot.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "app/TextFile.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/UiSystem.h"
#include "game/core/PlayerParams.h"
#include "game/level/GameManager.h"
#include "game/lobby/Lobby.h"
#include "game/lobby/ModifierButton.h"
#include "game/lobby/ObstacleIndicator.h"
#include "game/player/TouchInput.h"
#include "game/track/Obstacle.h"

namespace app {
namespace {

constexpr int kPicks = 3;
constexpr float kVisible = 20.0f;  // pixels: a button smaller than this is still popping in

game::Lobby* CurrentLobby() {
  game::LevelFlow* level = game::GameClass::gameManager.Get();
  return level ? level->lobby() : nullptr;
}

// Whether picking `param` moves a layer of the obstacle's rule the way the rule wants
// (`sign` 1: grows a layer it wants big or shrinks one it wants small, which is what
// the indicator's badge will show) or against it (`sign` -1).
bool Moves(const std::string& param, const game::Obstacle& obstacle, float sign) {
  const game::TouchInput* touch = game::GameClass::touchInput.Get();
  const game::PlayerParams* params = touch ? touch->playerParams.Get() : nullptr;
  const game::PlayerParam* p = params ? params->Find(param) : nullptr;
  if (!p) return false;
  // The product's sign compares what the rule wants with what the parameter does: minValue -0.5
  // and coefficient -0.2 give 0.1, a help, while coefficient 0.2 gives -0.1, a hindrance. A zero
  // on either side is neither.
  for (const game::PassingMorphing& entry : obstacle.passingMorphings) {
    for (const game::ParamMorphing& link : p->paramMorphings) {
      if (link.morphing == entry.passingMorphing &&
          sign * entry.minValue * link.coefficient > 0.0f) {
        return true;
      }
    }
  }
  return false;
}

bool Helps(const std::string& param, const game::Obstacle& obstacle) {
  return Moves(param, obstacle, 1.0f);
}

bool Hinders(const std::string& param, const game::Obstacle& obstacle) {
  return Moves(param, obstacle, -1.0f);
}

bool Opposed(const game::ModifierButton& a, const game::ModifierButton& b) {
  return a.opposite.Get() == &b || b.opposite.Get() == &a;
}

std::string Joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& name : names) out += (out.empty() ? "" : ", ") + name;
  return out;
}

}  // namespace

bool LobbyBot::Waits() {
  const game::Lobby* lobby = CurrentLobby();
  return lobby && !lobby->played();
}

LobbyBot::Move LobbyBot::Next() {
  game::Lobby* lobby = CurrentLobby();
  if (!lobby || lobby->played()) return {};
  // The lobby binds its indicators in the scene's first frame; plan after it.
  if (ml::SceneManager::Get().time().sceneTime <= 0.0) return {true, std::nullopt};
  if (lobby_.Get() != lobby) StartLobby(*lobby);
  return {true, NextPick()};
}

void LobbyBot::StartLobby(game::Lobby& lobby) {
  // lobby_ and buttons_ must be set before ChoosePicks, which reads both. given_ is copied, so
  // using up the plan leaves it whole for the next lobby.
  lobby_ = &lobby;
  std::vector<game::ModifierButton*> found;
  lobby.sceneObject().GetComponentsInChildren(found, true);
  buttons_.assign(found.begin(), found.end());
  plan_ = given_.empty() ? ChoosePicks() : given_;
}

std::vector<std::string> LobbyBot::ChoosePicks() {
  std::vector<game::Obstacle*> ahead;  // the bound slots, nearest first
  if (ml::SceneObject* slots = lobby_->obstaclesIndicators.Get()) {
    for (ml::SceneObject* slot : slots->children()) {
      // The first inactive slot ends the list; slots after it are not looked at.
      if (!slot->activeSelf()) break;
      auto* indicator = slot->GetComponent<game::ObstacleIndicator>();
      if (game::Obstacle* obstacle = indicator ? indicator->obstacle.Get() : nullptr) {
        ahead.push_back(obstacle);
      }
    }
  }
  struct Candidate {
    game::ModifierButton* button;
    int helped = 0;
    int hindered = 0;
    size_t nearest = SIZE_MAX;  // the nearest obstacle it helps against
    float tie = 0.0f;
  };
  std::vector<Candidate> candidates;
  for (const ml::Ref<game::ModifierButton>& ref : buttons_) {
    game::ModifierButton* button = ref.Get();
    if (!button) continue;
    // The tie-breaker is drawn once per button, before sorting: drawing inside the comparison
    // would give it changing answers, which std::sort does not allow.
    Candidate c{button, 0, 0, SIZE_MAX, random_.Value()};
    for (size_t i = 0; i < ahead.size(); ++i) {
      // A parameter can both hinder and help one obstacle through different layers, so the
      // hindrance is counted before the early continue.
      if (Hinders(button->param, *ahead[i])) ++c.hindered;
      if (!Helps(button->param, *ahead[i])) continue;
      ++c.helped;
      // A button that helps nowhere keeps SIZE_MAX and so comes last in the final order by nearest
      // obstacle.
      c.nearest = std::min(c.nearest, i);
    }
    candidates.push_back(c);
  }
  // For Worst, 0 helped and 2 hindered nets -2 and goes before a net of 0, which goes before 1.
  // Otherwise only helped counts: 3 helped and 2 hindered beats 2 helped and none hindered.
  const bool worst = aim_ == Aim::Worst;
  std::sort(candidates.begin(), candidates.end(), [worst](const Candidate& a, const Candidate& b) {
    if (worst) {
      // What works against the obstacles first, then what helps against none.
      const int netA = a.helped - a.hindered;
      const int netB = b.helped - b.hindered;
      return netA != netB ? netA < netB : a.tie < b.tie;
    }
    return a.helped != b.helped ? a.helped > b.helped : a.tie < b.tie;
  });
  std::vector<Candidate> chosen;
  for (const Candidate& c : candidates) {
    if (static_cast<int>(chosen.size()) == kPicks) break;
    // The better ranked of two opposites wins its place; skipping the other can leave fewer than
    // three names.
    const bool clash = std::any_of(chosen.begin(), chosen.end(), [&](const Candidate& other) {
      return Opposed(*c.button, *other.button);
    });
    if (!clash) chosen.push_back(c);
  }
  // What helps the nearest obstacle is picked first, so it is that obstacle's main pick.
  std::stable_sort(chosen.begin(), chosen.end(),
                   [](const Candidate& a, const Candidate& b) { return a.nearest < b.nearest; });
  std::vector<std::string> names;
  for (const Candidate& c : chosen) names.push_back(c.button->param);
  return names;
}

game::ModifierButton* LobbyBot::ButtonFor(const std::string& param) const {
  for (const ml::Ref<game::ModifierButton>& ref : buttons_) {
    game::ModifierButton* button = ref.Get();
    if (button && button->param == param) return button;
  }
  return nullptr;
}

std::optional<glm::vec2> LobbyBot::TapPoint(const ml::SceneObject& object) const {
  const auto* ui = ml::SceneManager::Get().FindSystem<ml::UiSystem>();
  const std::optional<ml::UiBounds> bounds = ui ? ui->ScreenBoundsOf(object) : std::nullopt;
  // Without a UI system bounds is empty as well, so this return also protects the use of ui below.
  if (!bounds || bounds->size.x < kVisible || bounds->size.y < kVisible) return std::nullopt;
  const ml::UiHit hit = ui->HitTest(bounds->center());
  // The button found at the centre must be the object's own: if something else is hit there, or it
  // cannot be clicked, no tap is given.
  if (!hit.button || &hit.button->sceneObject() != &object || !hit.button->CanClick()) {
    return std::nullopt;
  }
  return bounds->center();
}

std::optional<glm::vec2> LobbyBot::NextPick() {
  while (!plan_.empty()) {
    game::ModifierButton* button = ButtonFor(plan_.front());
    if (!button || button->clicked) {
      plan_.erase(plan_.begin());
      continue;
    }
    const std::optional<glm::vec2> tap = TapPoint(button->sceneObject());
    // The name is dropped as soon as its point is handed out, not when the click is seen, so the
    // caller has to perform the tap.
    if (tap) plan_.erase(plan_.begin());
    return tap;
  }
  if (game::ModifierButton::buttonsClicked >= kPicks) {
    ml::SceneObject* play = lobby_->playButton.Get();
    return play ? TapPoint(*play) : std::nullopt;
  }
  // Fewer picks than needed (a given pair of opposites): add one that fits.
  std::vector<game::ModifierButton*> open;
  for (const ml::Ref<game::ModifierButton>& ref : buttons_) {
    game::ModifierButton* button = ref.Get();
    if (!button || button->clicked) continue;
    const bool clash = std::any_of(buttons_.begin(), buttons_.end(), [&](const auto& other) {
      return other.Get() && other->clicked && Opposed(*button, *other.Get());
    });
    if (!clash) open.push_back(button);
  }
  if (open.empty()) return std::nullopt;
  // Storing the draw in plan_ keeps the same button for the next call if it cannot be tapped yet.
  // The index relies on Range leaving out its upper bound.
  plan_.push_back(
      open[static_cast<size_t>(random_.Range(0, static_cast<int>(open.size())))]->param);
  return NextPick();
}

std::string LobbyBot::CheckPicks(const std::vector<std::string>& picks,
                                 const std::filesystem::path& contentRoot) {
  if (picks.empty()) return {};
  const std::string file = "assets/playerParams.json";
  std::vector<std::string> known;
  try {
    std::string text;
    // An unreadable file, broken JSON and a missing member thus all end in the one catch below.
    if (!ReadTextFile(contentRoot / file, text)) text.clear();  // the parse then fails
    const nlohmann::json params = nlohmann::json::parse(text);
    for (const nlohmann::json& p : params.at("playerParams")) {
      known.push_back(p.at("paramName").get<std::string>());
    }
  } catch (const nlohmann::json::exception&) {
    return "morphlane: --picks: cannot read the body parameters of " +
           (contentRoot / file).string();
  }
  // The list is put back together with commas for the message, which names only the first unknown
  // pick.
  std::string value;
  for (const std::string& name : picks) value += (value.empty() ? "" : ",") + name;
  for (const std::string& name : picks) {
    if (std::find(known.begin(), known.end(), name) != known.end()) continue;
    return "morphlane: bad value for --picks: \"" + value + "\" (" + name +
           " is not a body parameter; " + file + " has " + Joined(known) + ")";
  }
  return {};
}

}  // namespace app
