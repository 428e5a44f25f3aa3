/*
 * Binds the sprite's JSON keys to its fields and checks the filled-in values, raising a content
 * error that names the asset and the offending key.
 */
#include "engine/ui/Sprite.h"

namespace ml {

void Sprite::Reflect(TypeBuilder<Sprite>& t) {
  t.Field("shape", &Sprite::shape)
      .Field("fillColor", &Sprite::fillColor)
      .Field("gradient", &Sprite::gradient)
      .Field("gradientColor", &Sprite::gradientColor)
      .Field("cornerRadius", &Sprite::cornerRadius)
      .Field("borderWidth", &Sprite::borderWidth)
      .Field("borderColor", &Sprite::borderColor)
      .Field("glyph", &Sprite::glyph)
      .Field("icon", &Sprite::icon)
      .Field("glyphColor", &Sprite::glyphColor)
      .Field("background", &Sprite::background)
      .Field("shadowOffset", &Sprite::shadowOffset)
      .Field("shadowColor", &Sprite::shadowColor)
      .Field("nativeSize", &Sprite::nativeSize);
}

void Sprite::OnLoaded() {
  // Written as a negated "greater than" so that NaN is rejected along with zero and negative
  // sizes.
  if (!(nativeSize.x > 0.0f && nativeSize.y > 0.0f)) {
    throw ContentError(path(), "/nativeSize", "a sprite's native size is positive");
  }
  if (cornerRadius < 0.0f || borderWidth < 0.0f) {
    // When both are negative, the corner radius is the one reported.
    throw ContentError(path(), cornerRadius < 0.0f ? "/cornerRadius" : "/borderWidth",
                       "must not be negative");
  }
  // Only the chosen shape's own text is required; a Rect may leave both `glyph` and `icon` empty.
  if (shape == SpriteShape::Glyph && glyph.empty()) {
    throw ContentError(path(), "/glyph", "a Glyph sprite needs the text to draw");
  }
  if (shape == SpriteShape::Icon && icon.empty()) {
    throw ContentError(path(), "/icon", "an Icon sprite needs the icon's name");
  }
}

}  // namespace ml
