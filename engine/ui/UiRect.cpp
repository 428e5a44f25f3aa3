#include "engine/ui/UiRect.h"

#include "engine/core/SceneObject.h"

namespace ml {

UiBounds UiRect::Layout(const UiBounds& parent) const {
  const glm::vec2 a0 = parent.position + anchorMin * parent.size;
  const glm::vec2 a1 = parent.position + anchorMax * parent.size;
  const glm::vec2 size = (a1 - a0) + sizeDelta;
  const glm::vec2 pivotAt = a0 + (a1 - a0) * pivot + anchoredPosition;
  return {pivotAt - pivot * size, size};
}

void UiRect::SetSize(glm::vec2 size) {
  anchorMax = anchorMin;
  sizeDelta = size;
}

void UiRect::Stretch() {
  anchorMin = {0.0f, 0.0f};
  anchorMax = {1.0f, 1.0f};
  anchoredPosition = {0.0f, 0.0f};
  sizeDelta = {0.0f, 0.0f};
}

void UiRect::Reflect(TypeBuilder<UiRect>& t) {
  t.Field("anchorMin", &UiRect::anchorMin)
      .Field("anchorMax", &UiRect::anchorMax)
      .Field("pivot", &UiRect::pivot)
      .Field("anchoredPosition", &UiRect::anchoredPosition)
      .Field("sizeDelta", &UiRect::sizeDelta);
}

UiBounds LayoutObject(const SceneObject& object, const UiBounds& parent, UiSpace& space) {
  const UiRect* rect = object.GetComponent<UiRect>();
  UiBounds local = rect ? rect->Layout(parent) : parent;
  const Transform& t = object.transform();
  local.position += glm::vec2(t.localPosition());
  const glm::vec2 scale(t.localScale());
  if (scale != glm::vec2(1.0f)) {
    // Scaling about the pivot: own units map to the parent's as pivot + s * (p - pivot).
    const glm::vec2 pivot = rect ? rect->pivot : glm::vec2(0.5f);
    const glm::vec2 pivotAt = local.position + pivot * local.size;
    space.offset = space.Apply(pivotAt - scale * pivotAt);
    space.scale *= scale;
  }
  return local;
}

}  // namespace ml
