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

class Canvas final : public Component {
 public:
  CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpace;
  glm::vec2 referenceResolution{1080.0f, 1920.0f};
  bool scaleWithScreen = true;      // false: one canvas unit is `constantScale` pixels
  float matchWidthOrHeight = 0.5f;  // 0 width, 1 height, between: a blend
  float constantScale = 1.0f;
  int sortOrder = 0;  // screen canvases draw by ascending order, later on top

  bool IsWorld() const { return renderMode == CanvasRenderMode::WorldSpace; }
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
};

template <>
struct EnumNames<CanvasRenderMode> {
  static constexpr std::array names{"ScreenSpace", "WorldSpace"};
};

}  // namespace ml
