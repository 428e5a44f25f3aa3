#pragma once

namespace game {

// Registers the track: gates and their records, the obstacle rule, the obstacles and
// enemies, the test aids and the track helpers.
void RegisterTrackTypes();

}  // namespace game
