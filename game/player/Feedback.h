#pragma once
// Flashes a body green (a good change) or red (a bad one): every renderer of the body,
// or only the body parts of one body parameter. Each flash rises to the peak look and
// falls back to the look the renderers had at the first frame. Sits on the runner and
// on the boss. Everything a flash needs is made as the body comes to life, so a flash
// allocates nothing.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/fx/Material.h"
#include "engine/fx/MeshRenderer.h"
#include "game/core/GameClass.h"

namespace game {

class Feedback : public GameClass {
 public:
  ml::Ref<ml::Transform> bodyParts;  // each direct child carries one body renderer
  ml::AssetRef<ml::Material> materialGreen;
  float greenFeedbackInDuration = 0.0f;
  float greenFeedbackOutDuration = 0.2f;
  ml::AssetRef<ml::Material> materialRed;
  float redFeedbackInDuration = 0.0f;
  float redFeedbackOutDuration = 0.1f;
  std::vector<ml::Ref<ml::MeshRenderer>> renderers;      // the full body, in child order
  std::vector<std::unique_ptr<ml::Material>> materials;  // their unflashed looks
  std::vector<ml::Ref<ml::MeshRenderer>> renderersBodyParts;
  std::vector<uint32_t> looksBodyParts;  // where each body part's look is in `materials`
  bool isBodyParts = false;

  void SetFeedbackFullBody(bool isGreen);
  void SetFeedbackBodyParts(const std::string& modifierParam, bool isGreen);

  static void Reflect(ml::TypeBuilder<Feedback>& t);

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;

 private:
  using RendererList = std::vector<ml::Ref<ml::MeshRenderer>>;
  // A running flash: its own copy of the renderers it lights and of where their
  // unflashed looks are (a later flash may rebuild the lists while this one runs), and
  // its peak look. Flashes take the slots in turn; a flash is over long before its slot
  // comes round again.
  struct FlashSlot {
    RendererList renderers;
    std::vector<uint32_t> looks;
    const ml::Material* peak = nullptr;
  };
  static constexpr uint32_t kFlashSlots = 8;
  static constexpr uint32_t kNoLook = UINT32_MAX;

  void Flash(bool isGreen);
  void StepFlash(uint32_t slot, float v);
  void ApplyFlash(const FlashSlot& flash, float v);
  uint32_t LookOf(const ml::MeshRenderer* renderer) const;

  std::array<FlashSlot, kFlashSlots> flashes_;
  std::vector<uint32_t> looksFullBody_;  // 0, 1, 2… : the full body's own order
  uint32_t nextFlash_ = 0;
};

}  // namespace game
