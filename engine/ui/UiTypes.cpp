/*
 * Enters the UI content types in the engine's type registry, each under its class name; UiGraphic
 * goes in ahead of UiText, whose reflection names it as base.
 */
#include "engine/ui/UiTypes.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiCall.h"
#include "engine/ui/UiGroup.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"

namespace ml {

void RegisterUiTypes() {
  Register<Sprite>("Sprite");
  Register<Canvas>("Canvas");
  Register<UiRect>("UiRect");
  Register<UiGroup>("UiGroup");
  Register<UiGraphic>("UiGraphic");
  Register<UiImage>("UiImage");
  Register<UiText>("UiText");
  Register<UiCall>("UiCall");
  Register<UiButton>("UiButton");
}

}  // namespace ml
