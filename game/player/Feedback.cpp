#include "game/player/Feedback.h"

#include "engine/tween/Tween.h"
#include "game/player/Player.h"

namespace game {

void Feedback::Reflect(ml::TypeBuilder<Feedback>& t) {
  t.Base<GameClass>()
      .Field("bodyParts", &Feedback::bodyParts)
      .Field("materialGreen", &Feedback::materialGreen)
      .Field("greenFeedbackInDuration", &Feedback::greenFeedbackInDuration)
      .Field("greenFeedbackOutDuration", &Feedback::greenFeedbackOutDuration)
      .Field("materialRed", &Feedback::materialRed)
      .Field("redFeedbackInDuration", &Feedback::redFeedbackInDuration)
      .Field("redFeedbackOutDuration", &Feedback::redFeedbackOutDuration)
      .Field("isBodyParts", &Feedback::isBodyParts)
      .Method("SetFeedbackFullBody", &Feedback::SetFeedbackFullBody);
}

void Feedback::OnFirstFrame() {
  renderers.clear();
  materials.clear();
  if (!bodyParts) return;
  for (ml::SceneObject* child : bodyParts->sceneObject().children()) {
    ml::MeshRenderer* renderer = child->GetComponent<ml::MeshRenderer>();
    renderers.emplace_back(renderer);
    materials.push_back(renderer ? renderer->drawnMaterial().Clone() : nullptr);
  }
}

void Feedback::SetFeedbackFullBody(bool isGreen) {
  isBodyParts = false;
  Flash(isGreen);
}

void Feedback::SetFeedbackBodyParts(const std::string& modifierParam, bool isGreen) {
  isBodyParts = true;
  if (Player* p = player.Get()) {
    for (const PlayerBodyParts& record : p->playerBodyParts) {
      if (record.paramName != modifierParam) continue;
      renderersBodyParts.assign(record.bodyParts.size(), nullptr);
      for (size_t i = 0; i < record.bodyParts.size(); ++i) {
        ml::SceneObject* part = record.bodyParts[i].Get();
        if (!part) break;  // the rest stay empty and are skipped
        renderersBodyParts[i] = part->GetComponent<ml::MeshRenderer>();
      }
      break;
    }
  }
  Flash(isGreen);
}

void Feedback::Flash(bool isGreen) {
  const ml::Material* peak = isGreen ? materialGreen.Get() : materialRed.Get();
  const float in = isGreen ? greenFeedbackInDuration : redFeedbackInDuration;
  const float out = isGreen ? greenFeedbackOutDuration : redFeedbackOutDuration;
  const RendererList& source = isBodyParts ? renderersBodyParts : renderers;
  if (!peak || source.empty()) return;
  // Its own copy of the list: a later flash may rebuild the lists while this one runs.
  auto list = std::make_shared<const RendererList>(source);
  ml::Ref<Feedback> self(this);
  auto step = [self, list, peak](float v) {
    if (self) self->ApplyFlash(*list, *peak, v);
  };
  ml::Tween::Value(sceneObject(), 0.0f, 1.0f, in, step)
      .SetEase(ml::Ease::OutQuad)
      .SetOnComplete([self, step, out] {
        if (self)
          ml::Tween::Value(self->sceneObject(), 1.0f, 0.0f, out, step).SetEase(ml::Ease::InQuad);
      });
}

void Feedback::ApplyFlash(const RendererList& list, const ml::Material& peak, float v) {
  for (size_t i = 0; i < list.size() && i < materials.size(); ++i) {
    ml::MeshRenderer* renderer = list[i].Get();
    if (renderer && materials[i]) ml::Material::Lerp(*materials[i], peak, v, renderer->material());
  }
}

}  // namespace game
