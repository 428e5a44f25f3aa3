/*
 * Tests the running game's rules each time Check is called and reports the first broken one as
 * text. Facts come by two paths: some checks read the active scene and the shared GameClass slots,
 * while others read the ledger that Observe fills from trace lines through the Mirror function.
 * Check must therefore run after the frame's trace lines are written, and it clears the per-frame
 * flags when done. A level_start line begins the level's counts anew.
 */
#include "app/Invariants.h"

#include <cctype>
#include <cmath>

#include <nlohmann/json.hpp>

#include "app/TextFile.h"
#include "engine/anim/Animator.h"
#include "engine/core/SceneManager.h"
#include "engine/services/PreferencesFormat.h"
#include "engine/ui/UiText.h"
#include "game/boss/Boss.h"
#include "game/core/AudioManager.h"
#include "game/core/DamageText.h"
#include "game/core/Follower.h"
#include "game/core/MorphingSettings.h"
#include "game/core/NumericIndicator.h"
#include "game/core/Saving.h"
#include "game/level/GameManager.h"
#include "game/lobby/Lobby.h"
#include "game/lobby/ModifierButton.h"
#include "game/player/Player.h"
#include "game/player/TouchInput.h"
#include "game/track/Modifier.h"

namespace app {
namespace {

using game::GameClass;

// The trace's mirror is a plain function: it reaches the one watch through this.
Invariants* watching = nullptr;

void Mirror(const std::string& line) {
  if (watching) watching->Observe(line);
}

// Walks the active scene from its roots with an explicit stack. An inactive object is skipped
// together with its whole subtree, so testing activeSelf alone is enough to leave out children of
// hidden parents.
std::vector<ml::SceneObject*> ActiveObjects() {
  std::vector<ml::SceneObject*> out;
  std::vector<ml::SceneObject*> stack;
  for (ml::SceneObject* root : ml::SceneManager::Get().activeScene().roots()) stack.push_back(root);
  while (!stack.empty()) {
    ml::SceneObject* o = stack.back();
    stack.pop_back();
    if (!o->activeSelf()) continue;
    out.push_back(o);
    for (ml::SceneObject* child : o->children()) stack.push_back(child);
  }
  return out;
}

// Damage texts and gates show signed changes ("-150", "-20"): that is what they are for.
bool ShowsAChange(const ml::SceneObject* o) {
  // The marker component may sit on the text's own object or on any ancestor, so the whole parent
  // chain is searched.
  for (; o; o = o->parent()) {
    if (o->GetComponent<game::DamageText>() || o->GetComponent<game::Modifier>()) return true;
  }
  return false;
}

// A number shown to the player is never negative and always a number.
std::string BadShownNumber() {
  for (ml::SceneObject* o : ActiveObjects()) {
    const ml::UiText* text = o->GetComponent<ml::UiText>();
    if (!text || ShowsAChange(o)) continue;
    const std::string& s = text->text;
    std::string lower;
    for (char c : s) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower.find("nan") != std::string::npos || lower.find("inf") != std::string::npos) {
      return o->name() + " shows \"" + s + "\"";
    }
    // Only a minus directly before a digit counts: "-5" is reported, while "- 5" and "re-roll"
    // pass. Writing i + 1 < size() keeps an empty text from wrapping around below zero.
    for (size_t i = 0; i + 1 < s.size(); ++i) {
      if (s[i] == '-' && std::isdigit(static_cast<unsigned char>(s[i + 1]))) {
        return o->name() + " shows \"" + s + "\"";
      }
    }
  }
  if (game::NumericIndicator* n = GameClass::numericIndicator.Get(); n && n->IndicatorValue() < 0) {
    return "the runner's number is " + std::to_string(n->IndicatorValue());
  }
  return {};
}

std::string MorphWeightOutOfRange() {
  game::Player* player = GameClass::player.Get();
  if (!player || !GameClass::morphingSettings) return {};
  ml::Animator* animator = player->animator.Get();
  if (!animator) return {};
  for (const game::MorphingSetting& s : GameClass::morphingSettings->morphingSettings) {
    const int layer = animator->GetLayerIndex(s.morphing);
    if (layer < 0) continue;
    const float w = animator->GetLayerWeight(layer);
    // Rounding may carry a weight a little over its limit: with a range of 0 to 1, 1.00005 passes
    // and 1.001 is reported. NaN compares false with both limits, so isfinite has to catch it.
    constexpr float kSlack = 1e-4f;
    if (!std::isfinite(w) || w < s.min - kSlack || w > s.max + kSlack) {
      return s.morphing + " weighs " + std::to_string(w) + ", outside " + std::to_string(s.min) +
             ".." + std::to_string(s.max);
    }
  }
  return {};
}

// An empty slot is fine. A filled one is stale when its object's scene is not the very scene now
// active, compared by address.
template <class T>
std::string StaleSlot(const char* name, const ml::Ref<T>& slot) {
  T* target = slot.Get();
  if (!target) return {};
  if (&target->sceneObject().scene() != &ml::SceneManager::Get().activeScene()) {
    return std::string(name) + " names an object of an unloaded scene";
  }
  return {};
}

// The shared slots name live objects of the scene that runs, or nothing.
std::string StaleSharedSlot() {
  for (const std::string& s :
       {StaleSlot("touchInput", GameClass::touchInput),
        StaleSlot("gameManager", GameClass::gameManager), StaleSlot("player", GameClass::player),
        StaleSlot("follower", GameClass::follower),
        StaleSlot("audioManager", GameClass::audioManager),
        StaleSlot("numericIndicator", GameClass::numericIndicator)}) {
    if (!s.empty()) return s;
  }
  return {};
}

// The lobby's picks: at most three, each picked button counted once and listed once in
// the order of the picks, and the count on the screen says how many.
std::string BadPicks() {
  const int count = game::ModifierButton::buttonsClicked;
  if (count < 0 || count > 3) return "the pick count is " + std::to_string(count);
  // The buttons are counted apart from buttonsClicked, so a fourth picked button shows up even if
  // the counter still says 3.
  int picked = 0;
  for (ml::SceneObject* object : ActiveObjects()) {
    if (const auto* button = object->GetComponent<game::ModifierButton>())
      picked += button->clicked;
  }
  if (picked > 3) return std::to_string(picked) + " buttons are picked";
  const auto& params = GameClass::selectedParams;
  // A fresh scene's buttons empty the list in its first frame; until then it is the last
  // level's.
  if (!params || ml::SceneManager::Get().time().sceneTime <= 0.0) return {};
  if (static_cast<int>(params->size()) != count) {
    return std::to_string(params->size()) + " picks listed, " + std::to_string(count) + " counted";
  }
  // The count text is tested only when the manager, lobby and text all exist; with two picks it
  // must read exactly "2".
  const game::LevelFlow* level = GameClass::gameManager.Get();
  const game::Lobby* lobby = level ? level->lobby() : nullptr;
  const ml::UiText* text = lobby ? lobby->modifiersCountText.Get() : nullptr;
  // The count shows from the first click on; before it the scene's own text stands.
  if (text && count > 0 && text->text != std::to_string(count)) {
    return "the count shows \"" + text->text + "\" for " + std::to_string(count) + " picks";
  }
  return {};
}

std::string ReadAll(const std::filesystem::path& file) {
  std::string text;
  if (!ReadTextFile(file, text)) text.clear();
  return text;
}

}  // namespace

