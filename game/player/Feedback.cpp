/*
 * Blends the body's materials towards a green or red peak and back. The first frame records each
 * child's renderer and unflashed look under the child's index; a flash takes either that full list
 * or the parts of one parameter, copies it into a slot and runs two tweens, up and then down. The
 * tween steps compute the materials from the recorded looks, so the first frame must have run
 * before a flash.
 */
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

void Feedback::OnCreate() {
  if (!bodyParts) return;
  // The renderers' own materials and the copies of their looks, made while loading;
  // the first frame only takes the looks.
  const size_t count = bodyParts->sceneObject().children().size();
  renderers.reserve(count);
  materials.reserve(count);
  renderersBodyParts.reserve(count);
  looksBodyParts.reserve(count);
  looksFullBody_.reserve(count);
  for (FlashSlot& flash : flashes_) {
    flash.renderers.reserve(count);
    flash.looks.reserve(count);
  }
  for (ml::SceneObject* child : bodyParts->sceneObject().children()) {
    ml::MeshRenderer* renderer = child->GetComponent<ml::MeshRenderer>();
    if (renderer) renderer->material();
    // A child without a renderer still gets a null entry, so index i means the same child here, in
    // `renderers` and in the child list.
    materials.push_back(renderer ? renderer->drawnMaterial().Clone() : nullptr);
  }
}

void Feedback::OnFirstFrame() {
  renderers.clear();
  looksFullBody_.clear();
  if (!bodyParts) {
    materials.clear();
    return;
  }
  const std::vector<ml::SceneObject*>& children = bodyParts->sceneObject().children();
  materials.resize(children.size());  // as made at creation, unless the body changed
  for (size_t i = 0; i < children.size(); ++i) {
    ml::MeshRenderer* renderer = children[i]->GetComponent<ml::MeshRenderer>();
    renderers.emplace_back(renderer);
    looksFullBody_.push_back(static_cast<uint32_t>(i));
    // A look made at creation is refreshed in place; an entry the resize added is null and gets a
    // fresh clone. With five children at creation and six now, entry 5 is cloned.
    std::unique_ptr<ml::Material>& look = materials[i];
    if (!renderer) {
      look.reset();
    } else if (look) {
      look->CopyFrom(renderer->drawnMaterial());
    } else {
      look = renderer->drawnMaterial().Clone();
    }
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
      // Only the first record with this name is used. Both lists get their full length first, so
      // the entries from an empty part onwards stay null and kNoLook, which ApplyFlash skips.
      renderersBodyParts.assign(record.bodyParts.size(), nullptr);
      looksBodyParts.assign(record.bodyParts.size(), kNoLook);
      for (size_t i = 0; i < record.bodyParts.size(); ++i) {
        ml::SceneObject* part = record.bodyParts[i].Get();
        if (!part) break;  // the rest stay empty and are skipped
        renderersBodyParts[i] = part->GetComponent<ml::MeshRenderer>();
        looksBodyParts[i] = LookOf(renderersBodyParts[i].Get());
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
  const std::vector<uint32_t>& looks = isBodyParts ? looksBodyParts : looksFullBody_;
  // Leaves before a slot is taken, so a flash with no peak or no renderers does not use one up.
  if (!peak || source.empty()) return;
  const uint32_t slot = nextFlash_;
  nextFlash_ = (nextFlash_ + 1) % kFlashSlots;
  flashes_[slot].renderers.assign(source.begin(), source.end());
  flashes_[slot].looks.assign(looks.begin(), looks.end());
  flashes_[slot].peak = peak;
  // Small captures (a handle and two numbers) sit inside the callbacks themselves.
  ml::Ref<Feedback> self(this);
  // The rise is fast at first and the fall slow at first, so the body stays near the peak around
  // the turn. The fall starts only once the rise has completed, with the `out` time chosen when
  // the flash began.
  ml::Tween::Value(sceneObject(), 0.0f, 1.0f, in,
                   [self, slot](float v) {
                     if (self) self->StepFlash(slot, v);
                   })
      .SetEase(ml::Ease::OutQuad)
      .SetOnComplete([self, slot, out] {
        if (!self) return;
        ml::Tween::Value(self->sceneObject(), 1.0f, 0.0f, out, [self, slot](float v) {
          if (self) self->StepFlash(slot, v);
        }).SetEase(ml::Ease::InQuad);
      });
}

void Feedback::StepFlash(uint32_t slot, float v) {
  const FlashSlot& flash = flashes_[slot];
  if (flash.peak) ApplyFlash(flash, v);
}

// Each step blends from the stored look, not from the renderer's current material, so overlapping
// flashes do not add up. At v = 0.25 the result is a quarter of the way to the peak, and at v = 0
// it is the unflashed look again.
void Feedback::ApplyFlash(const FlashSlot& flash, float v) {
  for (size_t i = 0; i < flash.renderers.size() && i < flash.looks.size(); ++i) {
    ml::MeshRenderer* renderer = flash.renderers[i].Get();
    const uint32_t look = flash.looks[i];
    if (renderer && look < materials.size() && materials[look])
      ml::Material::Lerp(*materials[look], *flash.peak, v, renderer->material());
  }
}

uint32_t Feedback::LookOf(const ml::MeshRenderer* renderer) const {
  // A null renderer ends the loop at once. kNoLook is the largest uint32_t, so it fails the size
  // test in ApplyFlash.
  for (size_t i = 0; renderer && i < renderers.size(); ++i)
    if (renderers[i].Get() == renderer) return static_cast<uint32_t>(i);
  return kNoLook;  // not a part of the body: it has no look to fall back to
}

}  // namespace game
