/*
 * Lists the label's own fields and SetText for the type registry by name, on top of what the
 * UiGraphic base lists.
 */
#include "engine/ui/UiText.h"

namespace ml {

void UiText::Reflect(TypeBuilder<UiText>& t) {
  t.Base<UiGraphic>()
      .Field("text", &UiText::text)
      .Field("fontSize", &UiText::fontSize)
      .Field("alignment", &UiText::alignment)
      .Field("bold", &UiText::bold)
      .Field("wrap", &UiText::wrap)
      .Field("outlineWidth", &UiText::outlineWidth)
      .Field("outlineColor", &UiText::outlineColor)
      .Method("SetText", &UiText::SetText);
}

}  // namespace ml
