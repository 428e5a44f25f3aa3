#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneManager.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"

namespace ml {

float Canvas::ScaleFactor(glm::vec2 screenSize) const {
  const glm::vec2 reference = referenceResolution_;
  if (!scaleWithScreen_ || reference.x <= 0.0f || reference.y <= 0.0f) {
    return constantScale_ > 0.0f ? constantScale_ : 1.0f;
  }
  // Blending in log space keeps a blend of 0.5 fair: half as much too wide as too tall.
  const float logWidth = std::log2(screenSize.x / reference.x);
  const float logHeight = std::log2(screenSize.y / reference.y);
  const float match = std::clamp(matchWidthOrHeight_, 0.0f, 1.0f);
  return std::exp2(logWidth + (logHeight - logWidth) * match);
}

UiBounds Canvas::RootBounds(glm::vec2 screenSize) const {
  if (!IsWorld()) return {{0.0f, 0.0f}, screenSize / ScaleFactor(screenSize)};
  const UiRect* rect = sceneObject().GetComponent<UiRect>();
  const glm::vec2 size = rect ? rect->sizeDelta() : glm::vec2(1.0f);
  const glm::vec2 pivot = rect ? rect->pivot() : glm::vec2(0.5f);
  return {-pivot * size, size};
}

glm::mat4 Canvas::LocalToWorld() const {
  // x turns to -x so that the side +z looks at reads left to right; y turns up.
  glm::mat4 flip(1.0f);
  flip[0][0] = -1.0f;
  flip[1][1] = -1.0f;
  return transform().worldMatrix() * flip;
}

void Canvas::OnActivate() {
  if (auto* ui = SceneManager::Get().Join<UiSystem>(*this)) ui->AddCanvas(*this);
}

void Canvas::OnDeactivate() {
  if (auto* ui = SceneManager::Get().FindSystem<UiSystem>()) ui->canvasLeft_ = true;
}

void Canvas::Reflect(TypeBuilder<Canvas>& t) {
  t.Field("renderMode", &Canvas::renderMode_)
      .Field("referenceResolution", &Canvas::referenceResolution_)
      .Field("scaleWithScreen", &Canvas::scaleWithScreen_)
      .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight_)
      .Field("constantScale", &Canvas::constantScale_)
      .Field("sortOrder", &Canvas::sortOrder_);
}

}  // namespace ml
