#include "engine/ui/UiButton.h"

#include "engine/core/Log.h"
#include "engine/ui/UiGroup.h"

namespace ml {
namespace {

bool HasMethod(const SceneObject& object, const UiCall& call) {
  if (call.component == "SceneObject") return call.method == "SetActive";
  const TypeRegistry& registry = TypeRegistry::Instance();
  const TypeInfo* wanted = call.component.empty() ? nullptr : registry.Find(call.component);
  for (const auto& c : object.components()) {
    const TypeInfo* type = registry.TypeOf(*c);
    if (!type || (wanted && !type->IsA(*wanted))) continue;
    if (type->FindMethod(call.method)) return true;
  }
  return false;
}

}  // namespace

bool UiButton::CanClick() const {
  if (!interactable || !IsActiveAndEnabled()) return false;
  for (const SceneObject* o = &sceneObject(); o; o = o->parent()) {
    const UiGroup* group = o->GetComponent<UiGroup>();
    if (group && group->enabled() && !group->interactable()) return false;
  }
  return true;
}

void UiButton::Click() {
  if (!CanClick()) return;
  // Index loop. The list is authored content, never changed while the game runs, so
  // the calls are made in place, without copies (the button stays alive until the
  // frame ends).
  for (size_t i = 0; i < onClick.size(); ++i) onClick[i].Invoke(sceneObject());
  listeners_.Invoke();
}

glm::vec4 UiButton::CurrentTint() const {
  if (!CanClick()) return disabledTint;
  return pressed_ ? pressedTint : glm::vec4(1.0f);
}

void UiButton::OnCreate() {
  // Authoring mistakes show at load, not at the first tap.
  for (size_t i = 0; i < onClick.size(); ++i) {
    const UiCall& call = onClick[i];
    const SceneObject* target = call.target.Get();
    if (target && HasMethod(*target, call)) continue;
    // Spelled out only when there is something to say: a button shown in the middle
    // of a frame is checked too.
    const std::string where = UiCall::PathOf(sceneObject()) + ": onClick/" + std::to_string(i);
    if (!target) {
      LogWarning(where + ": no target object");
    } else {
      LogWarning(where + ": " + target->name() + " has no method " +
                 (call.component.empty() ? "" : call.component + ".") + call.method);
    }
  }
}

void UiButton::Reflect(TypeBuilder<UiButton>& t) {
  t.Field("interactable", &UiButton::interactable)
      .Field("onClick", &UiButton::onClick)
      .Field("pressedTint", &UiButton::pressedTint)
      .Field("disabledTint", &UiButton::disabledTint)
      .Method("Click", &UiButton::Click);
}

}  // namespace ml
