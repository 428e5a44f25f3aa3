#pragma once
// A button: a tap on it (a finger that goes down and comes up over it, on top of every
// other control) runs its authored calls in order, then its code listeners. The image on
// the same object is tinted while it is pressed and while it is not interactable.
#include <functional>
#include <vector>

#include "engine/core/BroadcastEvent.h"
#include "engine/ui/UiCall.h"
#include "engine/ui/UiImage.h"

namespace ml {

class UiButton final : public Component {
 public:
  bool interactable = true;
  std::vector<UiCall> onClick;
  glm::vec4 pressedTint{0.8f, 0.8f, 0.8f, 1.0f};
  glm::vec4 disabledTint{0.6f, 0.6f, 0.6f, 0.7f};

  // Code listeners, after the authored calls; one tied to an owner stops with it.
  void AddListener(const Object& owner, std::function<void()> listener) {
    listeners_.AddListener(owner, std::move(listener));
  }
  void AddListener(std::function<void()> listener) { listeners_.AddListener(std::move(listener)); }
  void RemoveAllListeners() { listeners_ = BroadcastEvent(); }

  // What a tap does. Also bound as "Click" so scripts and the bot can press by name.
  // Does nothing while not interactable or not active.
  void Click();
  bool CanClick() const;
  // The image the button shows (on its own object), or null.
  UiImage* image() const { return sceneObject().GetComponent<UiImage>(); }
  bool pressed() const { return pressed_; }
  // The tint the renderer multiplies into the button's own image.
  glm::vec4 CurrentTint() const;

  static void Reflect(TypeBuilder<UiButton>& t);

 protected:
  void OnCreate() override;
  void OnDeactivate() override { pressed_ = false; }

 private:
  friend class UiSystem;
  BroadcastEvent listeners_;
  bool pressed_ = false;
};

}  // namespace ml
