#pragma once

namespace game {

// Registers the runner's components and records and its camera shake.
void RegisterPlayerTypes();

}  // namespace game
