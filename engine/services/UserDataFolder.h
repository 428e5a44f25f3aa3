#pragma once
// The folder for the player's own data (preferences, analytics):
// $XDG_DATA_HOME/morphlane, else ~/.local/share/morphlane. A relative
// $XDG_DATA_HOME is ignored, as the XDG rules ask.
#include <filesystem>

namespace ml {

std::filesystem::path UserDataFolder();

}  // namespace ml
