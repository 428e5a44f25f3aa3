// The HUD font is DejaVu Sans cut down at build time to the characters the atlas bakes,
// and its atlas is baked at build time too. Neither may change what a player sees: the
// cut draws exactly what the whole font draws, the baked atlas is exactly what the game
// would bake at start-up, and every text the content can show finds its glyphs (a
// missing one would show the replacement mark).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "render/FontAtlas.h"

namespace ml {
namespace {

// Baking takes a moment: each font is baked once for every test here, and kept.
const FontAtlas& Bake(const char* path) {
  auto* font = new FontAtlas();
  EXPECT_TRUE(font->LoadFile(path)) << font->error();
  return *font;
}

const FontAtlas& CutFont() {
  static const FontAtlas& font = Bake(ML_TEST_FONT);
  return font;
}

const FontAtlas& WholeFont() {
  static const FontAtlas& font = Bake(ML_WHOLE_FONT);
  return font;
}

// The characters of `text` the font cannot draw (line breaks are layout, not glyphs).
std::vector<uint32_t> MissingCharacters(const FontAtlas& font, std::string_view text) {
  std::vector<uint32_t> missing;
  for (size_t at = 0; at < text.size();) {
    const uint32_t cp = NextCodepoint(text, at);
    if (cp >= 0x20 && !font.Find(cp)) missing.push_back(cp);
  }
  return missing;
}

// Every string value in a content file, with where it sits.
void CollectTexts(const nlohmann::json& node, const std::string& where,
                  std::vector<std::pair<std::string, std::string>>& texts) {
  if (node.is_string()) {
    texts.emplace_back(where, node.get<std::string>());
  } else if (node.is_object()) {
    for (const auto& [key, value] : node.items()) CollectTexts(value, where + "." + key, texts);
  } else if (node.is_array()) {
    for (size_t i = 0; i < node.size(); ++i) {
      CollectTexts(node[i], where + "[" + std::to_string(i) + "]", texts);
    }
  }
}

std::string Hex(uint32_t cp) {
  std::ostringstream out;
  out << "U+" << std::hex << std::uppercase << cp;
  return out.str();
}

// The same metrics, pixels, glyphs and kerning, compared exactly.
void ExpectSameAtlas(const FontAtlas& actual, const FontAtlas& expected) {
  ASSERT_TRUE(actual.loaded());
  ASSERT_TRUE(expected.loaded());
  EXPECT_EQ(actual.ascent(), expected.ascent());
  EXPECT_EQ(actual.descent(), expected.descent());
  EXPECT_EQ(actual.lineHeight(), expected.lineHeight());
  EXPECT_EQ(actual.width(), expected.width());
  EXPECT_EQ(actual.height(), expected.height());
  EXPECT_TRUE(actual.pixels() == expected.pixels()) << "the atlases differ";

  std::vector<std::pair<const Glyph*, const Glyph*>> baked;
  for (uint32_t cp = 0; cp < 0x30000; ++cp) {
    const Glyph* a = actual.Find(cp);
    const Glyph* b = expected.Find(cp);
    ASSERT_EQ(a != nullptr, b != nullptr) << Hex(cp) << (a ? " is one too many" : " is missing");
    if (!a) continue;
    EXPECT_EQ(a->advance, b->advance) << Hex(cp);
    EXPECT_EQ(a->offset, b->offset) << Hex(cp);
    EXPECT_EQ(a->size, b->size) << Hex(cp);
    EXPECT_EQ(a->uvMin, b->uvMin) << Hex(cp);
    EXPECT_EQ(a->uvMax, b->uvMax) << Hex(cp);
    baked.emplace_back(a, b);
  }
  EXPECT_GT(baked.size(), 95u);  // printable ASCII and the symbols

  int kerned = 0;
  for (const auto& [left, expectedLeft] : baked) {
    for (const auto& [right, expectedRight] : baked) {
      const float kerning = actual.Kerning(*left, *right);
      ASSERT_EQ(kerning, expected.Kerning(*expectedLeft, *expectedRight))
          << Hex(left->codepoint) << " " << Hex(right->codepoint);
      kerned += kerning != 0.0f;
    }
  }
  EXPECT_GT(kerned, 100);  // "AV", "To", "LT"... the kerning came along
}

TEST(FontSubset, DrawsExactlyWhatTheWholeFontDraws) {
  ExpectSameAtlas(CutFont(), WholeFont());
}

TEST(FontSubset, TheBakedAtlasIsWhatTheGameWouldBake) {
  FontAtlas baked;
  ASSERT_TRUE(baked.LoadFile(ML_TEST_FONT_ATLAS)) << baked.error();
  ExpectSameAtlas(baked, CutFont());
}

TEST(FontSubset, CoversEveryTextInTheContent) {
  namespace fs = std::filesystem;
  const FontAtlas& font = CutFont();
  int files = 0;
  size_t strings = 0;
  for (const auto& entry : fs::recursive_directory_iterator(ML_CONTENT_DIR)) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    ASSERT_FALSE(json.is_discarded()) << entry.path();
    std::vector<std::pair<std::string, std::string>> texts;
    CollectTexts(json, fs::relative(entry.path(), ML_CONTENT_DIR).string(), texts);
    for (const auto& [where, value] : texts) {
      for (uint32_t cp : MissingCharacters(font, value)) {
        ADD_FAILURE() << where << ": \"" << value << "\" has " << Hex(cp)
                      << ", which the HUD font lacks (add it to BakedCodepoints in "
                         "render/FontAtlas.cpp and ML_FONT_CHARACTERS in render/CMakeLists.txt)";
      }
    }
    strings += texts.size();
    ++files;
  }
  EXPECT_GT(files, 100);
  EXPECT_GT(strings, 1000u);
}

TEST(FontSubset, FindsTheCharactersItLacks) {
  struct Case {
    std::string_view text;
    std::vector<uint32_t> missing;
  };
  const Case cases[] = {
      {"LEVEL 12", {}},
      {"VICTORY!\n+25 \xC3\x97"
       "2",
       {}},                                                        // a line break, the times sign
      {"\xE2\x98\x85 \xE2\x87\x91 \xE2\x96\xA6", {}},              // star, trampoline, brick wall
      {"LEVEL \xE4\xB8\xAD", {0x4E2D}},                            // a CJK character
      {"\xC3\xA9t\xC3\xA9 \xC3\xA0 Z\xC3\xBCrich", {0xE0, 0xFC}},  // only é is baked
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MissingCharacters(CutFont(), c.text), c.missing) << c.text;
  }
}

}  // namespace
}  // namespace ml
