#pragma once

namespace game {

// Registers the boss duel's component types (after the player's, which it builds on).
void RegisterBossTypes();

}  // namespace game
