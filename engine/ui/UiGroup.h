#pragma once
// A group setting for everything below an object: an alpha that fades it (with its
// children) and whether it takes touches (a fading-out panel should not).
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace ml {

class UiGroup final : public Component {
 public:
  float alpha() const { return alpha_; }
  bool interactable() const { return interactable_; }  // false: buttons below do not click
  // false: the hit test passes through everything below.
  bool blocksTouches() const { return blocksTouches_; }

  void SetAlpha(float value) { alpha_ = value; }
  void SetInteractable(bool value) { interactable_ = value; }
  // What the hit test finds changes with it: counted as a layout change.
  void SetBlocksTouches(bool value) {
    if (blocksTouches_ == value) return;
    blocksTouches_ = value;
    NoteLayoutChange();
  }

  static void Reflect(TypeBuilder<UiGroup>& t) {
    t.Field("alpha", &UiGroup::alpha_)
        .Field("interactable", &UiGroup::interactable_)
        .Field("blocksTouches", &UiGroup::blocksTouches_)
        .Method("SetAlpha", &UiGroup::SetAlpha);
  }

 private:
  float alpha_ = 1.0f;
  bool interactable_ = true;
  bool blocksTouches_ = true;
};

}  // namespace ml
