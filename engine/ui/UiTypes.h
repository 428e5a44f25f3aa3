#pragma once
// Registration of the UI layer's content types: Sprite, Canvas, UiRect, UiGroup,
// UiGraphic, UiImage, UiText, UiCall and UiButton.

namespace ml {

void RegisterUiTypes();

}  // namespace ml
