#pragma once
// The desktop platform as a module of its own (morphlane_window), which the game loads
// only when it opens a window: a headless run never maps SDL2, GL and the libraries
// behind them. The module holds this platform and the renderer; everything else it
// calls (the engine, the frame driver) it finds in the executable that loads it.
#include "platform/Platform.h"

namespace ml {

// The module's one entry point, looked up by this plain name (C linkage).
inline constexpr const char* kWindowEntryName = "MorphlaneRunWindow";
using WindowEntry = int (*)(const RunOptions& options, const AppHooks& hooks);

}  // namespace ml

// Runs the game in a window (RunDesktop).
extern "C" int MorphlaneRunWindow(const ml::RunOptions& options, const ml::AppHooks& hooks);
