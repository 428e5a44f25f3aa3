/*
 * Reads the drawn picture back from the GL and saves it as a PNG; the capture needs a current GL
 * context, the writing does not.
 */
#include "render/Screenshot.h"

#include <stb/stb_image_write.h>

#include "engine/core/Log.h"
#include "render/Gl.h"

namespace ml {

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
  const size_t stride = static_cast<size_t>(width) * 4;
  // Four bytes a pixel: 100 by 50 needs at least 20000.
  if (width <= 0 || height <= 0 || rgba.size() < stride * static_cast<size_t>(height)) return false;
  // A global setting of the library, which stays on for later writes.
  stbi_flip_vertically_on_write(1);
  const int ok =
      stbi_write_png(path.c_str(), width, height, 4, rgba.data(), static_cast<int>(stride));
  if (!ok) LogError("screenshot: cannot write " + path);
  return ok != 0;
}

bool CaptureScreenshot(const std::string& path, int width, int height) {
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // Rows come without padding, as WritePng expects.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // The drawable's alpha is not part of the picture.
  for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
  return WritePng(path, width, height, pixels);
}

}  // namespace ml
