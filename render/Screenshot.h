#pragma once
// Writes what the default framebuffer shows to a PNG file.
#include <cstdint>
#include <string>
#include <vector>

namespace ml {

// `rgba` holds rows bottom first, as GL reads them; the file is written top first.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);
// Reads the current framebuffer (after drawing, before presenting) and writes it.
bool CaptureScreenshot(const std::string& path, int width, int height);

}  // namespace ml
