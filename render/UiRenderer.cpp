/*
 * Turns the frame's UI list into textured or coloured quads and draws them with one indexed call.
 * Each frame Draw has BuildUiVertices refill the vertex list through AddShape and AddText, which
 * both end in AddQuad, then uploads it and uses the indices Initialise made once. Each vertex
 * carries its item's settings, with shape.x telling rectangles (0), ellipses (1) and text (2)
 * apart, so the items share one program. Initialise must run before Draw, with the GL context
 * current, and copies the font's pixels to a texture at that point.
 */
#include "render/UiRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include <glm/gtc/constants.hpp>

#include "render/ShaderSources.h"

namespace ml {
namespace {

// Bold text is this many atlas pixels thicker than regular.
constexpr float kBoldPixels = 1.4f;
// The text's edge blends over this share of the distance a screen pixel spans in the atlas
// (about what the distance's screen derivatives give, averaged over the edges' slopes).
constexpr float kTextEdgeWidth = 0.9f;

// Turns screen points about a centre, counter-clockwise as seen (y is down).
struct Turn {
  glm::vec2 centre{0.0f};
  float c = 1.0f, s = 0.0f;
  Turn(glm::vec2 pivot, float degrees)
      : centre(pivot), c(std::cos(glm::radians(degrees))), s(std::sin(glm::radians(degrees))) {}
  glm::vec2 operator()(glm::vec2 p) const {
    const glm::vec2 d = p - centre;
    // At 90 degrees c is 0 and s is 1, so an offset of (1, 0) becomes (0, -1): right turns to up
    // on screen.
    return centre + glm::vec2(d.x * c + d.y * s, -d.x * s + d.y * c);
  }
};

// The NDC depth of a screen point on an item's depth plane.
float DepthAt(const glm::vec3& plane, glm::vec2 p) {
  // The plane holds depth = x * pixel.x + y * pixel.y + z, so (0, 0, -1) is the near plane
  // everywhere. The clamp keeps corners within the NDC depth range.
  return std::clamp(plane.x * p.x + plane.y * p.y + plane.z, -1.0f, 1.0f);
}

// Corners go top left, top right, bottom right, bottom left, the order the index pattern in
// Initialise expects. Positions are turned but locals are not, and depth is taken at the turned
// corner because the plane is defined over screen pixels.
void AddQuad(std::vector<UiVertex>& out, const Turn& turn, const glm::vec3& depthPlane,
             glm::vec2 min, glm::vec2 max, glm::vec2 localMin, glm::vec2 localMax, glm::vec4 top,
             glm::vec4 bottom, const glm::vec4& border, const glm::vec4& shape,
             const glm::vec4& style) {
  const glm::vec2 corners[4] = {turn(min), turn({max.x, min.y}), turn(max), turn({min.x, max.y})};
  const glm::vec2 locals[4] = {
      localMin, {localMax.x, localMin.y}, localMax, {localMin.x, localMax.y}};
  for (int i = 0; i < 4; ++i) {
    out.push_back({corners[i], locals[i], i < 2 ? top : bottom, border, shape, style,
                   DepthAt(depthPlane, corners[i])});
  }
}

void AddShape(const UiItem& item, std::vector<UiVertex>& out) {
  const glm::vec2 half = (item.max - item.min) * 0.5f;
  const float mode = item.shape == UiShapeKind::Ellipse ? 1.0f : 0.0f;
  // A negative red in bottomColor means no gradient.
  const glm::vec4 bottom = item.bottomColor.x >= 0.0f ? item.bottomColor : item.color;
  AddQuad(out, Turn(item.min + half, item.rotation), item.depthPlane, item.min, item.max, -half,
          half, item.color, bottom, item.borderColor, {mode, half.x, half.y, item.cornerRadius},
          {item.borderWidth, 0.0f, 0.0f, 0.0f});
}

// Works out the thresholds in the atlas's stored distance values, which rise towards the inside of
// a glyph: a lower threshold makes thicker text.
void AddText(const UiItem& item, const FontAtlas& font, std::vector<GlyphQuad>& glyphs,
             std::vector<UiVertex>& out) {
  glyphs.clear();
  LayoutText(font, item.text, {item.fontSize, item.alignX, item.alignY, item.wrap}, item.min,
             item.max, glyphs);
  const float perPixel = font.distancePerPixel();
  const float atlasPerScreen = FontAtlas::kBakeSize / std::max(item.fontSize, 1.0f);
  const float edge = FontAtlas::kEdge - (item.bold ? kBoldPixels * perPixel : 0.0f);
  // Screen pixels become atlas pixels: at half the bake size, an outline of 3 covers 6. The cap
  // keeps the width below the padding around a baked glyph.
  const float outlineAtlas =
      std::min(item.outlineWidth * atlasPerScreen, FontAtlas::kPadding - 1.0f);
  const bool outlined = item.outlineColor.w > 0.0f && item.outlineWidth > 0.0f;
  // 0 stands for no outline, so a real one is held at 0.01 or more.
  const float outline = outlined ? std::max(edge - outlineAtlas * perPixel, 0.01f) : 0.0f;
  const float edgeWidth = std::max(kTextEdgeWidth * perPixel * atlasPerScreen, 1e-4f);
  const Turn turn((item.min + item.max) * 0.5f, item.rotation);
  for (const GlyphQuad& g : glyphs) {
    AddQuad(out, turn, item.depthPlane, g.min, g.max, g.uvMin, g.uvMax, item.color, item.color,
            item.outlineColor, {2.0f, 0.0f, 0.0f, 0.0f}, {0.0f, edge, outline, edgeWidth});
  }
}

}  // namespace

void BuildUiVertices(const std::vector<UiItem>& items, const FontAtlas& font,
                     std::vector<GlyphQuad>& glyphScratch, std::vector<UiVertex>& out) {
  out.clear();
  for (const UiItem& item : items) {
    // Only shapes are dropped for having no width; text can run past its rectangle and still show.
    if (item.max.x <= item.min.x && item.kind == UiItemKind::Shape) continue;
    if (item.kind == UiItemKind::Shape) {
      AddShape(item, out);
    } else if (font.loaded()) {
      AddText(item, font, glyphScratch, out);
    }
    // One long text can overshoot the limit, so the excess is cut at a whole quad and the
    // remaining items are dropped.
    if (out.size() >= static_cast<size_t>(UiRenderer::kMaxQuads) * 4) {
      out.resize(static_cast<size_t>(UiRenderer::kMaxQuads) * 4);
      break;
    }
  }
}

bool UiRenderer::Initialise(const FontAtlas& font) {
  program_.Start("ui", shaders::kUiVertex, shaders::kUiFragment);
  glGenVertexArrays(1, &vertexArray_);
  glBindVertexArray(vertexArray_);
  for (GLuint i = 0; i < 7; ++i) glEnableVertexAttribArray(i);
  std::vector<uint16_t> indices;
  indices.reserve(kMaxQuads * 6);
  for (int q = 0; q < kMaxQuads; ++q) {
    // The last quad starts at 16383 * 4 = 65532, so its corners still fit 16 bits; a larger
    // kMaxQuads would need wider indices.
    const auto b = static_cast<uint16_t>(q * 4);
    indices.insert(indices.end(), {b, static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 2), b,
                                   static_cast<uint16_t>(b + 2), static_cast<uint16_t>(b + 3)});
  }
  glGenBuffers(1, &indexBuffer_);
  // The vertex array records this binding, so it must be bound here and unbound only afterwards.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)),
               indices.data(), GL_STATIC_DRAW);
  glBindVertexArray(0);

  glGenTextures(1, &fontTexture_);
  glBindTexture(GL_TEXTURE_2D, fontTexture_);
  // Rows are tightly packed single bytes; with GL's default alignment of 4, a width of 510 would
  // be read as 512 per row.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font.width(), font.height(), 0, GL_RED, GL_UNSIGNED_BYTE,
               font.loaded() ? font.pixels().data() : nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  vertices_.reserve(4096);
  glyphs_.reserve(1024);
  return true;
}

