#pragma once

namespace game {

// Registers the gates, the obstacle rule and their records (base types first).
void RegisterGateTypes();

}  // namespace game
