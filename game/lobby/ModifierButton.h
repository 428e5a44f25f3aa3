#pragma once
// One body parameter the player can pick in the lobby. Up to three buttons are picked
// at a time: a fourth pick releases the most recent one, and picking a parameter
// releases its opposite. Each pick or release previews itself on the runner (its layers
// move, its body parts flash green or red) and refreshes the lobby's count, play button
// and obstacle indicators.
#include <string>

#include <glm/glm.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "game/core/GameClass.h"

namespace game {

class ModifierButton : public GameClass {
 public:
  std::string param;  // the body parameter this button picks
  ml::AssetRef<ml::Sprite> normalBG;
  ml::AssetRef<ml::Sprite> pressedBG;
  ml::Ref<ml::UiImage> icon;
  glm::vec4 iconPressedColor{1.0f};
  ml::Ref<ModifierButton> opposite;
  glm::vec4 iconNormalColor{1.0f};  // taken from `icon` at the first frame
  ml::Ref<ml::Animator> animator;   // "Show" is true while picked
  ml::Ref<ml::UiButton> button;
  bool clicked = false;

  static int buttonsClicked;
  static ml::Ref<ModifierButton> lastButton;
  // The lobby value of an opposite released in favour of the button being picked.
  static int addition;

  // Bound to the button's click. Once the play button has been pressed the picks are
  // settled, and a tap does nothing.
  void OnClick();
  // Picks or releases this button; `additional` when its opposite is being picked.
  void HandleClick(bool additional);

  static void Reflect(ml::TypeBuilder<ModifierButton>& t);

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;

 private:
  void Release();
  void Pick();
  // Previews a pick (k = +1) or a release (k = -1) on the runner.
  void SetValue(int k, bool additional, bool getAddition);
  void ShowLook(bool picked);
  void TracePick() const;
};

}  // namespace game
