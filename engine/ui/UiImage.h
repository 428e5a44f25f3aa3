#pragma once
// An image: a sprite (or, without one, a plain rectangle) tinted by the colour.
#include "engine/core/Asset.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiGraphic.h"

namespace ml {

enum class UiFillMethod { None, Horizontal, Vertical, Radial };

class UiImage final : public UiGraphic {
 public:
  AssetRef<Sprite> sprite;
  bool preserveAspect = false;  // draw the sprite as large as fits, keeping its aspect
  UiFillMethod fillMethod = UiFillMethod::None;
  float fillAmount = 1.0f;  // 0..1 of the fill, from the left / top / twelve o'clock

  void SetSprite(Sprite* s) { sprite = s; }
  // Sizes the element's UiRect (adding one if needed) to the sprite's native size.
  void SetNativeSize();

  static void Reflect(TypeBuilder<UiImage>& t);
};

template <>
struct EnumNames<UiFillMethod> {
  static constexpr std::array names{"None", "Horizontal", "Vertical", "Radial"};
};

}  // namespace ml
