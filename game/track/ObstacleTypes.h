#pragma once

namespace game {

// Registers the obstacles (brick wall, moat, mud, trampoline), their test aids and
// the enemies.
void RegisterObstacleTypes();

}  // namespace game
