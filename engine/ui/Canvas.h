#pragma once
// The root of a UI hierarchy. A screen canvas covers the whole screen and lays its
// children out in canvas units: the reference resolution scaled to the screen, blending
// between matching the width (0) and the height (1). A world canvas is a flat panel in
// the 3D scene (a number floating over a character): its own UiRect's size is its size
// in world units (before its transform's scale), placed by its transform.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/ui/UiBounds.h"

namespace ml {

enum class CanvasRenderMode { ScreenSpace, WorldSpace };

// The setters count a layout change on the canvas's object.
class Canvas final : public Component {
 public:
  CanvasRenderMode renderMode() const { return renderMode_; }
  const glm::vec2& referenceResolution() const { return referenceResolution_; }
  bool scaleWithScreen() const { return scaleWithScreen_; }  // false: `constantScale` pixels a unit
  float matchWidthOrHeight() const { return matchWidthOrHeight_; }  // 0 width, 1 height, a blend
  float constantScale() const { return constantScale_; }
  int sortOrder() const { return sortOrder_; }  // screen canvases draw by ascending order
  void SetRenderMode(CanvasRenderMode value) { Assign(renderMode_, value); }
  void SetReferenceResolution(glm::vec2 value) { Assign(referenceResolution_, value); }
  void SetScaleWithScreen(bool value) { Assign(scaleWithScreen_, value); }
  void SetMatchWidthOrHeight(float value) { Assign(matchWidthOrHeight_, value); }
  void SetConstantScale(float value) { Assign(constantScale_, value); }
  void SetSortOrder(int value) { Assign(sortOrder_, value); }

  bool IsWorld() const { return renderMode_ == CanvasRenderMode::WorldSpace; }
  // Pixels per canvas unit on a screen of that size (screen canvases).
  float ScaleFactor(glm::vec2 screenSize) const;
  // The canvas's own rectangle in canvas units: the whole screen for a screen canvas,
  // its UiRect (pivot at the origin) for a world canvas.
  UiBounds RootBounds(glm::vec2 screenSize) const;
  // World canvases: maps canvas units (x right, y down, origin at the canvas pivot) into
  // the world. The canvas is read from the side its +z points to, so turning its forward
  // axis toward the camera (LookAt) shows it the right way round.
  glm::mat4 LocalToWorld() const;

  static void Reflect(TypeBuilder<Canvas>& t);

 protected:
  // Joins the UI system's canvases (it drops the ones that are no longer active).
  void OnActivate() override;
  // Tells the UI system to look for canvases to drop.
  void OnDeactivate() override;

 private:
  template <class T>
  void Assign(T& field, const T& value) {
    if (field == value) return;
    field = value;
    NoteLayoutChange();
  }

  CanvasRenderMode renderMode_ = CanvasRenderMode::ScreenSpace;
  glm::vec2 referenceResolution_{1080.0f, 1920.0f};
  bool scaleWithScreen_ = true;
  float matchWidthOrHeight_ = 0.5f;
  float constantScale_ = 1.0f;
  int sortOrder_ = 0;
};

template <>
struct EnumNames<CanvasRenderMode> {
  static constexpr std::array names{"ScreenSpace", "WorldSpace"};
};

}  // namespace ml
