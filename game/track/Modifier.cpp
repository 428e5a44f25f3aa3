/*
 * Links gates into pairs, draws and shows their values, and applies the touched one to the runner.
 * OnCreate ties a pair together and reads the negative marker; SetModifier relies on both, so it
 * has to come later. It picks the values and hands them, through SetPair or SetSingle where the
 * gate is not negative, to SetGate, which stores the rounded value. Action then uses that stored
 * value for the body shape and for the runner's number.
 */
#include "game/track/Modifier.h"

#include <cctype>
#include <cmath>

#include "engine/core/SceneManager.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tween.h"
#include "game/core/AudioManager.h"
#include "game/core/NumericIndicator.h"
#include "game/player/Player.h"
#include "game/player/TouchInput.h"
#include "game/track/Enemy.h"
#include "game/track/GateRandom.h"
#include "game/track/Mover.h"
#include "game/track/NegativeGate.h"
#include "game/track/Obstacle.h"

namespace game {

namespace {

const PlayerParams* Params() {
  TouchInput* touch = GameClass::touchInput.Get();
  return touch ? touch->playerParams.Get() : nullptr;
}

std::string UpperCase(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The sink is 4 units below where the gate stands when it is touched.
constexpr float kSinkDepth = 4.0f;

}  // namespace

void Modifier::Reflect(ml::TypeBuilder<Modifier>& t) {
  t.Base<GameClass>()
      .Field("hideTime", &Modifier::hideTime)
      .Field("alternative", &Modifier::alternative)
      .Field("text", &Modifier::text)
      .Field("valueText", &Modifier::valueText)
      .Field("image", &Modifier::image)
      .Field("redGate", &Modifier::redGate)
      .Field("greenGate", &Modifier::greenGate)
      .Field("value", &Modifier::value)
      .Field("isGreen", &Modifier::isGreen)
      .Field("paramName", &Modifier::paramName)
      .Field("otherGate", &Modifier::otherGate)
      .Field("isAlternative", &Modifier::isAlternative)
      .Field("isNegative", &Modifier::isNegative);
}

// Gives hundredths cut toward zero to a multiple of 5: 0.42 becomes 8.4, then 8, then 40, and
// -0.33 becomes -6.6, then -6, then -30.
int Modifier::Multiple5(float val) {
  const float scaled = val * 20.0f;
  // Out-of-range authoring must not reach the integer conversion.
  if (!std::isfinite(scaled) || std::fabs(scaled) > 1.0e8f) return 0;
  return static_cast<int>(scaled) * 5;
}

std::string Modifier::ValueCaption(int value) {
  return value > 0 ? "+" + std::to_string(value) : std::to_string(value);
}

void Modifier::OnCreate() {
  if (isAlternative) return;  // the first gate of the pair registers for both
  if (ml::SceneObject* partnerObject = alternative.Get()) {
    if (Modifier* partner = partnerObject->GetComponentInChildren<Modifier>(true)) {
      otherGate = partner;
      // The mark keeps the partner from registering itself, so the list holds one gate for a pair
      // and the other is reached through otherGate.
      partner->isAlternative = true;
      partner->otherGate = this;
    }
  }
  const NegativeGate* marker = sceneObject().GetComponentInParent<NegativeGate>();
  isNegative = marker ? marker->isNegative : false;
  if (!modifiersList) modifiersList.emplace();
  modifiersList->push_back(this);
  Enemy::MakeRoomForGates(modifiersList->size());  // the play press copies the list
}

void Modifier::SetModifier(const std::string& param, float secondaryVal, float mainVal) {
  const bool mainPair = !std::isnan(mainVal);
  // NaN as the main value asks for a drawn one. With a secondaryVal of 0.42, val falls between
  // 0.05 and 0.42 and alt between -0.294 and -0.05, so the two have opposite signs. If they come
  // out as 0.23 and -0.21, they would show +20 and -20, and val moves on to 0.28, which shows +25.
  float val = mainPair ? mainVal : RandomBetween(0.05f, secondaryVal);
  const float alt = secondaryVal < 0.0f ? RandomBetween(0.05f, -0.7f * secondaryVal)
                                        : -RandomBetween(0.05f, 0.7f * secondaryVal);
  // Two numbers that differ only in sign would read as a trick; move the main one on.
  if (Multiple5(val) == -Multiple5(alt)) val += val > 0.0f ? 0.05f : -0.05f;

  Modifier* partner = otherGate.Get();
  if (isNegative) {
    // Both sides of a negative pair are set as not green: a val of 0.28 and an alt of -0.21 give
    // -25 and -20.
    SetGate(param, -val, false);
    if (partner) partner->SetGate(param, alt, false);
  } else if (partner) {
    SetPair(param, val, alt, mainPair);
  } else {
    SetSingle(param, val, alt, mainPair);
  }
}

// Needs a partner, as it dereferences otherGate at once. The first draw decides which side gets
// val. A main pair always has one green and one red gate; of the other pairs about one in five
// turns its second gate to the first one's colour by flipping the sign. A main pair skips that
// second draw, which also changes what the seeded generator gives next.
void Modifier::SetPair(const std::string& param, float val, float alt, bool mainPair) {
  Modifier& partner = *otherGate;
  if (RandomFraction() > 0.5f) {
    SetGate(param, val, true);
    if (mainPair || RandomFraction() > 0.2f) {
      partner.SetGate(param, alt, false);
    } else {
      partner.SetGate(param, -alt, true);
    }
  } else {
    SetGate(param, alt, false);
    if (mainPair || RandomFraction() > 0.2f) {
      partner.SetGate(param, val, true);
    } else {
      partner.SetGate(param, -val, false);
    }
  }
}

void Modifier::SetSingle(const std::string& param, float val, float alt, bool mainGate) {
  if (mainGate || RandomFraction() > 0.5f) {
    SetGate(param, val, true);
  } else {
    SetGate(param, alt, false);
  }
}

// A call with positive false leaves isGreen and both gate objects untouched, so red is the state
// the gate has to be in beforehand.
void Modifier::SetGate(const std::string& param, float val, bool positive) {
  if (positive) {
    isGreen = true;
    if (greenGate) greenGate->SetActive(true);
    if (redGate) redGate->SetActive(false);
  }
  paramName = param;
  if (text) text->SetText(UpperCase(param));
  // The rounded number is what gets stored, so the caption and the effect of a touch agree.
  value = Multiple5(val);
  if (valueText) valueText->SetText(ValueCaption(value));
  if (const PlayerParams* params = Params(); params && image) {
    for (const PlayerParam& entry : params->playerParams) {
      if (entry.paramName != param) continue;
      image->SetSprite(entry.icon.Get());
      image->SetNativeSize();
    }
  }
  TraceSetup();
}

void Modifier::TraceSetup() const {
  ml::EventTrace& trace = ml::SceneManager::Get().trace();
  if (!trace.active()) return;
  // A partner is set up by the first gate of its pair, which was the one handed over.
  const Modifier* first = isAlternative && otherGate ? otherGate.Get() : this;
  // No owner gives an empty record rather than a name.
  const Obstacle* owner = first->handedTo.Get();
  trace.Emit(
      "gate_setup",
      {{"gate", sceneObject().name()},
       {"param", paramName},
       {"value", value},
       {"green", isGreen},
       {"z", std::round(static_cast<double>(transform().position().z) * 1e3) / 1e3},
       {"obstacle", owner ? ml::TraceFields(owner->sceneObject().name()) : ml::TraceFields()}});
}

void Modifier::Action(const ml::ControllerHit&) {
  // The mover stops first, so that it does not work against the sinking that starts below.
  StopMover();
  if (Modifier* partner = otherGate.Get()) {
    // Takes the partner out of play, so one pair counts once.
    if (auto* collider = partner->sceneObject().GetComponentInChildren<ml::Collider>(true)) {
      collider->SetEnabled(false);
    }
  }
  ml::SceneObject& self = sceneObject();
  ml::Tween::MoveY(self, self.transform().position().y - kSinkDepth, hideTime);
  TraceTouch();
  if (Player* runner = player.Get()) runner->SetFeedbackBodyParts(paramName, isGreen);
  SetValue();
  // The number changes even when SetValue finds no entry for the parameter and leaves the shape
  // alone.
  if (NumericIndicator* indicator = numericIndicator.Get()) indicator->AddValue(value);
  Haptic(HapticType::Strong);
  if (AudioManager* audio = audioManager.Get()) audio->Play(isGreen ? "gate" : "gateRed");
}

void Modifier::SetValue() {
  Player* runner = player.Get();
  const PlayerParams* params = Params();
  const PlayerParam* entry = params ? params->Find(paramName) : nullptr;
  if (!runner || !entry) return;
  // One parameter can move several layers, each by its own share: a value of 35 with a coefficient
  // of 0.5 moves its layer by 17.5.
  for (const ParamMorphing& link : entry->paramMorphings) {
    runner->SetShape(MorphingName(link.morphing), link.coefficient * static_cast<float>(value),
                     true, true);
  }
}

void Modifier::StopMover() {
  // A moving gate halts where it is touched.
  if (Mover* mover = sceneObject().GetComponent<Mover>()) mover->StopMoving();
}

void Modifier::TraceTouch() const {
  ml::EventTrace& trace = ml::SceneManager::Get().trace();
  if (!trace.active()) return;
  trace.Emit(
      "gate",
      {{"gate", sceneObject().name()}, {"param", paramName}, {"value", value}, {"green", isGreen}});
}

}  // namespace game
