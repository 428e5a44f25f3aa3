/*
 * Computes element rectangles from anchors, pivot and size, then adds the transform's offset and
 * scale. Setters go through Assign, which counts a layout change only when a value really differs,
 * so cached layouts survive redundant sets.
 */
#include "engine/ui/UiRect.h"

#include "engine/core/SceneObject.h"

namespace ml {

UiBounds UiRect::Layout(const UiBounds& parent) const {
  // For a parent 200 wide at 0 with default values, both anchors fall at 100, the size is 100 and
  // the left edge is 100 - 0.5 * 100 = 50.
  const glm::vec2 a0 = parent.position + anchorMin_ * parent.size;
  const glm::vec2 a1 = parent.position + anchorMax_ * parent.size;
  const glm::vec2 size = (a1 - a0) + sizeDelta_;
  const glm::vec2 pivotAt = a0 + (a1 - a0) * pivot_ + anchoredPosition_;
  return {pivotAt - pivot_ * size, size};
}

void UiRect::SetSize(glm::vec2 size) {
  SetAnchorMax(anchorMin_);
  SetSizeDelta(size);
}

void UiRect::Stretch() {
  SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
  SetAnchoredPosition({0.0f, 0.0f});
  SetSizeDelta({0.0f, 0.0f});
}

void UiRect::Assign(glm::vec2& field, glm::vec2 value) {
  if (field == value) return;
  field = value;
  NoteLayoutChange();
}

void UiRect::Reflect(TypeBuilder<UiRect>& t) {
  t.Field("anchorMin", &UiRect::anchorMin_)
      .Field("anchorMax", &UiRect::anchorMax_)
      .Field("pivot", &UiRect::pivot_)
      .Field("anchoredPosition", &UiRect::anchoredPosition_)
      .Field("sizeDelta", &UiRect::sizeDelta_);
}

UiBounds LayoutObject(const SceneObject& object, const UiBounds& parent, UiSpace& space) {
  const UiRect* rect = object.GetComponent<UiRect>();
  UiBounds local = rect ? rect->Layout(parent) : parent;
  const Transform& t = object.transform();
  local.position += glm::vec2(t.localPosition());
  const glm::vec2 scale(t.localScale());
  if (scale != glm::vec2(1.0f)) {
    // Scaling about the pivot: own units map to the parent's as pivot + s * (p - pivot).
    const glm::vec2 pivot = rect ? rect->pivot() : glm::vec2(0.5f);
    const glm::vec2 pivotAt = local.position + pivot * local.size;
    // Keeps the pivot fixed: at pivot 100 and scale 2 the offset is -100, and 100 maps back to
    // 100. The offset must be computed before the scale changes, as Apply uses the parent's.
    space.offset = space.Apply(pivotAt - scale * pivotAt);
    space.scale *= scale;
  }
  return local;
}

}  // namespace ml
