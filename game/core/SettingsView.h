#pragma once
// The settings panel: a gear opens and closes it by animation, and two switches flip
// the shared sound and haptics settings, each showing an on or an off picture. The
// switches reach the preferences store with the save before the next scene reload.
#include "engine/anim/Animator.h"
#include "engine/core/Reflection.h"
#include "engine/ui/UiButton.h"
#include "game/core/GameClass.h"

namespace game {

class SettingsView : public GameClass {
 public:
  // One switch's control and its two pictures.
  struct SettingsButtonInfo {
    ml::Ref<ml::UiButton> toggle;
    ml::Ref<ml::SceneObject> onObject;
    ml::Ref<ml::SceneObject> offObject;

    static void Reflect(ml::TypeBuilder<SettingsButtonInfo>& t) {
      t.Field("toggle", &SettingsButtonInfo::toggle)
          .Field("onObject", &SettingsButtonInfo::onObject)
          .Field("offObject", &SettingsButtonInfo::offObject);
    }
  };

  // Opens the panel when it is closed or closing, closes it when open or opening.
  void Click();
  void ToggleSound();
  void ToggleHaptic();
  void Show(bool value);

  // Open or opening.
  bool isActive() const { return _isActive; }

  static void Reflect(ml::TypeBuilder<SettingsView>& t);

 protected:
  void OnCreate() override;
  void OnActivate() override;
  void OnFirstFrame() override;

 private:
  void UpdateSound(bool active);
  void UpdateHaptic(bool active);
  // A null `info` is a switch the panel does not have.
  static void UpdateButton(const SettingsButtonInfo* info, bool active);

  SettingsButtonInfo soundInfo;
  SettingsButtonInfo hapticInfo;
  ml::Ref<ml::Animator> _animator;
  int _showHash = ml::Animator::StringToHash("SettingsShow");
  int _hideHash = ml::Animator::StringToHash("SettingsHide");
  bool _isActive = false;
};

}  // namespace game
