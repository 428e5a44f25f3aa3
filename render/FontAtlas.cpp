/*
 * Builds the font atlas from TrueType data and answers the lookups text layout needs. LoadFile
 * sends a baked file to LoadBaked and anything else to LoadMemory, which rasterises each listed
 * character into one distance-field texture and then records the kerning between those glyphs.
 * Glyphs and kerning pairs are kept sorted, because Find and Kerning search them by halving. A
 * failed load goes through Fail, which empties both lists, so loaded() turns false.
 */
#include "render/FontAtlas.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <stb/stb_truetype.h>

#include "render/FontAtlasFile.h"

namespace ml {
namespace {

// Printable ASCII and the symbols the HUD and the sprites use (baking is the larger part
// of the renderer's start-up, so the list stays short).
std::vector<uint32_t> BakedCodepoints() {
  // The list is sorted before it is returned because Bake appends glyphs in this order and Find
  // relies on it.
  std::vector<uint32_t> list;
  for (uint32_t c = 32; c < 127; ++c) list.push_back(c);
  for (uint32_t c : {0xD7u,   0xE9u,   0xA9u,   0xB0u,   0x2013u, 0x2014u, 0x2022u, 0x2026u,
                     0x20ACu, 0x2190u, 0x2191u, 0x2192u, 0x2193u, 0x21BBu, 0x2212u, 0x25B2u,
                     0x25B6u, 0x25BCu, 0x25C0u, 0x25CFu, 0x2605u, 0x2606u, 0x2665u, 0x2699u,
                     0x266Au, 0x26A0u, 0x2713u, 0x2714u, 0x2716u, 0x2717u, 0x279Cu, 0xFFFDu}) {
    list.push_back(c);
  }
  // The obstacle icons: trampoline, mud, moat, brick wall.
  for (uint32_t c : {0x21D1u, 0x2237u, 0x224Bu, 0x25A6u}) list.push_back(c);
  std::sort(list.begin(), list.end());
  return list;
}

// The value on the outline as stored (0..255) and the fall-off per atlas pixel.
constexpr unsigned char kOnEdge = 128;
// 128 / 6 is about 21.3 per pixel, so the stored value falls from 128 on the outline to 0 at the
// padding's outer edge, 6 pixels away.
constexpr float kPixelDistanceScale = 128.0f / FontAtlas::kPadding;

// TrueType glyph indices fit in 16 bits, so each pair has its own key: left 3 and right 5 give 3 *
// 65536 + 5 = 196613.
uint32_t KerningKey(int left, int right) {
  return static_cast<uint32_t>(left) << 16 | static_cast<uint32_t>(right);
}

}  // namespace

// Needed only while baking. `info` points into `bytes`, so the buffer must stay alive and
// unchanged as long as `info` is used.
struct FontAtlas::Font {
  std::vector<uint8_t> bytes;
  stbtt_fontinfo info{};
  float scale = 1.0f;
};

FontAtlas::FontAtlas() = default;
FontAtlas::~FontAtlas() = default;

bool FontAtlas::Fail(std::string error) {
  glyphs_.clear();
  kerning_.clear();
  error_ = std::move(error);
  return false;
}

bool FontAtlas::LoadFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, bytes)) return Fail(path + ": cannot open the font file");
  if (IsBakedAtlas(bytes)) return LoadBaked(bytes, path);
  return LoadMemory(std::move(bytes), path);
}

// The order matters: the bytes move into `font` before stbtt_InitFont keeps a pointer to them, and
// BakeKerning needs the glyphs Bake has chosen. The font is dropped on return. Empty input gets
// offset -1 and fails before stb reads it.
bool FontAtlas::LoadMemory(std::vector<uint8_t> bytes, const std::string& name) {
  glyphs_.clear();
  kerning_.clear();
  Font font;
  font.bytes = std::move(bytes);
  const int offset = font.bytes.empty() ? -1 : stbtt_GetFontOffsetForIndex(font.bytes.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&font.info, font.bytes.data(), offset)) {
    return Fail(name + ": not a TrueType font");
  }
  font.scale = stbtt_ScaleForMappingEmToPixels(&font.info, kBakeSize);
  Bake(font);
  if (glyphs_.empty()) return Fail(name + ": the font has none of the needed characters");
  BakeKerning(font);
  return true;
}

