#pragma once

namespace game {

// Registers the runner's components and records, the numeric indicator and damage
// text, and the audio and camera rig (base types first).
void RegisterPlayerTypes();

}  // namespace game
