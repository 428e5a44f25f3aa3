#pragma once
// Opens the game's window through the desktop platform's module (morphlane_window,
// platform/desktop/WindowModule.h), loaded from beside the executable only now: a
// headless run never maps SDL2, GL or the libraries behind them.
#include "platform/Platform.h"

namespace app {

// Runs the game in a window. Without the module: one message naming it, exit code 1.
int RunWindow(const ml::RunOptions& options, const ml::AppHooks& hooks);

}  // namespace app
