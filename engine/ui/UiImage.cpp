/*
 * Gives an image's element its sprite's native size through UiRect::SetSize, which also collapses
 * the anchors to one point; without a sprite nothing changes and no UiRect is added.
 */
#include "engine/ui/UiImage.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/UiRect.h"

namespace ml {

void UiImage::SetNativeSize() {
  if (!sprite) return;
  UiRect* rect = sceneObject().GetComponent<UiRect>();
  if (!rect) rect = &sceneObject().AddComponent<UiRect>();
  rect->SetSize(sprite->nativeSize);
}

void UiImage::Reflect(TypeBuilder<UiImage>& t) {
  t.Base<UiGraphic>()
      .Field("sprite", &UiImage::sprite)
      .Field("preserveAspect", &UiImage::preserveAspect)
      .Field("fillMethod", &UiImage::fillMethod)
      .Field("fillAmount", &UiImage::fillAmount)
      .Method("SetNativeSize", &UiImage::SetNativeSize);
}

}  // namespace ml
