#pragma once
// A group setting for everything below an object: an alpha that fades it (with its
// children) and whether it takes touches (a fading-out panel should not).
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace ml {

class UiGroup final : public Component {
 public:
  float alpha = 1.0f;
  bool interactable = true;   // false: buttons below do not click
  bool blocksTouches = true;  // false: the hit test passes through everything below

  void SetAlpha(float value) { alpha = value; }

  static void Reflect(TypeBuilder<UiGroup>& t) {
    t.Field("alpha", &UiGroup::alpha)
        .Field("interactable", &UiGroup::interactable)
        .Field("blocksTouches", &UiGroup::blocksTouches)
        .Method("SetAlpha", &UiGroup::SetAlpha);
  }
};

}  // namespace ml
