#pragma once
// Places the glyphs of a text inside a rectangle: lines split at '\n' (and, when
// wrapping, between words at the rectangle's width), each line aligned on its own, the
// block aligned as a whole. Pixels, y down.
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "render/FontAtlas.h"
#include "render/RenderFrame.h"

namespace ml {

struct GlyphQuad {
  glm::vec2 min, max;      // screen pixels
  glm::vec2 uvMin, uvMax;  // atlas coordinates
};

struct TextStyle {
  float fontSize = 32.0f;  // em size in pixels
  TextAlign alignX = TextAlign::Centre;
  TextAlign alignY = TextAlign::Centre;
  bool wrap = false;
};

// Width in pixels of one line (no '\n') at `fontSize`.
float MeasureLine(const FontAtlas& font, std::string_view line, float fontSize);
// Appends the quads of `text` laid out in [rectMin, rectMax]; characters the font lacks
// show as its replacement mark.
void LayoutText(const FontAtlas& font, std::string_view text, const TextStyle& style,
                glm::vec2 rectMin, glm::vec2 rectMax, std::vector<GlyphQuad>& out);

}  // namespace ml
