#pragma once
// The HUD's font: a TrueType file rasterised once into a signed-distance atlas, so one
// texture stays sharp at every text size (and gives bold and outlines for free). The
// build bakes the atlas into a file of its own (tools/BakeFontAtlas), which the game
// loads as it is: baking takes a moment a player would wait for at every start.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace ml {

struct Glyph {
  uint32_t codepoint = 0;
  int index = 0;  // the font's glyph index, for kerning
  glm::vec2 uvMin{0.0f}, uvMax{0.0f};
  glm::vec2 offset{0.0f};  // top left of the bitmap from the pen on the baseline (y down)
  glm::vec2 size{0.0f};    // bitmap size, atlas pixels
  float advance = 0.0f;    // atlas pixels
};

class FontAtlas {
 public:
  // The em size the atlas is baked at; text of any size scales from it.
  static constexpr float kBakeSize = 36.0f;
  // Distance-field value (0..1) on the glyph outline, and its change per atlas pixel.
  static constexpr float kEdge = 0.5f;
  static constexpr float kPadding = 6.0f;

  FontAtlas();
  ~FontAtlas();
  FontAtlas(const FontAtlas&) = delete;
  FontAtlas& operator=(const FontAtlas&) = delete;

  // Reads a baked atlas file, or reads and bakes a TrueType file; false (with `error()`
  // naming the file) when it cannot.
  bool LoadFile(const std::string& path);
  bool LoadMemory(std::vector<uint8_t> bytes, const std::string& name);
  // Writes the atlas as a baked file that LoadFile reads back exactly (replacing the
  // file whole); false with `error()` when it cannot.
  bool SaveBaked(const std::string& path);
  bool loaded() const { return !glyphs_.empty(); }
  const std::string& error() const { return error_; }

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }

  // Null for a codepoint the font lacks.
  const Glyph* Find(uint32_t codepoint) const;
  float Kerning(const Glyph& left, const Glyph& right) const;
  // Atlas-pixel metrics at the bake size.
  float ascent() const { return ascent_; }
  float descent() const { return descent_; }  // negative: below the baseline
  float lineHeight() const { return ascent_ - descent_ + lineGap_; }
  // Distance-field units per atlas pixel.
  float distancePerPixel() const;

 private:
  struct Font;
  // A pair of glyphs whose spacing the font adjusts, by their font glyph indices.
  struct KerningPair {
    uint32_t pair = 0;  // left index << 16 | right index
    float advance = 0.0f;
  };
  void Bake(const Font& font);
  void BakeKerning(const Font& font);
  bool LoadBaked(const std::vector<uint8_t>& bytes, const std::string& name);
  bool Fail(std::string error);

  std::vector<Glyph> glyphs_;         // sorted by codepoint
  std::vector<KerningPair> kerning_;  // sorted by pair
  std::vector<uint8_t> pixels_;
  int width_ = 512;
  int height_ = 512;
  float ascent_ = 0.0f;
  float descent_ = 0.0f;
  float lineGap_ = 0.0f;
  std::string error_;
};

// Decodes one UTF-8 character at `at`, advancing it; malformed bytes give U+FFFD.
uint32_t NextCodepoint(std::string_view text, size_t& at);

}  // namespace ml
