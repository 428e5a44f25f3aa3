/*
 * Stops the object's mesh from being drawn; the object itself stays active.
 */
#include "game/player/PlayerTrigger.h"

#include "engine/fx/MeshRenderer.h"

namespace game {

void PlayerTrigger::OnFirstFrame() {
  if (auto* renderer = sceneObject().GetComponent<ml::MeshRenderer>()) renderer->SetEnabled(false);
}

}  // namespace game
