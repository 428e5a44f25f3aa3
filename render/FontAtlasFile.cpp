// The baked atlas file, little-endian as every platform the game builds for:
//   "MLATLAS1"; width, height (int32); ascent, descent, line gap (float32);
//   the glyph count (uint32) and each glyph: codepoint (uint32), glyph index (int32),
//   uvMin, uvMax, offset, size (two float32 each), advance (float32);
//   the kerning pair count (uint32) and each pair: key (uint32), advance (float32);
//   the pixels row by row, each byte stored as its difference from the byte above it
//   (the distance field changes smoothly, so the differences compress to a fraction).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <type_traits>

#include "render/FontAtlas.h"
#include "render/FontAtlasFile.h"

namespace ml {
namespace {

constexpr char kMagic[8] = {'M', 'L', 'A', 'T', 'L', 'A', 'S', '1'};
constexpr int kLargestSide = 4096;
constexpr uint32_t kMostEntries = 1u << 20;

// Values go out and come back as their bytes (the platforms are all little-endian).
class Writer {
 public:
  template <typename T>
  void Put(const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    const auto* at = reinterpret_cast<const uint8_t*>(&value);
    bytes.insert(bytes.end(), at, at + sizeof(T));
  }
  void PutVec2(const glm::vec2& v) {
    Put(v.x);
    Put(v.y);
  }
  std::vector<uint8_t> bytes;
};

class Reader {
 public:
  explicit Reader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
  template <typename T>
  bool Get(T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (bytes_.size() - at_ < sizeof(T)) return false;
    std::memcpy(&value, bytes_.data() + at_, sizeof(T));
    at_ += sizeof(T);
    return true;
  }
  bool GetVec2(glm::vec2& v) { return Get(v.x) && Get(v.y); }
  size_t left() const { return bytes_.size() - at_; }
  const uint8_t* here() const { return bytes_.data() + at_; }
  void Skip(size_t count) { at_ += count; }

 private:
  const std::vector<uint8_t>& bytes_;
  size_t at_ = 0;
};

void PutGlyph(Writer& out, const Glyph& g) {
  out.Put(g.codepoint);
  out.Put(static_cast<int32_t>(g.index));
  out.PutVec2(g.uvMin);
  out.PutVec2(g.uvMax);
  out.PutVec2(g.offset);
  out.PutVec2(g.size);
  out.Put(g.advance);
}

bool GetGlyph(Reader& in, Glyph& g) {
  int32_t index = 0;
  const bool ok = in.Get(g.codepoint) && in.Get(index) && in.GetVec2(g.uvMin) &&
                  in.GetVec2(g.uvMax) && in.GetVec2(g.offset) && in.GetVec2(g.size) &&
                  in.Get(g.advance);
  g.index = index;
  return ok;
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  bytes.clear();
  uint8_t block[16384];
  size_t got = 0;
  while ((got = std::fread(block, 1, sizeof block, file)) > 0) {
    bytes.insert(bytes.end(), block, block + got);
  }
  const bool ok = !std::ferror(file);
  std::fclose(file);
  return ok;
}

bool IsBakedAtlas(const std::vector<uint8_t>& bytes) {
  return bytes.size() >= sizeof kMagic && std::memcmp(bytes.data(), kMagic, sizeof kMagic) == 0;
}

bool FontAtlas::SaveBaked(const std::string& path) {
  if (!loaded()) return Fail(path + ": there is no atlas to write");
  Writer out;
  out.bytes.assign(kMagic, kMagic + sizeof kMagic);
  out.Put(static_cast<int32_t>(width_));
  out.Put(static_cast<int32_t>(height_));
  out.Put(ascent_);
  out.Put(descent_);
  out.Put(lineGap_);
  out.Put(static_cast<uint32_t>(glyphs_.size()));
  for (const Glyph& g : glyphs_) PutGlyph(out, g);
  out.Put(static_cast<uint32_t>(kerning_.size()));
  for (const KerningPair& k : kerning_) {
    out.Put(k.pair);
    out.Put(k.advance);
  }
  for (size_t i = 0; i < pixels_.size(); ++i) {
    const uint8_t above = i >= static_cast<size_t>(width_) ? pixels_[i - width_] : 0;
    out.Put(static_cast<uint8_t>(pixels_[i] - above));
  }
  // Written beside and renamed over, so a build stopped halfway leaves no broken atlas.
  const std::string part = path + ".part";
  std::FILE* file = std::fopen(part.c_str(), "wb");
  if (!file) return Fail(path + ": cannot write the atlas");
  const bool written = std::fwrite(out.bytes.data(), 1, out.bytes.size(), file) == out.bytes.size();
  if (std::fclose(file) != 0 || !written) return Fail(path + ": cannot write the atlas");
  std::error_code ec;
  std::filesystem::rename(part, path, ec);
  if (ec) return Fail(path + ": cannot write the atlas (" + ec.message() + ")");
  return true;
}

bool FontAtlas::LoadBaked(const std::vector<uint8_t>& bytes, const std::string& name) {
  const std::string broken = name + ": a broken font atlas";
  Reader in(bytes);
  in.Skip(sizeof kMagic);
  int32_t width = 0, height = 0;
  uint32_t glyphCount = 0, kerningCount = 0;
  if (!in.Get(width) || !in.Get(height) || width <= 0 || height <= 0 || width > kLargestSide ||
      height > kLargestSide || !in.Get(ascent_) || !in.Get(descent_) || !in.Get(lineGap_) ||
      !in.Get(glyphCount) || glyphCount == 0 || glyphCount > kMostEntries) {
    return Fail(broken + " (its header)");
  }
  glyphs_.assign(glyphCount, Glyph{});
  for (Glyph& g : glyphs_) {
    if (!GetGlyph(in, g)) return Fail(broken + " (its glyphs)");
  }
  if (!in.Get(kerningCount) || kerningCount > kMostEntries) return Fail(broken + " (its kerning)");
  kerning_.assign(kerningCount, KerningPair{});
  for (KerningPair& k : kerning_) {
    if (!in.Get(k.pair) || !in.Get(k.advance)) return Fail(broken + " (its kerning)");
  }
  // Finding a glyph or a pair is a binary search.
  const auto byCodepoint = [](const Glyph& a, const Glyph& b) { return a.codepoint < b.codepoint; };
  const auto byPair = [](const KerningPair& a, const KerningPair& b) { return a.pair < b.pair; };
  if (!std::is_sorted(glyphs_.begin(), glyphs_.end(), byCodepoint) ||
      !std::is_sorted(kerning_.begin(), kerning_.end(), byPair)) {
    return Fail(broken + " (out of order)");
  }
  width_ = width;
  height_ = height;
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  if (in.left() != count) return Fail(broken + " (its pixels)");
  pixels_.assign(in.here(), in.here() + count);
  for (size_t i = static_cast<size_t>(width); i < count; ++i) {
    pixels_[i] = static_cast<uint8_t>(pixels_[i] + pixels_[i - width]);
  }
  return true;
}

}  // namespace ml
