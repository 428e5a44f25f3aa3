#pragma once

namespace game {

// Registers every game type with the engine's type registry (once per process).
void RegisterGameTypes();

}  // namespace game
