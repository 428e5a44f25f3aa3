#include "game/core/SettingsView.h"

#include <algorithm>

namespace game {

void SettingsView::Reflect(ml::TypeBuilder<SettingsView>& t) {
  t.Base<GameClass>()
      .Field("soundInfo", &SettingsView::soundInfo)
      .Field("hapticInfo", &SettingsView::hapticInfo)
      .Method("Click", &SettingsView::Click)
      .Method("ToggleSound", &SettingsView::ToggleSound)
      .Method("ToggleHaptic", &SettingsView::ToggleHaptic)
      .Method("Show", &SettingsView::Show);
}

void SettingsView::OnCreate() {
  _animator = sceneObject().GetComponent<ml::Animator>();
}

void SettingsView::OnActivate() {
  // Whatever it was when switched off, the panel comes back closed: the end of the
  // closing animation.
  if (ml::Animator* animator = _animator.Get()) animator->Play(_hideHash, 0, 1.0f);
  _isActive = false;
}

void SettingsView::OnFirstFrame() {
  UpdateButton(&soundInfo, soundEnabled);
  UpdateButton(&hapticInfo, hapticEnabled);
}

void SettingsView::Click() {
  _isActive = !_isActive;
  ml::Animator* animator = _animator.Get();
  if (!animator) return;
  const float t = std::clamp(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f, 1.0f);
  // Starting the other animation at the mirrored point reverses the panel without a jump.
  animator->Play(_isActive ? _showHash : _hideHash, 0, 1.0f - t);
}

void SettingsView::ToggleSound() {
  // Not saved here: the save before the next reload stores it.
  soundEnabled = !soundEnabled;
  UpdateSound(soundEnabled);
}

void SettingsView::ToggleHaptic() {
  hapticEnabled = !hapticEnabled;
  UpdateHaptic(hapticEnabled);
}

void SettingsView::Show(bool value) {
  sceneObject().SetActive(value);
}

void SettingsView::UpdateSound(bool active) {
  UpdateButton(&soundInfo, active);
}

void SettingsView::UpdateHaptic(bool active) {
  UpdateButton(&hapticInfo, active);
}

void SettingsView::UpdateButton(const SettingsButtonInfo* info, bool active) {
  if (!info) return;
  if (ml::SceneObject* on = info->onObject.Get()) on->SetActive(active);
  if (ml::SceneObject* off = info->offObject.Get()) off->SetActive(!active);
}

}  // namespace game
