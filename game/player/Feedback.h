#pragma once
// Flashes a body green (a good change) or red (a bad one): every renderer of the body,
// or only the body parts of one body parameter. Each flash rises to the peak look and
// falls back to the look the renderers had at the first frame. Sits on the runner and
// on the boss.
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
  bool isBodyParts = false;

  void SetFeedbackFullBody(bool isGreen);
  void SetFeedbackBodyParts(const std::string& modifierParam, bool isGreen);

  static void Reflect(ml::TypeBuilder<Feedback>& t);

 protected:
  void OnFirstFrame() override;

 private:
  using RendererList = std::vector<ml::Ref<ml::MeshRenderer>>;
  void Flash(bool isGreen);
  void ApplyFlash(const RendererList& list, const ml::Material& peak, float v);
};

}  // namespace game
