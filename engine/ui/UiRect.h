#pragma once
// Layout of one UI element inside its parent's rectangle, y down:
// anchors (0,0) are the parent's top-left corner and (1,1) its bottom-right.
// The anchors span a region of the parent; the element's size is that span plus
// `sizeDelta`; its `pivot` (0,0 top-left, 1,1 bottom-right) sits at the same fraction
// of the anchor region plus `anchoredPosition`. With both anchors equal, `sizeDelta` is
// simply the size. An element without a UiRect fills its parent.
//
// The transform adds to it: its local x/y position is an extra offset in the same units
// and axes as `anchoredPosition`, and its local x/y scale scales the element (and its
// children) about the pivot, so animation clips can move and pop UI elements.
//
// The setters count a layout change on the object (what lays the UI out keeps its
// results while nothing under a canvas changed).
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/ui/UiBounds.h"

namespace ml {

class UiRect final : public Component {
 public:
  const glm::vec2& anchorMin() const { return anchorMin_; }
  const glm::vec2& anchorMax() const { return anchorMax_; }
  const glm::vec2& pivot() const { return pivot_; }
  const glm::vec2& anchoredPosition() const { return anchoredPosition_; }
  const glm::vec2& sizeDelta() const { return sizeDelta_; }
  void SetAnchorMin(glm::vec2 value) { Assign(anchorMin_, value); }
  void SetAnchorMax(glm::vec2 value) { Assign(anchorMax_, value); }
  void SetAnchors(glm::vec2 min, glm::vec2 max) {
    SetAnchorMin(min);
    SetAnchorMax(max);
  }
  void SetPivot(glm::vec2 value) { Assign(pivot_, value); }
  void SetAnchoredPosition(glm::vec2 value) { Assign(anchoredPosition_, value); }
  void SetSizeDelta(glm::vec2 value) { Assign(sizeDelta_, value); }

  // The rectangle inside `parent`, before the transform's offset and scale.
  UiBounds Layout(const UiBounds& parent) const;
  // Anchors and pivot to one point of the parent, and size set (e.g. at native size).
  void SetSize(glm::vec2 size);
  // Stretches over the whole parent with no margins.
  void Stretch();

  static void Reflect(TypeBuilder<UiRect>& t);

 private:
  void Assign(glm::vec2& field, glm::vec2 value);

  glm::vec2 anchorMin_{0.5f, 0.5f};
  glm::vec2 anchorMax_{0.5f, 0.5f};
  glm::vec2 pivot_{0.5f, 0.5f};
  glm::vec2 anchoredPosition_{0.0f};
  glm::vec2 sizeDelta_{100.0f, 100.0f};
};

// Maps an element's own units to its canvas's units: scale, then offset.
struct UiSpace {
  glm::vec2 offset{0.0f};
  glm::vec2 scale{1.0f};
  glm::vec2 Apply(glm::vec2 p) const { return offset + scale * p; }
  UiBounds Apply(const UiBounds& b) const { return {Apply(b.position), scale * b.size}; }
};

// Lays `object` out inside its parent's rectangle `parent` (in the parent's units):
// returns its rectangle in its own units and turns `space` (the parent's) into its own,
// which takes in the transform's scale about the pivot.
UiBounds LayoutObject(const SceneObject& object, const UiBounds& parent, UiSpace& space);

}  // namespace ml
