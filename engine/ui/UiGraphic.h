#pragma once
// The base of everything the UI draws: a colour (with alpha) and whether it takes
// touches (a raycast target is what the hit test finds).
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace ml {

class UiGraphic : public Component {
 public:
  glm::vec4 color{1.0f};

  bool raycastTarget() const { return raycastTarget_; }
  // What the hit test finds changes with it: counted as a layout change.
  void SetRaycastTarget(bool value) {
    if (raycastTarget_ == value) return;
    raycastTarget_ = value;
    NoteLayoutChange();
  }
  void SetColor(const glm::vec4& c) { color = c; }
  void SetAlpha(float alpha) { color.w = alpha; }

  static void Reflect(TypeBuilder<UiGraphic>& t) {
    t.Field("color", &UiGraphic::color)
        .Field("raycastTarget", &UiGraphic::raycastTarget_)
        .Method("SetAlpha", &UiGraphic::SetAlpha);
  }

 protected:
  bool raycastTarget_ = true;
};

}  // namespace ml
