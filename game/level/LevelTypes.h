#pragma once

namespace game {

// Registers the level loop's components and assets.
void RegisterLevelTypes();

}  // namespace game
