/*
 * Assigns the test's own morphing settings at creation, then resets the runner's shapes on each
 * frame before reading the keys; one key acts per frame, with Escape ahead of Space and Space
 * ahead of left Alt.
 */
#include "game/track/MorphingTest.h"

#include "engine/core/SceneManager.h"
#include "engine/input/TouchService.h"
#include "game/player/Player.h"

namespace game {

void MorphingTest::OnCreate() {
  morphingSettings = morphingSettingsAsset.Get();
}

void MorphingTest::OnFrame() {
  if (Player* runner = player.Get()) runner->InitShapes(false);
  ml::TouchService& input = ml::SceneManager::Get().GetSystem<ml::TouchService>();
  BreakWall* target = wall.Get();
  if (input.WentDown(ml::Key::Escape)) {
    ml::SceneManager::Get().ReloadActiveScene();
  } else if (input.WentDown(ml::Key::Space)) {
    if (target) target->WallBreak(false);
  } else if (input.WentDown(ml::Key::LeftAlt)) {
    if (target) target->WallBreak(true);
  }
}

}  // namespace game
