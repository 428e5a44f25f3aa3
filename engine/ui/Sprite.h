#pragma once
// A sprite: a procedural picture the renderer draws from this description (no image
// files). Authored as JSON, e.g.
//   { "type": "Sprite", "shape": "RoundedRect", "fillColor": [1, 0.8, 0.2, 1],
//     "cornerRadius": 24, "borderWidth": 4, "borderColor": [1, 1, 1, 1],
//     "nativeSize": [220, 220] }
// Lengths (corner radius, border, shadow offset) are in the units of the element that
// shows the sprite; the draw list's `scale` turns them into pixels.
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Asset.h"
#include "engine/core/Reflection.h"

namespace ml {

enum class SpriteShape {
  Rect,         // a filled rectangle
  RoundedRect,  // rectangle with `cornerRadius` corners
  Circle,       // ellipse filling the rect
  Ring,         // circle outline `borderWidth` thick (fill colour unused inside)
  Capsule,      // rounded rect with fully round ends
  Glyph,        // the text `glyph` drawn in `glyphColor`, over an optional background
  Icon,         // a named vector icon (`icon`) the renderer knows, in `glyphColor`
};

class Sprite final : public Asset {
 public:
  SpriteShape shape = SpriteShape::Rect;
  glm::vec4 fillColor{1.0f};
  // With `gradient`, the fill goes from `fillColor` at the top to `gradientColor` at the bottom.
  bool gradient = false;
  glm::vec4 gradientColor{1.0f};
  float cornerRadius = 0.0f;
  float borderWidth = 0.0f;
  glm::vec4 borderColor{0.0f, 0.0f, 0.0f, 1.0f};
  std::string glyph;  // Glyph: the characters to draw
  std::string icon;   // Icon: the icon's name
  glm::vec4 glyphColor{1.0f};
  // Glyph, Icon: the background shape behind the glyph (Rect draws none when its alpha is 0).
  SpriteShape background = SpriteShape::Rect;
  glm::vec2 shadowOffset{0.0f};
  glm::vec4 shadowColor{0.0f};  // alpha 0: no shadow
  glm::vec2 nativeSize{100.0f, 100.0f};

  float aspect() const { return nativeSize.y > 0.0f ? nativeSize.x / nativeSize.y : 1.0f; }

  static void Reflect(TypeBuilder<Sprite>& t);
  void OnLoaded() override;
};

template <>
struct EnumNames<SpriteShape> {
  static constexpr std::array names{"Rect",    "RoundedRect", "Circle", "Ring",
                                    "Capsule", "Glyph",       "Icon"};
};

}  // namespace ml
