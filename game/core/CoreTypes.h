#pragma once

namespace game {

// Registers the shared records and configuration assets.
void RegisterCoreTypes();

}  // namespace game