UiRenderer::~UiRenderer() {
  glDeleteVertexArrays(1, &vertexArray_);
  glDeleteBuffers(1, &indexBuffer_);
  glDeleteTextures(1, &fontTexture_);
}

// Points the attributes of the bound vertex array at the buffer bound to GL_ARRAY_BUFFER.
void UiRenderer::BindVertices() {
  // A row's place is its attribute location, so the order must match the vertex shader's inputs.
  const struct {
    GLint size;
    size_t offset;
  } attributes[] = {{2, offsetof(UiVertex, position)}, {2, offsetof(UiVertex, local)},
                    {4, offsetof(UiVertex, color)},    {4, offsetof(UiVertex, borderColor)},
                    {4, offsetof(UiVertex, shape)},    {4, offsetof(UiVertex, style)},
                    {1, offsetof(UiVertex, depth)}};
  for (GLuint i = 0; i < 7; ++i) {
    glVertexAttribPointer(i, attributes[i].size, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<const void*>(attributes[i].offset));
  }
}

void UiRenderer::Draw(const RenderFrame& frame, const FontAtlas& font, RenderStats& stats) {
  BuildUiVertices(frame.ui, font, glyphs_, vertices_);
  stats.uiQuads = static_cast<int>(vertices_.size() / 4);
  if (vertices_.empty()) return;
  // Bound before BindVertices, which records the pointers in it. They are set again each frame
  // because the stream buffer rotates.
  glBindVertexArray(vertexArray_);
  stream_.Upload(vertices_.data(), vertices_.size() * sizeof(UiVertex));
  BindVertices();

  // Tested against the world's depth, never written: world canvases hide behind what
  // stands in front of them, the overlay lies on the near plane in front of everything.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha adds up as coverage: half-transparent over opaque gives 0.5 + 1 * 0.5 = 1, where the
  // colour factors would leave 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  program_.Use();
  glUniform2f(program_.Uniform("uScreenSize"), static_cast<float>(frame.width),
              static_cast<float>(frame.height));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, fontTexture_);
  glUniform1i(program_.Uniform("uFont"), 0);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(vertices_.size() / 4 * 6), GL_UNSIGNED_SHORT,
                 nullptr);
  ++stats.drawCalls;
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  // Depth writes must come back on, since the mask also blocks clearing the depth buffer.
  glDepthMask(GL_TRUE);
}

}  // namespace ml