void FontAtlas::Bake(const Font& font) {
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&font.info, &ascent, &descent, &gap);
  ascent_ = static_cast<float>(ascent) * font.scale;
  descent_ = static_cast<float>(descent) * font.scale;
  lineGap_ = static_cast<float>(gap) * font.scale;
  pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0);

  // Shelf packing: glyphs left to right in rows as tall as the row's tallest glyph.
  int x = 1, y = 1, rowHeight = 0;
  for (uint32_t cp : BakedCodepoints()) {
    const int index = stbtt_FindGlyphIndex(&font.info, static_cast<int>(cp));
    // Index 0 is the font's missing-glyph box, so such characters are left out and Find returns
    // null for them. The space is kept regardless, since text needs its advance.
    if (index == 0 && cp != ' ') continue;
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&font.info, index, &advance, &bearing);
    Glyph glyph;
    glyph.codepoint = cp;
    glyph.index = index;
    glyph.advance = static_cast<float>(advance) * font.scale;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    unsigned char* sdf =
        stbtt_GetGlyphSDF(&font.info, font.scale, index, static_cast<int>(kPadding), kOnEdge,
                          kPixelDistanceScale, &w, &h, &xoff, &yoff);
    // A glyph without an outline, such as the space, has no bitmap: it takes no room in the atlas
    // and keeps a zero size, but is still added for its advance.
    if (sdf) {
      // The extra 1 keeps an empty pixel after each glyph, so neighbours do not touch. In a
      // 512-wide atlas, a glyph 20 wide at x = 500 would need 521, so it starts a new row at x =
      // 1.
      if (x + w + 1 > width_) {
        x = 1;
        y += rowHeight + 1;
        rowHeight = 0;
      }
      // Codepoints come in ascending order, so the highest ones are lost when room runs out. The
      // current glyph is not added either, and its bitmap must be freed before leaving the loop.
      if (y + h + 1 > height_) {
        stbtt_FreeSDF(sdf, nullptr);
        break;  // the atlas is full; the remaining symbols are left out
      }
      for (int row = 0; row < h; ++row) {
        std::copy_n(sdf + row * w, w, pixels_.begin() + (y + row) * width_ + x);
      }
      stbtt_FreeSDF(sdf, nullptr);
      const glm::vec2 atlas(static_cast<float>(width_), static_cast<float>(height_));
      glyph.uvMin = glm::vec2(static_cast<float>(x), static_cast<float>(y)) / atlas;
      glyph.uvMax = glm::vec2(static_cast<float>(x + w), static_cast<float>(y + h)) / atlas;
      // stb measures these from the pen on the baseline with y down, so a glyph standing above the
      // baseline has a negative y offset.
      glyph.offset = {static_cast<float>(xoff), static_cast<float>(yoff)};
      glyph.size = {static_cast<float>(w), static_cast<float>(h)};
      x += w + 1;
      rowHeight = std::max(rowHeight, h);
    }
    glyphs_.push_back(glyph);
  }
}

// Every pair of baked glyphs the font spaces apart or together, so that the atlas needs
// the font no more once baked.
void FontAtlas::BakeKerning(const Font& font) {
  // Order counts in a pair, so both "AV" and "VA" are asked for. Pairs with no adjustment are not
  // stored, and Kerning answers 0 for them.
  for (const Glyph& left : glyphs_) {
    for (const Glyph& right : glyphs_) {
      const int advance = stbtt_GetGlyphKernAdvance(&font.info, left.index, right.index);
      if (advance == 0) continue;
      kerning_.push_back(
          {KerningKey(left.index, right.index), static_cast<float>(advance) * font.scale});
    }
  }
  std::sort(kerning_.begin(), kerning_.end(),
            [](const KerningPair& a, const KerningPair& b) { return a.pair < b.pair; });
}

const Glyph* FontAtlas::Find(uint32_t codepoint) const {
  auto it = std::lower_bound(glyphs_.begin(), glyphs_.end(), codepoint,
                             [](const Glyph& g, uint32_t c) { return g.codepoint < c; });
  return it != glyphs_.end() && it->codepoint == codepoint ? &*it : nullptr;
}

float FontAtlas::Kerning(const Glyph& left, const Glyph& right) const {
  const uint32_t key = KerningKey(left.index, right.index);
  auto it = std::lower_bound(kerning_.begin(), kerning_.end(), key,
                             [](const KerningPair& p, uint32_t k) { return p.pair < k; });
  return it != kerning_.end() && it->pair == key ? it->advance : 0.0f;
}

// Converts the stored fall-off to the 0..1 range in which a shader samples the texture: 21.33 /
// 255, about 0.084 per atlas pixel.
float FontAtlas::distancePerPixel() const {
  return kPixelDistanceScale / 255.0f;
}

// `at` must be inside the text on entry. The lead byte is consumed in every case, so a loop over
// the text always advances. The bytes E2 80 94 start with 2, become 0x80, then 0x2014.
uint32_t NextCodepoint(std::string_view text, size_t& at) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(at++);
  if (lead < 0x80) return lead;
  int extra = 0;
  uint32_t cp = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    cp = lead & 0x1Fu;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    cp = lead & 0x0Fu;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    cp = lead & 0x07u;
  } else {
    return 0xFFFD;
  }
  for (int i = 0; i < extra; ++i) {
    // The byte that breaks a sequence is not consumed, so the next call starts on it and a valid
    // character after a truncated one survives.
    if (at >= text.size() || (byte(at) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (byte(at++) & 0x3Fu);
  }
  return cp;
}

}  // namespace ml
