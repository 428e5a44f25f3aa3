/*
 * Splits text into lines and places each glyph as a quad. Glyph metrics are in units of the
 * atlas's bake size, and LayoutText scales them to the style's font size. It goes through
 * ForEachLine twice, first to count the lines, which gives the block's height and top, then to
 * place them, so both passes must split the text alike. Measuring and placing share WalkLine, so
 * kerning and advances agree.
 */
#include "render/TextLayout.h"

namespace ml {
namespace {

// Null when the font lacks U+FFFD as well; WalkLine then skips the character without moving the
// pen.
const Glyph* GlyphFor(const FontAtlas& font, uint32_t cp) {
  const Glyph* g = font.Find(cp);
  return g ? g : font.Find(0xFFFD);
}

float Align(TextAlign align, float start, float end, float extent) {
  switch (align) {
    case TextAlign::Start:
      return start;
    case TextAlign::Centre:
      return (start + end - extent) * 0.5f;
    case TextAlign::End:
      return end - extent;
  }
  return start;
}

// Calls `visit(glyph, penX)` for each glyph of a line at the bake size; returns its width.
template <class Visit>
float WalkLine(const FontAtlas& font, std::string_view line, Visit&& visit) {
  float pen = 0.0f;
  const Glyph* previous = nullptr;
  // No step here: the loop relies on NextCodepoint to move `at`.
  for (size_t at = 0; at < line.size();) {
    const Glyph* g = GlyphFor(font, NextCodepoint(line, at));
    if (!g) continue;
    if (previous) pen += font.Kerning(*previous, *g);
    visit(*g, pen);
    pen += g->advance;
    previous = g;
  }
  return pen;
}

std::string_view TrimEnd(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// The longest run of whole words from the start of `paragraph` that fits `width`
// (at least one word, so a word longer than the line still shows).
size_t FittingPrefix(const FontAtlas& font, std::string_view paragraph, float fontSize,
                     float width) {
  size_t fit = 0;
  size_t at = 0;
  while (at < paragraph.size()) {
    size_t space = paragraph.find(' ', at);
    if (space == std::string_view::npos) space = paragraph.size();
    // The first word is taken unmeasured. Trailing spaces do not count towards the width, since
    // the shown line is trimmed too.
    if (fit > 0 && MeasureLine(font, TrimEnd(paragraph.substr(0, space)), fontSize) > width) break;
    fit = space;
    at = space + 1;
  }
  return fit;
}

// Calls `visit(line)` for every shown line, in order.
template <class Visit>
void ForEachLine(const FontAtlas& font, std::string_view text, const TextStyle& style, float width,
                 Visit&& visit) {
  size_t start = 0;
  // With `<=`, text that ends in a newline gets a last empty line.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view paragraph = text.substr(start, end - start);
    // An empty paragraph is visited too, so blank lines keep their height.
    if (!style.wrap || paragraph.empty()) {
      visit(paragraph);
    } else {
      while (!paragraph.empty()) {
        const size_t fit = FittingPrefix(font, paragraph, style.fontSize, width);
        visit(TrimEnd(paragraph.substr(0, fit)));
        // `fit` is 0 only when the paragraph starts with a space, which the next loop strips, so
        // each round shortens the paragraph.
        paragraph.remove_prefix(fit);
        while (!paragraph.empty() && paragraph.front() == ' ') paragraph.remove_prefix(1);
      }
    }
    start = end + 1;
  }
}

}  // namespace

float MeasureLine(const FontAtlas& font, std::string_view line, float fontSize) {
  return WalkLine(font, line, [](const Glyph&, float) {}) * fontSize / FontAtlas::kBakeSize;
}

void LayoutText(const FontAtlas& font, std::string_view text, const TextStyle& style,
                glm::vec2 rectMin, glm::vec2 rectMax, std::vector<GlyphQuad>& out) {
  if (!font.loaded() || text.empty()) return;
  const float scale = style.fontSize / FontAtlas::kBakeSize;
  const float lineHeight = font.lineHeight() * scale;
  const float width = rectMax.x - rectMin.x;
  int lines = 0;
  ForEachLine(font, text, style, width, [&](std::string_view) { ++lines; });
  // The block's height counts the last line from its ascender to its descender only.
  const float textHeight =
      static_cast<float>(lines - 1) * lineHeight + (font.ascent() - font.descent()) * scale;
  // At scale 1, three lines of height 40 with ascent 30 and descent -10 make 2 * 40 + 40 = 120, so
  // centred in 200 pixels they start 40 down.
  float top = Align(style.alignY, rectMin.y, rectMax.y, textHeight);
  ForEachLine(font, text, style, width, [&](std::string_view line) {
    const float lineWidth = MeasureLine(font, line, style.fontSize);
    const glm::vec2 pen(Align(style.alignX, rectMin.x, rectMax.x, lineWidth),
                        top + font.ascent() * scale);
    WalkLine(font, line, [&](const Glyph& g, float x) {
      // A glyph with no width gets no quad, but WalkLine still advances the pen.
      if (g.size.x <= 0.0f) return;
      const glm::vec2 min = pen + (glm::vec2(x, 0.0f) + g.offset) * scale;
      out.push_back({min, min + g.size * scale, g.uvMin, g.uvMax});
    });
    top += lineHeight;
  });
}

}  // namespace ml
