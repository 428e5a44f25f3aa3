// Long play: many consecutive level loads of the real game, headless. It reports how
// much the heap and the resident memory grew after the first loads, and how the frame
// cost of the last level compares with the first (the same level both times), and
// fails when the growth or the slowdown passes its limit.
//
//   morphlane_longplay [--loads N] [--max-growth-kb K] [--max-slowdown PERCENT]
//
// A slowdown limit of 0 reports the frame costs without judging them (runs under a
// sanitizer, whose costs say nothing about the game's).
#include <malloc.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>

#include "app/Bootstrap.h"
#include "engine/core/SceneManager.h"
#include "engine/input/TouchService.h"
#include "game/core/GameClass.h"

namespace {

struct Limits {
  int loads = 1000;
  long maxGrowthKb = 1024;
  double maxSlowdownPercent = 10.0;
};

Limits ParseLimits(int argc, char** argv) {
  Limits limits;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--loads") limits.loads = std::max(std::atoi(argv[i + 1]), 30);
    if (flag == "--max-growth-kb") limits.maxGrowthKb = std::atol(argv[i + 1]);
    if (flag == "--max-slowdown") limits.maxSlowdownPercent = std::atof(argv[i + 1]);
  }
  return limits;
}

long ResidentKb() {
  long pages = 0;
  long resident = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

long HeapKb() {
  return static_cast<long>(mallinfo2().uordblks / 1024);
}

void Step(int frames) {
  for (int i = 0; i < frames; ++i) ml::SceneManager::Get().Step(1.0f / 60.0f);
}

// Loads level n and starts its run with a tap, as a player would.
void LoadLevel(int n) {
  game::GameClass::levelN = n;
  ml::SceneManager::Get().ReloadActiveScene();
  Step(10);
  auto* touch = ml::SceneManager::Get().FindSystem<ml::TouchService>();
  touch->PointerDown(0, 270.0f, 700.0f);
  Step(2);
  touch->PointerUp(0, 270.0f, 700.0f);
  Step(20);
}

double ThreadMicros() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// The mean processor time of a frame of the level under way, in microseconds: the
// thread's own time, so other processes on the machine do not count.
double MeanFrameMicros(int frames) {
  const double start = ThreadMicros();
  Step(frames);
  return (ThreadMicros() - start) / frames;
}

}  // namespace

// Stays on the processor it started on: machines mix fast and slow cores, and a move
// between them would show as a change of the game's frame cost.
void StayOnThisProcessor() {
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(sched_getcpu(), &one);
  sched_setaffinity(0, sizeof one, &one);
}

int main(int argc, char** argv) {
  const Limits limits = ParseLimits(argc, argv);
  StayOnThisProcessor();
  const auto prefs = std::filesystem::temp_directory_path() /
                     ("morphlane-longplay-" + std::to_string(::getpid()) + ".json");
  app::Options options;
  options.headless = true;
  if (const char* trace = std::getenv("LONGPLAY_TRACE")) options.trace = trace;
  options.prefs = prefs.string();
  options.content = ML_CONTENT_DIR;
  int failures = 0;
  {
    app::Bootstrap bootstrap(options, nullptr);
    if (!bootstrap.Start("headless")) return 2;
    ml::SceneManager::Get().SetQuietLog(true);
    // Frame costs of a few microseconds are noisy: each side is the best of a few loads
    // of level 1, so one slow stretch of the machine does not count as the game's.
    constexpr int kWindow = 240;
    constexpr int kSamples = 5;
    auto bestOfLevelOne = [] {
      double best = 1e30;
      for (int i = 0; i < kSamples; ++i) {
        LoadLevel(0);
        best = std::min(best, MeanFrameMicros(kWindow));
      }
      return best;
    };
    const double first = bestOfLevelOne();
    long heapBase = 0;
    long residentBase = 0;
    for (int load = kSamples; load < limits.loads - kSamples; ++load) {
      LoadLevel(load);
      if (load == kSamples + 10) {  // caches and pools have settled
        heapBase = HeapKb();
        residentBase = ResidentKb();
      }
    }
    const double last = bestOfLevelOne();
    const long heapGrowth = HeapKb() - heapBase;
    const long residentGrowth = ResidentKb() - residentBase;
    const double slowdown = (last - first) / first * 100.0;
    std::printf("long play: %d level loads\n", limits.loads);
    std::printf("  heap in use grew %ld KB, resident memory %ld KB (limit %ld KB), after load 15\n",
                heapGrowth, residentGrowth, limits.maxGrowthKb);
    std::printf("  mean frame of level 1: first loads %.1f us, last loads %.1f us (%+.1f %%)\n",
                first, last, slowdown);
    if (heapGrowth > limits.maxGrowthKb || residentGrowth > limits.maxGrowthKb) {
      std::printf("  FAILED: memory grew more than %ld KB\n", limits.maxGrowthKb);
      ++failures;
    }
    if (limits.maxSlowdownPercent > 0.0 && slowdown > limits.maxSlowdownPercent) {
      std::printf("  FAILED: the last level's frames cost more than %.0f %% over the first's\n",
                  limits.maxSlowdownPercent);
      ++failures;
    }
  }
  std::filesystem::remove(prefs);
  return failures == 0 ? 0 : 1;
}
