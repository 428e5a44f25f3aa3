#pragma once
// A text label. Sizes are in the element's units (canvas units on a screen canvas).
// Text does not take touches unless `raycastTarget` is set.
#include <string>

#include "engine/ui/UiGraphic.h"

namespace ml {

enum class TextAlignment {
  TopLeft,
  Top,
  TopRight,
  Left,
  Center,
  Right,
  BottomLeft,
  Bottom,
  BottomRight
};

class UiText final : public UiGraphic {
 public:
  UiText() { raycastTarget_ = false; }

  std::string text;
  float fontSize = 48.0f;
  TextAlignment alignment = TextAlignment::Center;
  bool bold = false;
  bool wrap = false;  // break lines at the rectangle's width
  float outlineWidth = 0.0f;
  glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 1.0f};

  void SetText(std::string value) { text = std::move(value); }
  const std::string& GetText() const { return text; }

  static void Reflect(TypeBuilder<UiText>& t);
};

template <>
struct EnumNames<TextAlignment> {
  static constexpr std::array names{"TopLeft", "Top",        "TopRight", "Left",       "Center",
                                    "Right",   "BottomLeft", "Bottom",   "BottomRight"};
};

}  // namespace ml
