#pragma once
// The baked atlas's file: what FontAtlas bakes from a TrueType font, kept as it is in
// memory, so that loading it is a copy (FontAtlasFile.cpp reads and writes it).
#include <cstdint>
#include <string>
#include <vector>

namespace ml {

// The whole file into `bytes`; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes);
// Whether the bytes begin as a baked atlas does (else they may be a TrueType font).
bool IsBakedAtlas(const std::vector<uint8_t>& bytes);

}  // namespace ml
