#pragma once
// What the renderer draws of the UI this frame: canvases in drawing order, each with
// its items in drawing order (later on top). Built by UiSystem when the renderer first
// asks for it in a frame; the pointers stay valid until the next frame.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/UiBounds.h"
#include "engine/ui/UiImage.h"

namespace ml {

class Canvas;
class Sprite;
class UiText;
class SceneObject;

enum class UiDrawKind { Image, Text };

struct UiDrawItem {
  UiDrawKind kind = UiDrawKind::Image;
  // Screen canvases: pixels, y down from the top of the screen. World canvases: canvas
  // units (x right, y down) around the canvas pivot; map with the batch's localToWorld.
  // For images with preserveAspect this is already the fitted rectangle.
  UiBounds bounds;
  glm::vec4 color{1.0f};  // the graphic's colour x button tint x group alpha
  // The element's units to the bounds' units: multiply font sizes, corner radii, border
  // widths, shadow offsets and outline widths by it.
  float scale = 1.0f;
  // The element's own z turn (its transform), degrees counter-clockwise as seen, about
  // the bounds' centre; the hit test ignores it.
  float rotation = 0.0f;
  // Images: the sprite (null: a plain rectangle in `color`) and its fill.
  const Sprite* sprite = nullptr;
  UiFillMethod fillMethod = UiFillMethod::None;
  float fillAmount = 1.0f;
  // Texts: the label (string, size, alignment, bold, wrap, outline).
  const UiText* text = nullptr;
  const SceneObject* object = nullptr;
};

struct UiCanvasBatch {
  const Canvas* canvas = nullptr;
  bool world = false;
  glm::mat4 localToWorld{1.0f};  // world canvases only
  uint32_t firstItem = 0;
  uint32_t itemCount = 0;
};

struct UiDrawList {
  glm::vec2 screenSize{0.0f};
  // Screen canvases first (by sort order), then world canvases.
  std::vector<UiCanvasBatch> canvases;
  std::vector<UiDrawItem> items;

  void Clear() {
    canvases.clear();
    items.clear();
  }
};

}  // namespace ml
