#pragma once
// The screen overlay: every panel, image and text of the frame's UI list in one vertex
// buffer and one draw. Shapes are drawn from their signed distance (rounded corners,
// ellipses, borders stay crisp at any size); text samples the font's distance atlas.
#include <vector>

#include <glm/glm.hpp>

#include "render/FontAtlas.h"
#include "render/Gl.h"
#include "render/RenderFrame.h"
#include "render/RenderStats.h"
#include "render/ShaderProgram.h"
#include "render/StreamBuffer.h"
#include "render/TextLayout.h"

namespace ml {

struct UiVertex {
  glm::vec2 position;
  glm::vec2 local;
  glm::vec4 color;
  glm::vec4 borderColor;
  glm::vec4 shape;
  glm::vec4 style;
  float depth;  // NDC
};

// Turns the UI list into quads (four vertices each), in list order.
void BuildUiVertices(const std::vector<UiItem>& items, const FontAtlas& font,
                     std::vector<GlyphQuad>& glyphScratch, std::vector<UiVertex>& out);

class UiRenderer {
 public:
  static constexpr int kMaxQuads = 16384;

  // Makes the GL objects and starts the program (ShaderProgram).
  bool Initialise(const FontAtlas& font);
  // Whether the program built (waits for it; the log says why not).
  bool Finish() { return program_.Finish(); }
  ~UiRenderer();
  void Draw(const RenderFrame& frame, const FontAtlas& font, RenderStats& stats);

 private:
  void BindVertices();

  ShaderProgram program_;
  StreamBuffer stream_;
  GLuint vertexArray_ = 0, indexBuffer_ = 0, fontTexture_ = 0;
  std::vector<UiVertex> vertices_;
  std::vector<GlyphQuad> glyphs_;
};

}  // namespace ml
