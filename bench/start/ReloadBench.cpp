// The reload frame: a level's reload from its request (the retry or next-level
// button's delayed call, which saves the preferences and asks for the reload) to the
// end of the new scene's first frame. The game runs headless in this process with its
// preferences in a real file, so the save's disk work is what a player's would be.
//
//   reload_bench [--reloads N]
//
// Each sample is the wall time of the request, the frame at whose end the scene is
// rebuilt, and the new scene's first frame.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Bootstrap.h"
#include "engine/core/SceneManager.h"
#include "game/core/GameClass.h"
#include "game/player/TouchInput.h"

namespace {

void Step(int frames) {
  for (int i = 0; i < frames; ++i) ml::SceneManager::Get().Step(1.0f / 60.0f);
}

// Frames a player plays between two reloads, paced as a fast device would show them
// (a level lasts tens of seconds; 20 such frames are 20 ms), so that work the game
// does beside its frames while a level plays gets the time it would have.
void Play(int frames) {
  for (int i = 0; i < frames; ++i) {
    const auto next = std::chrono::steady_clock::now() + std::chrono::milliseconds(1);
    Step(1);
    // Waited out on the processor, not asleep: a sleeping benchmark's caches go cold
    // on this shared machine, which would slow every reload alike and hide the rest.
    while (std::chrono::steady_clock::now() < next) {
    }
  }
}

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
  return v[i];
}

}  // namespace

int main(int argc, char** argv) {
  int reloads = 300;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::string(argv[i]) == "--reloads") reloads = std::max(10, std::atoi(argv[i + 1]));
  }
  const auto folder =
      std::filesystem::temp_directory_path() / ("reload-bench-" + std::to_string(::getpid()));
  app::Options options;
  options.headless = true;
  options.prefs = (folder / "prefs.json").string();
  options.content = ML_CONTENT_DIR;
  std::vector<double> ms;
  {
    app::Bootstrap bootstrap(options, nullptr);
    if (!bootstrap.Start("headless")) return 2;
    ml::SceneManager::Get().SetQuietLog(true);
    Step(30);
    for (int i = 0; i < reloads; ++i) {
      game::GameClass::levelN = i % 5;  // a few different levels, as a player goes on
      const auto start = std::chrono::steady_clock::now();
      game::GameClass::touchInput->Reset();
      Step(2);
      ms.push_back(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
              .count());
      Play(20);
    }
  }
  std::filesystem::remove_all(folder);
  std::printf("reload frame: median %.2f ms, p99 %.2f ms, worst %.2f ms (%d reloads)\n",
              Percentile(ms, 0.5), Percentile(ms, 0.99), Percentile(ms, 1.0), reloads);
  // A level's template is read the first time the level is played: reloads 1 to 4 are
  // those first visits (level 1 came with the start-up), every later one finds it kept.
  const std::vector<double> later(ms.begin() + 5, ms.end());
  std::printf(
      "  first visits of levels 2-5: %.2f %.2f %.2f %.2f ms; later reloads: median %.2f ms, "
      "p99 %.2f ms\n",
      ms[1], ms[2], ms[3], ms[4], Percentile(later, 0.5), Percentile(later, 0.99));
  std::printf(
      "FIGURE | reload frame (request to the new scene's first frame) | <= 3 p99 | %.2f | "
      "%.2f-%.2f (p99 %.2f) | ms\n",
      Percentile(ms, 0.5), Percentile(ms, 0.0), Percentile(ms, 1.0), Percentile(ms, 0.99));
  return 0;
}