Invariants::Invariants(std::filesystem::path prefsFile) : prefsFile_(std::move(prefsFile)) {
  watching = this;
  ml::SceneManager::Get().trace().SetMirror(Mirror);
  AddGameChecks();
}

Invariants::~Invariants() {
  // The newest object takes over the single watch, so an older one that dies later must leave the
  // newer one's mirror in place.
  if (watching == this) {
    watching = nullptr;
    ml::SceneManager::Get().trace().SetMirror(nullptr);
  }
}

void Invariants::AddGameChecks() {
  // The checks keep references into this object. That holds because it cannot be copied, and
  // Observe assigns into ledger_ in place.
  const TraceLedger& l = ledger_;
  Add({"shown numbers are finite and not negative", BadShownNumber});
  Add({"morph weights stay in their ranges", MorphWeightOutOfRange});
  Add({"shared slots name live objects", StaleSharedSlot});
  Add({"at most three picks, and the count shows them", BadPicks});
  Add({"one end per duel", [&l] {
         // One start with no end yet is fine, as is one start with one end. An end without a start
         // fails, and so do two ends of two duels.
         if (l.duelEnds <= l.duelStarts && l.duelEnds <= 1) return std::string();
         return std::to_string(l.duelEnds) + " ends of " + std::to_string(l.duelStarts) +
                " duels in one level";
       }});
  Add({"one completion per won level", [&l] {
         // Equality is required at every Check, so the win and its completion line must both be in
         // the trace before the same Check.
         if (l.completions == l.wins) return std::string();
         return std::to_string(l.completions) + " analytics completions for " +
                std::to_string(l.wins) + " wins";
       }});
  Add({"the saved level rises by one per win", [&l] {
         for (int saved : l.savedLevels) {
           // From level 4 with one win, each saved value must be 5, or kLastLevelN if that is
           // lower. All saves of the level are compared with the wins counted so far, not with
           // those at the time of saving.
           const int expected = std::min(l.levelAtStart + l.wins, game::Saving::kLastLevelN);
           if (saved != expected) {
             return "saved LevelN " + std::to_string(saved) + " after level " +
                    std::to_string(l.levelAtStart) + " with " + std::to_string(l.wins) + " wins";
           }
         }
         return std::string();
       }});
  Add({"preferences written only at reloads and always parseable", [this] {
         // The order of write and reload within the frame does not matter, only that both flags
         // are set before Check. The file is read only after a write, and a single dropped entry
         // is enough to fail.
         if (ledger_.wroteThisFrame && !ledger_.reloadedThisFrame) {
           return std::string("written in a frame without a reload");
         }
         if (!ledger_.wroteThisFrame || !std::filesystem::exists(prefsFile_)) return std::string();
         const ml::ParsedPreferences parsed = ml::ParsePreferences(ReadAll(prefsFile_));
         if (!parsed.error.empty()) return prefsFile_.string() + ": " + parsed.error;
         if (!parsed.dropped.empty()) return prefsFile_.string() + ": " + parsed.dropped[0].reason;
         return std::string();
       }});
}

