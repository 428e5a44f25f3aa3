#pragma once

namespace game {

// Registers the small track helpers: aligner, height trigger, movers and the finish.
void RegisterTrackHelperTypes();

}  // namespace game
