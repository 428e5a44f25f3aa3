/*
 * Checks the path from a font file to placed glyphs: FontAtlas loads or bakes the characters,
 * NextCodepoint decodes UTF-8, and the layout functions turn text into quads that point into the
 * atlas. Most tests share one font that is loaded on first use and kept. The file tests load their
 * own atlases, since they check failed loads and files written to a temporary folder. Positions
 * are compared with tolerances because glyph boxes are larger than the visible letters.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "render/FontAtlas.h"
#include "render/TextLayout.h"

namespace ml {
namespace {

// Baking the atlas takes a moment: one font for every test here.
const FontAtlas& Font() {
  // The static initialiser runs once, on the first call, and the font is never deleted, so
  // references stay valid until the process ends. EXPECT_TRUE is needed here: ASSERT_TRUE returns
  // without a value, which a lambda returning a pointer cannot do.
  static const FontAtlas* font = [] {
    auto* f = new FontAtlas();
    EXPECT_TRUE(f->LoadFile(ML_TEST_FONT)) << f->error();
    return f;
  }();
  return *font;
}

TEST(FontAtlas, BakesTheHudCharactersIntoTheAtlas) {
  const FontAtlas& font = Font();
  ASSERT_TRUE(font.loaded());
  for (uint32_t cp :
       std::initializer_list<uint32_t>{'A', 'z', '0', '9', '+', '-', '!', 0xE9, 0x2605}) {
    const Glyph* g = font.Find(cp);
    ASSERT_NE(g, nullptr) << "U+" << std::hex << cp;
    EXPECT_GT(g->advance, 0.0f);
    EXPECT_GT(g->size.x, 0.0f);
    EXPECT_GE(g->uvMin.x, 0.0f);
    EXPECT_LE(g->uvMax.x, 1.0f);
    EXPECT_LE(g->uvMax.y, 1.0f);
  }
  const Glyph* space = font.Find(' ');
  ASSERT_NE(space, nullptr);
  EXPECT_EQ(space->size.x, 0.0f);         // advances, draws nothing
  EXPECT_EQ(font.Find(0x4E2D), nullptr);  // a character the font lacks
  // The outline sits at mid value inside the glyph's distance field.
  const Glyph* o = font.Find('O');
  ASSERT_NE(o, nullptr);
  // This samples the left edge of the O's box at half its height. Texture coordinates run from 0
  // to 1, so they are multiplied by the atlas size to get a pixel, and the pixels are stored row
  // by row.
  const int x = static_cast<int>(o->uvMin.x * static_cast<float>(font.width()));
  const int y =
      static_cast<int>((o->uvMin.y + o->uvMax.y) * 0.5f * static_cast<float>(font.height()));
  EXPECT_LT(font.pixels()[y * font.width() + x], 100);  // the padding, outside the ring
}

TEST(FontAtlas, BadFilesSayWhich) {
  FontAtlas font;
  EXPECT_FALSE(font.LoadFile("/nonexistent/Font.ttf"));
  EXPECT_NE(font.error().find("/nonexistent/Font.ttf"), std::string::npos);
  // The same object has already failed once, so the error must now name the new file.
  EXPECT_FALSE(font.LoadMemory({'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'}, "junk.ttf"));
  EXPECT_NE(font.error().find("junk.ttf"), std::string::npos);
  EXPECT_FALSE(font.loaded());
}

// A baked atlas cut short anywhere, or with a part out of place, is refused, naming the
// file; a whole one reads back exactly what was written.
TEST(FontAtlas, ReadsBackWhatItWritesAndRefusesBrokenAtlases) {
  namespace fs = std::filesystem;
  // The process id in the name keeps test processes running at the same time out of each other's
  // files.
  const fs::path folder =
      fs::temp_directory_path() / ("font_atlas_test_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  FontAtlas font;
  ASSERT_TRUE(font.LoadFile(ML_TEST_FONT)) << font.error();
  const std::string whole = (folder / "whole.atlas").string();
  ASSERT_TRUE(font.SaveBaked(whole)) << font.error();
  EXPECT_FALSE(fs::exists(whole + ".part"));
  FontAtlas again;
  ASSERT_TRUE(again.LoadFile(whole)) << again.error();
  // Font() was baked separately from the same file, so this also needs baking to give the same
  // pixels each time.
  EXPECT_TRUE(again.pixels() == Font().pixels());
  // Each atlas is asked with glyphs it found itself, as Kerning takes glyphs and not characters.
  EXPECT_EQ(again.Kerning(*again.Find('A'), *again.Find('V')),
            Font().Kerning(*Font().Find('A'), *Font().Find('V')));

  std::ifstream in(whole, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
  // This adds up to 32 bytes, with the glyph count in bytes 28 to 31. The cases below aim at
  // offsets from here, so a change to the file layout has to change this sum too.
  const size_t header = 8 + 4 * 5 + 4;  // magic, sizes and metrics, glyph count
  struct Case {
    const char* what;
    size_t keep;      // bytes kept from the start
    // Zero stands for no change, so a case cannot flip byte 0.
    size_t flip = 0;  // a byte to change, 0 for none
  };
  const Case cases[] = {
      {"the magic alone", 8},
      {"cut in the header", 20},
      {"cut in the glyphs", header + 30},
      {"cut in the pixels", bytes.size() - 100},
      {"a longer pixel block", bytes.size() + 1},
      {"a huge glyph count", bytes.size(), header - 1},
      {"glyphs out of order", bytes.size(), header + 3},
  };
  for (const Case& c : cases) {
    // The copy stops at the real end of the file even when a case keeps more. The resize then adds
    // the missing byte as a zero, which makes the file one byte too long.
    std::vector<uint8_t> broken(bytes.begin(), bytes.begin() + std::min(c.keep, bytes.size()));
    broken.resize(c.keep, 0);
    // For the glyph count this hits byte 31, its last byte; for the order case it hits byte 35,
    // inside the first glyph record. XOR with a nonzero value changes the byte whatever it held.
    if (c.flip) broken[c.flip] ^= 0x7F;
    const std::string file = (folder / "broken.atlas").string();
    // The stream is a temporary, so it is closed at the end of this statement and the whole file
    // is on disk before LoadFile opens it.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(broken.data()),
               static_cast<std::streamsize>(broken.size()));
    FontAtlas bad;
    EXPECT_FALSE(bad.LoadFile(file)) << c.what;
    EXPECT_NE(bad.error().find("broken.atlas"), std::string::npos) << c.what << ": " << bad.error();
    EXPECT_FALSE(bad.loaded()) << c.what;
  }
  fs::remove_all(folder);
}

TEST(FontAtlas, DecodesUtf8) {
  struct Case {
    std::string_view text;
    uint32_t first;
    size_t after;
  };
  const Case cases[] = {
      {"A", 'A', 1},
      {"\xC3\xA9", 0xE9, 2},
      {"\xE2\x82\xAC", 0x20AC, 3},
      {"\xF0\x9F\x98\x80", 0x1F600, 4},
      {"\xE2\x82", 0xFFFD, 2},  // cut short
      {"\x80x", 0xFFFD, 1},     // a stray continuation byte
      {"\xC3(", 0xFFFD, 1},     // a lead byte without its continuation
  };
  // NextCodepoint moves `at` past what it used. "\xC3\xA9" gives 3 * 64 + 0x29 = 0xE9 and moves by
  // 2. A broken sequence gives 0xFFFD and still moves on, so a loop over the text ends; after
  // "\xC3(" it stops at 1, leaving the bracket to be read as itself.
  for (const Case& c : cases) {
    size_t at = 0;
    EXPECT_EQ(NextCodepoint(c.text, at), c.first) << c.text;
    EXPECT_EQ(at, c.after) << c.text;
  }
}

// With no quads this returns 1e9, and Right returns -1e9, so an empty layout has a hugely negative
// width.
float Left(const std::vector<GlyphQuad>& quads) {
  float x = 1e9f;
  for (const GlyphQuad& q : quads) x = std::min(x, q.min.x);
  return x;
}
float Right(const std::vector<GlyphQuad>& quads) {
  float x = -1e9f;
  for (const GlyphQuad& q : quads) x = std::max(x, q.max.x);
  return x;
}

TEST(TextLayout, WidthScalesWithTheFontSize) {
  const float small = MeasureLine(Font(), "LEVEL 12", 20.0f);
  EXPECT_GT(small, 40.0f);
  // 80 is four times 20, and the width must grow by the same factor.
  EXPECT_NEAR(MeasureLine(Font(), "LEVEL 12", 80.0f), small * 4.0f, 0.01f);
  EXPECT_GT(MeasureLine(Font(), "WW", 20.0f), MeasureLine(Font(), "ii", 20.0f));
}

TEST(TextLayout, AlignsInsideTheRectangle) {
  const glm::vec2 min(100, 100), max(500, 300);
  std::vector<GlyphQuad> start, centre, end;
  LayoutText(Font(), "HELLO", {40, TextAlign::Start, TextAlign::Start}, min, max, start);
  LayoutText(Font(), "HELLO", {40, TextAlign::Centre, TextAlign::Centre}, min, max, centre);
  LayoutText(Font(), "HELLO", {40, TextAlign::End, TextAlign::End}, min, max, end);
  ASSERT_EQ(start.size(), 5u);
  // Glyph boxes carry the distance field's padding, so edges are compared loosely.
  const float pad = FontAtlas::kPadding * 40.0f / FontAtlas::kBakeSize + 4.0f;
  // The padding is measured in atlas pixels, so `pad` scales it to size 40 and adds 4 pixels of
  // slack. The centred text needs less, as padding on both sides cancels out in the middle.
  EXPECT_NEAR(Left(start), min.x, pad);
  EXPECT_NEAR((Left(centre) + Right(centre)) * 0.5f, (min.x + max.x) * 0.5f, 2.0f);
  EXPECT_NEAR(Right(end), max.x, pad);
  // All three start with the same H, so its box has the same offset and only the vertical
  // alignment moves it.
  EXPECT_LT(start[0].min.y, centre[0].min.y);
  EXPECT_LT(centre[0].min.y, end[0].min.y);
}

TEST(TextLayout, BreaksLinesAtNewlinesAndWhenWrapping) {
  std::vector<GlyphQuad> two;
  LayoutText(Font(), "AB\nCD", {40, TextAlign::Start, TextAlign::Start}, {0, 0}, {1000, 1000}, two);
  ASSERT_EQ(two.size(), 4u);
  // Quads 0 and 2 are A and C, the first letters of the two lines. lineHeight() is given at the
  // bake size, hence the scaling to 40.
  EXPECT_NEAR(two[2].min.y - two[0].min.y, Font().lineHeight() * 40.0f / FontAtlas::kBakeSize,
              0.5f);

  const std::string sentence = "TAP THE SCREEN TO PUNCH THE BOSS";
  std::vector<GlyphQuad> unwrapped, wrapped;
  const TextStyle style{40, TextAlign::Centre, TextAlign::Start, false};
  TextStyle wrapping = style;
  wrapping.wrap = true;
  LayoutText(Font(), sentence, style, {0, 0}, {300, 1000}, unwrapped);
  LayoutText(Font(), sentence, wrapping, {0, 0}, {300, 1000}, wrapped);
  EXPECT_EQ(wrapped.size(), unwrapped.size());  // same glyphs, spaces draw nothing
  EXPECT_GT(Right(unwrapped) - Left(unwrapped), 300.0f);
  EXPECT_LT(Right(wrapped) - Left(wrapped), 300.0f + 10.0f);
  // 80 pixels is twice the font size, more than one line break moves the text down.
  EXPECT_GT(wrapped.back().min.y, wrapped.front().min.y + 80.0f);  // three lines or more

  std::vector<GlyphQuad> none;
  LayoutText(Font(), "", style, {0, 0}, {100, 100}, none);
  LayoutText(Font(), "   ", style, {0, 0}, {100, 100}, none);
  EXPECT_TRUE(none.empty());
}

TEST(TextLayout, UnknownCharactersShowTheReplacementMark) {
  std::vector<GlyphQuad> quads;
  LayoutText(Font(), "\xE4\xB8\xAD", {40}, {0, 0}, {100, 100}, quads);  // a CJK character
  ASSERT_EQ(quads.size(), 1u);
  const Glyph* mark = Font().Find(0xFFFD);
  ASSERT_NE(mark, nullptr);
  // The place in the atlas identifies the glyph. The three bytes are one character, so they give
  // one mark and not three.
  EXPECT_EQ(quads[0].uvMin, mark->uvMin);
}

}  // namespace
}  // namespace ml
