#pragma once

namespace game {

// Registers the shared records and configuration assets, the sound and camera helpers,
// the numeric indicator and damage text, and the settings view.
void RegisterCoreTypes();

}  // namespace game
