/*
 * Caches the animator on the first frame; Show then fires its trigger and writes the signed
 * amount.
 */
#include "game/core/DamageText.h"

namespace game {

void DamageText::OnFirstFrame() {
  animator = sceneObject().GetComponent<ml::Animator>();
}

std::string DamageText::SignedText(int value) {
  // to_string already writes the minus of a loss, so only gains need a sign put in front.
  return (value > 0 ? "+" : "") + std::to_string(value);
}

void DamageText::Show(int value, const std::string& s) {
  ml::Animator* a = animator.Get();
  if (!a) return;
  a->SetTrigger(s);
  if (valueText) valueText->SetText(SignedText(value));
}

}  // namespace game
