#pragma once

namespace game {

// Registers the boss duel and the stepper (the runner's animation events in the ring).
void RegisterBossTypes();

}  // namespace game
