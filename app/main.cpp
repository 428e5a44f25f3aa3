#include <cstdio>
#include <cstdlib>
#include <limits>

#include "app/Balance.h"
#include "app/Bootstrap.h"
#include "engine/core/ContentError.h"
#include "platform/Platform.h"
#if defined(ML_HAS_DESKTOP)
#include "app/WindowLoader.h"
#endif

#if defined(ML_HAS_DESKTOP) && !defined(ML_HAS_WEB)
namespace {

// Without a display the window's libraries fall back to drivers that show nothing (and
// talk about sound cards on the way): say so once and stop instead.
bool HasDisplay() {
#if defined(__linux__)
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  return false;
#else
  return true;
#endif
}

}  // namespace
#endif

int main(int argc, char** argv) {
  const app::ParseResult parsed = app::ParseOptions(argc, argv);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "%s\n", parsed.error.c_str());
    return 2;
  }
  const app::Options& options = parsed.options;
  if (options.help) {
    std::fputs(app::UsageText(), stdout);
    return 0;
  }
  if (const std::string bad = app::LobbyBot::CheckPicks(
          options.picks, ml::FindContentRoot(options.content, argc > 0 ? argv[0] : nullptr));
      !bad.empty()) {
    std::fprintf(stderr, "%s\n", bad.c_str());
    return 2;
  }
  if (options.balance) {
    try {
      return app::Balance(options, argc > 0 ? argv[0] : nullptr).Run();
    } catch (const ml::ContentError& e) {
      std::fprintf(stderr, "morphlane: %s\n", e.what());
      return 1;
    }
  }
#if defined(ML_HAS_DESKTOP) && !defined(ML_HAS_WEB)
  if (!options.headless && !HasDisplay()) {
    std::fprintf(stderr,
                 "morphlane: no display to open the window on (DISPLAY is not set); "
                 "play without one with --headless --autoplay\n");
    return 1;
  }
#endif
#if defined(ML_HAS_WEB)
  // The browser runs the frames after main has returned: the start-up outlives it.
  app::Bootstrap& bootstrap = *new app::Bootstrap(options, argc > 0 ? argv[0] : nullptr);
#else
  app::Bootstrap bootstrap(options, argc > 0 ? argv[0] : nullptr);
#endif
  ml::AppHooks hooks;
#if defined(ML_HAS_WEB)
  const char* platformName = "web";
#else
  const bool windowed = !options.headless;
  const char* platformName = windowed ? "desktop" : "headless";
#endif
  hooks.start = [&](ml::SystemList platformSystems) {
    return bootstrap.Start(platformName, std::move(platformSystems));
  };
  hooks.beforeFrame = [&] { bootstrap.BeforeFrame(); };
  hooks.finish = [&](long long frames) { bootstrap.Finish(frames); };
  ml::RunOptions run;
  run.frames = options.frames;
  // Random play runs until its events are spent, however long that takes.
  if (options.monkey > 0 && options.frames < 0) run.frames = std::numeric_limits<int>::max();
  run.screenshotPath = options.screenshot;
  run.screenshotFrame = options.atFrame;
  try {
#if defined(ML_HAS_WEB)
    return ml::RunWeb(run, hooks);  // starts the game; the browser runs its frames
#elif defined(ML_HAS_DESKTOP)
    if (windowed) {
      const int code = app::RunWindow(run, hooks);
      return bootstrap.failed() ? 1 : code;
    }
#else
    if (windowed) std::fprintf(stderr, "morphlane: this build has no window; running headless\n");
#endif
    const int code = ml::RunHeadless(run, hooks);
    return bootstrap.failed() ? 1 : code;
  } catch (const ml::ContentError& e) {
    std::fprintf(stderr, "morphlane: %s\n", e.what());
    return 1;
  }
}
