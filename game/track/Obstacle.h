#pragma once
// The passing rule of an obstacle (brick wall, moat, mud, trampoline), next to the
// obstacle's own behaviour. The runner passes when one rule entry is met by its body
// at that moment. Before the run it also sets up the gates between it and the previous
// obstacle: half of them (rounded up) offer the main parameter - the first pick that
// helps against the rule - together carrying a value derived from the threshold; the
// rest offer the other picks with small random values.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/ui/Sprite.h"
#include "game/core/GameClass.h"
#include "game/track/PassingMorphing.h"

namespace game {

class Modifier;

class Obstacle : public GameClass {
 public:
  std::vector<PassingMorphing> passingMorphings;
  std::optional<std::vector<ml::Ref<Modifier>>> modifiers;
  std::optional<std::vector<ml::Ref<Modifier>>> negativeModifiers;
  float mainValue = 0.0f;  // main value still to hand out to the main gates
  ml::AssetRef<ml::Sprite> mainIcon;

  bool PassObstacle() const;
  void AddModifier(Modifier& modifier);
  // Once, when the play button is pressed, after every gate has been assigned.
  void SetModifiers();
  // The first pick that helps against the rule; none when no pick helps. A hit also
  // sets `mainValue` and `mainIcon`.
  std::optional<std::string> FindMainParam();

  // The creation step of every obstacle behaviour: enters the Obstacle on `object` in
  // GameClass::obstaclesList under `name` ("BRICK WALL", "MOAT", "DIRT", "TRAMPOLINE")
  // at the object's world z.
  static void Register(ml::SceneObject& object, const std::string& name);

  static void Reflect(ml::TypeBuilder<Obstacle>& t);

 private:
  void SetNegativePairs(const std::string& param, float secondaryVal);
  void SetMainGates(const std::string& param, float secondaryVal);
  void SetSecondaryGates(const std::optional<std::string>& param, float secondaryVal,
                         int remaining);
  // Takes the gate at a random index out of `modifiers`.
  Modifier* TakeRandomGate();

  // Room for the gates the play press hands over, made while the level loads and
  // becoming `modifiers` with the first gate, so the press allocates nothing.
  std::vector<ml::Ref<Modifier>> modifierRoom_;
};

}  // namespace game
