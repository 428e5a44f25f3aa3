/*
 * Decides whether the runner's body gets past an obstacle and shares out the gates before it among
 * the chosen parameters. Setup looks for the main parameter first, because finding it fills
 * mainValue, and then serves the negative gates, the main gates and the secondary gates in turn.
 * Each step takes the gates it serves out of the one `modifiers` list, so the next step sees only
 * what is left and the order matters.
 */
#include "game/track/Obstacle.h"

#include <cmath>

#include "engine/core/SceneManager.h"
#include "game/core/GameSettings.h"
#include "game/player/Player.h"
#include "game/player/TouchInput.h"
#include "game/track/GateRandom.h"
#include "game/track/Modifier.h"

namespace game {

namespace {

// More gates than a level puts before one obstacle.
constexpr size_t kModifierRoom = 16;

// Falls back to default-built settings while none are installed, so callers need no null check.
const GameSettings& Settings() {
  static const GameSettings defaults;
  return GameClass::gameSettings ? *GameClass::gameSettings : defaults;
}

const PlayerParams* Params() {
  TouchInput* touch = GameClass::touchInput.Get();
  return touch ? touch->playerParams.Get() : nullptr;
}

// Rounds up for a count of 0 or more and a positive divisor: 5 over 2 is (5 + 2 - 1) / 2 = 3.
int CeilDiv(int a, int b) {
  return (a + b - 1) / b;
}

}  // namespace

void Obstacle::Reflect(ml::TypeBuilder<Obstacle>& t) {
  t.Base<GameClass>()
      .Field("passingMorphings", &Obstacle::passingMorphings)
      .Field("mainValue", &Obstacle::mainValue)
      .Field("mainIcon", &Obstacle::mainIcon);
}

// One met entry is enough and ends the search; an empty rule or a missing runner fails.
bool Obstacle::PassObstacle() const {
  const Player* runner = player.Get();
  bool passed = false;
  for (const PassingMorphing& entry : passingMorphings) {
    if (!runner) break;
    const float current = runner->GetProperty(MorphingName(entry.passingMorphing));
    // A threshold of -30 needs a layer below 30 and one of 30 needs it above 30; exactly 30 fails
    // both.
    passed = entry.minValue < 0.0f ? current < -entry.minValue : current > entry.minValue;
    if (passed) break;
  }
  ml::EventTrace& trace = ml::SceneManager::Get().trace();
  if (trace.active())
    trace.Emit("obstacle_pass", {{"obstacle", sceneObject().name()}, {"passed", passed}});
  return passed;
}

std::optional<std::string> Obstacle::FindMainParam() {
  const PlayerParams* params = Params();
  if (!params || !selectedParams) return std::nullopt;
  for (const PassingMorphing& entry : passingMorphings) {
    for (const std::string& name : *selectedParams) {
      for (const PlayerParam& param : params->playerParams) {
        if (param.paramName != name) continue;
        for (const ParamMorphing& link : param.paramMorphings) {
          if (link.morphing != entry.passingMorphing) continue;
          // Equal signs mean the parameter pushes the layer the way the rule asks: -30 with a
          // coefficient of -0.5 gives 15 and helps, while 30 with -0.5 gives -15 and does not. A
          // threshold of 0 matches no parameter.
          if (entry.minValue * link.coefficient > 0.0f) {
            mainValue = std::fabs(Settings().mainGatesCoeff * entry.minValue);
            mainIcon = param.icon;
            return name;
          }
        }
      }
    }
  }
  return std::nullopt;
}

void Obstacle::Register(ml::SceneObject& object, const std::string& name) {
  if (Obstacle* obstacle = object.GetComponent<Obstacle>()) {
    obstacle->modifierRoom_.reserve(kModifierRoom);
  }
  AddObstacle(ObstacleItem(object.GetComponent<Obstacle>(), name, object.transform().position().z));
}

void Obstacle::AddModifier(Modifier& modifier) {
  if (!modifiers) modifiers.emplace(std::move(modifierRoom_));
  modifiers->push_back(&modifier);
}

void Obstacle::SetModifiers() {
  const std::optional<std::string> param = FindMainParam();
  const float secondaryVal = Settings().secondaryGatesCoeff * 0.6f;
  int remaining = selectedParams ? static_cast<int>(selectedParams->size()) : 0;
  // Leaving only here means that mainValue and mainIcon are set even for an obstacle that was
  // given no gates.
  if (!modifiers) return;
  if (param) {
    --remaining;
    SetNegativePairs(*param, secondaryVal);
    SetMainGates(*param, secondaryVal);
  }
  SetSecondaryGates(param, secondaryVal, remaining);
}

void Obstacle::SetNegativePairs(const std::string& param, float secondaryVal) {
  std::vector<ml::Ref<Modifier>>& gates = *modifiers;
  for (size_t i = 0; i < gates.size();) {
    Modifier* gate = gates[i].Get();
    if (!gate || !gate->isNegative) {
      ++i;
      continue;
    }
    const float share = RandomBetween(0.3f, 0.7f);
    // Raises the main gates' total by twice the share given to the negative gate, so a share of
    // 0.5 adds 1.
    mainValue += 2.0f * share;
    gate->SetModifier(param, secondaryVal, share);
    // The index stays put after the erase, because the next gate has moved into this slot.
    gates.erase(gates.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void Obstacle::SetMainGates(const std::string& param, float secondaryVal) {
  const int count = CeilDiv(static_cast<int>(modifiers->size()), 2);
  // Counting down lets the last gate (k = 1) take the whole rest, so the shares add up to
  // mainValue. With 3 to hand out over 3 gates, the first draw lies between 0.05 and 3 / 3 - 0.05
  // = 0.95.
  for (int k = count; k >= 1; --k) {
    Modifier* gate = TakeRandomGate();
    float share = mainValue;
    if (k > 1) {
      share = RandomBetween(0.05f, mainValue / static_cast<float>(k) - 0.05f);
      mainValue -= share;
    }
    if (gate) gate->SetModifier(param, secondaryVal, share);
  }
}

void Obstacle::SetSecondaryGates(const std::optional<std::string>& param, float secondaryVal,
                                 int remaining) {
  if (!selectedParams) return;
  for (const std::string& name : *selectedParams) {
    if (param && name == *param) continue;
    const int length = static_cast<int>(modifiers->size());
    // Dividing what is left by the names still to serve spreads the gates evenly: 5 gates over 2
    // names give 3, then 2.
    const int count = remaining > 0 ? CeilDiv(length, remaining) : length;
    for (int i = 0; i < count && !modifiers->empty(); ++i) {
      if (Modifier* gate = TakeRandomGate()) gate->SetModifier(name, secondaryVal, NaN);
    }
    --remaining;
  }
}

Modifier* Obstacle::TakeRandomGate() {
  std::vector<ml::Ref<Modifier>>& gates = *modifiers;
  if (gates.empty()) return nullptr;
  const int index = RandomIndex(static_cast<int>(gates.size()));
  Modifier* gate = gates[static_cast<size_t>(index)].Get();
  gates.erase(gates.begin() + index);
  return gate;
}

}  // namespace game
