/*
 * Keeps a number that stops at 0, mirrors it into valueText and floats it above the target. Both
 * ways of changing it end in ShowValue, so the label and indicatorValue stay in step; AddValue
 * also shows a DamageText, the setter does not. OnFrame moves only the height and then turns the
 * object to the camera.
 */
#include "game/core/NumericIndicator.h"

#include <algorithm>
#include <limits>

#include "engine/core/SceneManager.h"
#include "game/core/MainCamera.h"

namespace game {

void NumericIndicator::Reflect(ml::TypeBuilder<NumericIndicator>& t) {
  t.Base<GameClass>()
      .Field("valueText", &NumericIndicator::valueText)
      .Field("target", &NumericIndicator::target)
      .Field("damageText", &NumericIndicator::damageText)
      .Field("offset", &NumericIndicator::offset)
      .Field("initValue", &NumericIndicator::initValue)
      .Field("indicatorValue", &NumericIndicator::indicatorValue)
      .Method("AddValue", &NumericIndicator::AddValueMethod);
}

void NumericIndicator::OnCreate() {
  numericIndicator = this;
  // Adds to indicatorValue, which is itself a reflected field: 20 set there and an initValue of
  // 100 start the number at 120.
  AddValue(initValue);
  sceneObject().SetActive(false);
  camera = MainCameraTransform();
}

void NumericIndicator::OnFrame() {
  // The camera may join the scene after the indicator was created.
  if (!camera) camera = MainCameraTransform();
  if (!target) return;
  ml::Transform& self = transform();
  const glm::vec3 p = self.position();
  self.SetPosition({p.x, target->position().y + offset, p.z});
  // Comes after the move, so the facing is worked out from the new height.
  if (camera) self.LookAt(camera->position());
}

void NumericIndicator::IndicatorValue(int value) {
  indicatorValue = std::max(value, 0);
  ShowValue();
}

std::string NumericIndicator::Placement(int value) {
  if (value > 0) return "Center";
  return ml::SceneManager::Get().random().Value() > 0.5f ? "Right" : "Left";
}

int NumericIndicator::SaturatingSum(int a, int b) {
  // Widened before adding, because an int sum could overflow first: 2147483000 + 1000 is held at
  // 2147483647.
  const long long sum = static_cast<long long>(a) + b;
  return static_cast<int>(
      std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int NumericIndicator::AddValue(int value) {
  const std::string placement = Placement(value);
  if (damageText) damageText->Show(value, placement);
  const int sum = SaturatingSum(indicatorValue, value);
  // Only the stored number is raised to 0; the caller gets the raw sum and can see the shortfall.
  // From 30, a change of -50 shows 0 and returns -20.
  indicatorValue = std::max(sum, 0);
  ShowValue();
  return sum;
}

void NumericIndicator::ShowValue() {
  if (valueText) valueText->SetText(std::to_string(indicatorValue));
}

}  // namespace game