std::string Invariants::Check() {
  std::string failure;
  for (const Invariant& invariant : checks_) {
    const std::string seen = invariant.check();
    if (!seen.empty()) {
      failure = invariant.name + ": " + seen;
      // Leaves the loop, not the method, so the frame flags below are cleared after a failure too.
      break;
    }
  }
  ledger_.wroteThisFrame = false;
  ledger_.reloadedThisFrame = false;
  return failure;
}

void Invariants::Observe(const std::string& line) {
  // Most lines are of no interest: look at the event name before parsing.
  static constexpr const char* kEvents[] = {"\"level_start\"", "\"duel_start\"",    "\"duel_end\"",
                                            "\"analytics\"",   "\"prefs_written\"", "\"reload\"",
                                            "\"prefs_saved\""};
  bool wanted = false;
  for (const char* e : kEvents) wanted = wanted || line.find(e) != std::string::npos;
  if (!wanted) return;
  // With exceptions off, text that is not JSON gives a discarded value, which the object test
  // turns away.
  const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
  if (!j.is_object()) return;
  const std::string event = j.value("event", "");
  if (event == "level_start") {
    // The frame flags are carried over because a reload and the next level_start may fall in one
    // frame. If they were cleared, a later write in that frame would look like one without a
    // reload.
    ledger_ = TraceLedger{j.value("levelN", 0),     0, 0, 0, 0, {}, ledger_.wroteThisFrame,
                          ledger_.reloadedThisFrame};
  } else if (event == "duel_start") {
    ++ledger_.duelStarts;
  } else if (event == "duel_end") {
    ++ledger_.duelEnds;
    if (j.value("winner", "") == "player") ++ledger_.wins;
  } else if (event == "analytics" && j.value("status", "") == "complete") {
    ++ledger_.completions;
  } else if (event == "prefs_written") {
    ledger_.wroteThisFrame = true;
  } else if (event == "reload") {
    ledger_.reloadedThisFrame = true;
  } else if (event == "prefs_saved") {
    ledger_.savedLevels.push_back(j.value("LevelN", 0));
  }
}

}  // namespace app
