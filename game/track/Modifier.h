#pragma once
// The gate of every level. It shows a body parameter's name, icon and a signed value
// that is a multiple of 5; running through it changes the layers linked with that
// parameter by the value, flashes the matching body parts, adds the value to the
// floating number and sinks below the track. Gates stand alone or in pairs: the first
// gate of a pair links its partner (`alternative`), registers for both and sets both
// up; touching one makes the other untouchable. Obstacles set the gates up before the
// run with SetModifier; until then a gate keeps its template look and acts with 0.
#include <string>

#include "engine/core/Reflection.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "game/core/GameClass.h"
#include "game/player/IAction.h"

namespace game {

class Obstacle;

class Modifier : public GameClass, public IAction {
 public:
  float hideTime = 0.5f;  // seconds to sink 4 units once touched
  ml::Ref<ml::SceneObject> alternative;
  ml::Ref<ml::UiText> text;
  ml::Ref<ml::UiText> valueText;
  ml::Ref<ml::UiImage> image;
  ml::Ref<ml::SceneObject> redGate;
  ml::Ref<ml::SceneObject> greenGate;
  int value = 0;
  bool isGreen = false;
  std::string paramName;
  ml::Ref<Modifier> otherGate;
  bool isAlternative = false;
  bool isNegative = false;
  // The obstacle the lobby handed this gate to (the trace names it); none until then.
  ml::Ref<Obstacle> handedTo;

  // Sets up this gate and its partner: `mainVal` is this pair's share of an obstacle's
  // main value, or NaN for a pair of a secondary parameter, whose value is drawn up to
  // `secondaryVal`.
  void SetModifier(const std::string& param, float secondaryVal, float mainVal);
  void Action(const ml::ControllerHit& hit) override;

  // The shown and applied value: val × 20 in single precision, truncated toward zero,
  // times 5.
  static int Multiple5(float val);
  // "+35", "0", "-25".
  static std::string ValueCaption(int value);

  static void Reflect(ml::TypeBuilder<Modifier>& t);

 protected:
  void OnCreate() override;

 private:
  void SetGate(const std::string& param, float val, bool positive);
  void SetValue();
  // Both gates of the pair from the two values, picking the colours at random.
  void SetPair(const std::string& param, float val, float alt, bool mainPair);
  void SetSingle(const std::string& param, float val, float alt, bool mainGate);
  void StopMover();
  void TraceTouch() const;
  void TraceSetup() const;
};

}  // namespace game
