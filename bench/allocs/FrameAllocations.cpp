// Allocations per frame of played levels: the real game, headless, played by the bot
// through whole levels (the lobby, gates, obstacles, enemies, the duel's taps and blows,
// the victory or the defeat and the reload into the next level), with the trace closed.
// Every frame counts its main thread's heap allocations, from the engine's step to the
// present. The bot's own work before each frame (reading the screen, planning its
// picks) is the player's, not the game's, and a scene load inside a frame (the old
// level's unload and the new one's build) is loading, not frame work: both are counted
// apart. Fails when any frame allocates.
//
//   morphlane_allocs [--levels N] [--first L] [--seed S] [--show N] [--backtrace]
//
// --backtrace records where each allocation of a frame came from and prints the
// call stacks, the most frequent first (build with symbols to read them best).
#include <cxxabi.h>
#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "../AllocationCounter.h"
#include "app/Bootstrap.h"
#include "bench/BotPlay.h"
#include "engine/core/SceneManager.h"
#include "game/core/GameClass.h"
#include "platform/Platform.h"

namespace {

struct Settings {
  int levels = 4;  // the strong player's levels, each ended by a reload
  int first = 0;
  unsigned long long seed = 3;
  int show = 20;
  bool backtrace = false;
};

// One play of the game from a level on: who plays and for how many levels.
struct Play {
  std::string what;
  int firstLevel = 0;
  int levels = 1;
  unsigned long long seed = 1;
  float skill = 1.0f;
  bool worstPicks = false;
};

struct AllocatingFrame {
  std::string play;
  long long frame = 0;
  long long ofScene = 0;  // 1: the first frame of its scene
  int levelN = 0;
  uint64_t allocations = 0;
};

// Where allocations of frames came from (--backtrace).
struct Site {
  uint64_t count = 0;
  long long firstFrame = 0;
  int levelN = 0;
};

// The state the allocator's hooks and the load listener share with the frame loop.
struct Recorder {
  bool inFrame = false;
  bool loading = false;
  uint64_t loadStart = 0;
  uint64_t loadAllocations = 0;  // of the frame under way
  uint64_t totalLoadAllocations = 0;
  uint64_t botAllocations = 0;  // the bot's own, before each frame
  int loads = 0;
  long long frame = 0;
  long long loadedAt = 0;  // the frame whose end loaded the scene under way
  bool backtrace = false;
  std::map<std::vector<void*>, Site> sites;
};
Recorder recorder;
thread_local bool frameThread = false;

void OnLoad(bool loading) {
  recorder.loading = loading;
  if (loading) {
    recorder.loadStart = bench::ThreadAllocationCount();
    return;
  }
  const uint64_t spent = bench::ThreadAllocationCount() - recorder.loadStart;
  recorder.loadAllocations += spent;
  recorder.totalLoadAllocations += spent;
  recorder.loadedAt = recorder.frame;
  ++recorder.loads;
}

void OnAllocation(std::size_t) {
  if (!frameThread || !recorder.inFrame || recorder.loading) return;
  void* stack[40];
  const int depth = ::backtrace(stack, 40);
  Site& site = recorder.sites[std::vector<void*>(stack, stack + depth)];
  if (site.count++ == 0) {
    site.firstFrame = recorder.frame;
    site.levelN = game::GameClass::levelN;
  }
}

std::string Demangled(const char* line) {
  // "binary(mangled+0x12) [0x...]": the mangled name between '(' and '+'.
  const char* open = std::strchr(line, '(');
  const char* plus = open ? std::strchr(open, '+') : nullptr;
  if (!open || !plus || plus == open + 1) return line;
  const std::string mangled(open + 1, plus);
  int status = 0;
  char* name = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
  std::string out = status == 0 && name ? name : mangled;
  std::free(name);
  return out + std::string(plus, std::strchr(plus, ')') ? std::strchr(plus, ')') : plus);
}

void PrintSites() {
  std::vector<std::pair<const std::vector<void*>*, Site>> sorted;
  for (const auto& [stack, site] : recorder.sites) sorted.emplace_back(&stack, site);
  std::sort(sorted.begin(), sorted.end(),
            [](const auto& a, const auto& b) { return a.second.count > b.second.count; });
  for (const auto& [stack, site] : sorted) {
    std::printf("\n%llu allocations from here, the first in frame %lld (level %d):\n",
                static_cast<unsigned long long>(site.count), site.firstFrame, site.levelN + 1);
    char** lines = backtrace_symbols(stack->data(), static_cast<int>(stack->size()));
    // The first entries are the counter's own (the hook, the counting, operator new).
    size_t from = 0;
    for (size_t i = 0; i < stack->size(); ++i) {
      if (std::strstr(lines[i], "_Znwm") || std::strstr(lines[i], "_Znam")) from = i + 1;
    }
    for (size_t i = from; i < stack->size() && i < from + 14; ++i) {
      std::printf("    %s\n", Demangled(lines[i]).c_str());
    }
    std::free(lines);
  }
}

// Plays and returns the frames that allocated; `frames` gets the number of frames run.
std::vector<AllocatingFrame> RunPlay(const Play& play, const std::filesystem::path& prefs,
                                     long long& frames, uint64_t& total, uint64_t& worst) {
  app::Options options = bench::BotPlay(prefs);
  options.level = play.firstLevel;
  options.seed = play.seed;
  options.botSkill = play.skill;
  options.worstPicks = play.worstPicks;
  std::vector<AllocatingFrame> allocating;
  allocating.reserve(1024);
  ml::SceneManager& manager = ml::SceneManager::Get();
  recorder.loads = 0;
  recorder.loadedAt = 0;
  {
    app::Bootstrap bootstrap(options, nullptr);
    uint64_t before = 0;
    long long frame = 0;
    long long ofScene = 0;
    ml::AppHooks hooks;
    hooks.start = [&](ml::SystemList systems) {
      if (!bootstrap.Start("headless", std::move(systems))) return false;
      manager.SetQuietLog(true);
      manager.SetLoadListener(&OnLoad);
      return true;
    };
    hooks.beforeFrame = [&] {
      recorder.frame = ++frame;
      ofScene = frame - recorder.loadedAt;
      recorder.loadAllocations = 0;
      // The bot is the player's hand, not the game: its own work is counted apart.
      const uint64_t botStart = bench::ThreadAllocationCount();
      bootstrap.BeforeFrame();
      before = bench::ThreadAllocationCount();
      recorder.botAllocations += before - botStart;
      recorder.inFrame = true;
    };
    hooks.afterFrame = [&](long long) {
      const uint64_t spent = bench::ThreadAllocationCount() - before - recorder.loadAllocations;
      recorder.inFrame = false;
      total += spent;
      worst = std::max(worst, spent);
      if (spent > 0 && allocating.size() < allocating.capacity()) {
        allocating.push_back({play.what, frame, ofScene, game::GameClass::levelN, spent});
      }
      // One load is the first level's: the play ends a second into the level after
      // its last, so that the new scene's first frames are counted too.
      static long long endAt = 0;
      if (recorder.loads == play.levels + 1 && endAt == 0) endAt = frame + 60;
      if (endAt != 0 && frame >= endAt) {
        endAt = 0;
        manager.Quit();
      }
    };
    hooks.finish = [&](long long) { manager.SetLoadListener(nullptr); };
    ml::RunOptions run;
    run.frames = 60 * 60 * 4 * play.levels;  // a stuck bot cannot hang the check
    if (ml::RunHeadless(run, hooks) != 0) {
      std::fprintf(stderr, "morphlane_allocs: the game did not start\n");
      std::exit(2);
    }
    frames += frame;
    if (recorder.loads < play.levels + 1) {
      std::fprintf(stderr, "morphlane_allocs: %s: only %d of %d levels ended in time\n",
                   play.what.c_str(), recorder.loads - 1, play.levels);
      std::exit(2);
    }
  }
  std::filesystem::remove(prefs);
  return allocating;
}

Settings Parse(int argc, char** argv) {
  Settings s;
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    const bool hasValue = i + 1 < argc;
    if (flag == "--backtrace") {
      s.backtrace = true;
    } else if (flag == "--levels" && hasValue) {
      s.levels = std::max(1, std::atoi(argv[++i]));
    } else if (flag == "--first" && hasValue) {
      s.first = std::max(0, std::atoi(argv[++i]));
    } else if (flag == "--seed" && hasValue) {
      s.seed = std::strtoull(argv[++i], nullptr, 10);
    } else if (flag == "--show" && hasValue) {
      s.show = std::max(0, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr,
                   "usage: morphlane_allocs [--levels N] [--first L] [--seed S] [--show N] "
                   "[--backtrace]\n");
      std::exit(2);
    }
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  const Settings settings = Parse(argc, argv);
  frameThread = true;
  if (settings.backtrace) {
    void* warm[4];
    ::backtrace(warm, 4);  // loads the unwinder before any frame
    bench::SetAllocationHook(&OnAllocation);
  }
  const std::vector<Play> plays = {
      {"strong player", settings.first, settings.levels, settings.seed, 1.0f, false},
      // Weak and with the worst picks: loses its duel, and the level is played again.
      {"weak player", 0, 1, 7, 0.2f, true},
  };
  const auto prefs = std::filesystem::temp_directory_path() /
                     ("morphlane-allocs-" + std::to_string(::getpid()) + ".json");
  std::vector<AllocatingFrame> allocating;
  long long frames = 0;
  uint64_t total = 0;
  uint64_t worst = 0;
  int loads = 0;
  int levels = 0;
  for (const Play& play : plays) {
    const auto found = RunPlay(play, prefs, frames, total, worst);
    allocating.insert(allocating.end(), found.begin(), found.end());
    loads += recorder.loads;
    levels += play.levels;
  }
  std::printf("allocations per frame: %d levels played headless by the bot, trace closed\n",
              levels);
  std::printf("  %lld frames, %zu of them allocate, %llu allocations in all, worst frame %llu\n",
              frames, allocating.size(), static_cast<unsigned long long>(total),
              static_cast<unsigned long long>(worst));
  std::printf("  %d scene loads (counted apart as loading): %llu allocations\n", loads,
              static_cast<unsigned long long>(recorder.totalLoadAllocations));
  std::printf("  the bot's own looking and planning (not the game's, not counted): %llu\n",
              static_cast<unsigned long long>(recorder.botAllocations));
  const auto firsts = std::count_if(allocating.begin(), allocating.end(),
                                    [](const AllocatingFrame& a) { return a.ofScene == 1; });
  std::printf("  of the frames that allocate, %lld are the first frame of a level\n",
              static_cast<long long>(firsts));
  for (size_t i = 0; i < allocating.size() && i < static_cast<size_t>(settings.show); ++i) {
    const AllocatingFrame& a = allocating[i];
    std::printf("  %s: frame %lld (frame %lld of level %d): %llu allocations\n", a.play.c_str(),
                a.frame, a.ofScene, a.levelN + 1, static_cast<unsigned long long>(a.allocations));
  }
  if (settings.backtrace) {
    bench::SetAllocationHook(nullptr);
    PrintSites();
  }
  const double mean = frames > 0 ? static_cast<double>(total) / static_cast<double>(frames) : 0.0;
  std::printf(
      "FIGURE | allocations per frame, worst frame of played levels (gates, taps, blows, "
      "reloads), trace closed | 0 | %llu | mean %.3f, %zu of %lld frames allocate | "
      "allocations\n",
      static_cast<unsigned long long>(worst), mean, allocating.size(), frames);
  if (!allocating.empty()) {
    std::printf("FAILED: frames of played levels allocate (--backtrace shows where)\n");
    return 1;
  }
  return 0;
}
