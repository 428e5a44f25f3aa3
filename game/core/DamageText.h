#pragma once
// A short floating text with the signed amount of one change of a number, animated by
// the trigger named after its placement: "Center", "Left" or "Right".
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Reflection.h"
#include "engine/ui/UiText.h"
#include "game/core/GameClass.h"

namespace game {

class DamageText : public GameClass {
 public:
  ml::Ref<ml::UiText> valueText;
  ml::Ref<ml::Animator> animator;  // its own object's, from its first frame on

  // Does nothing until the first frame has found the animator.
  void Show(int value, const std::string& s);
  // "+25" for gains, "-25" for losses, "0" for no change.
  static std::string SignedText(int value);

  static void Reflect(ml::TypeBuilder<DamageText>& t) {
    t.Base<GameClass>().Field("valueText", &DamageText::valueText);
  }

 protected:
  void OnFirstFrame() override;
};

}  // namespace game
