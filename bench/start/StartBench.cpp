// Start-up and memory of the real game, measured from outside as a player's shell
// would see it: each run is a fresh process.
//
//   start_bench [--spawns N] [--window] [--game PATH]
//
// - spawn to the first frame: `morphlane --headless --frames 1 --trace -`, timed from
//   the spawn to the trace's "end" line, which the game writes right after its first
//   frame (the trace flushes every line); the process's tear-down is not counted
// - peak memory of a played level headless: the bot plays level 3 to its end
//   (`--autoplay --level 2 --seed 3`, 2400 frames); the child's peak resident set
// - with --window, the same level for 600 frames in a window (run under xvfb-run
//   with software GL)
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Child {
  double firstFrameMs = 0.0;  // spawn to the "end" line; 0 when it never came
  long peakKb = 0;
  double cpuMs = 0.0;  // the whole run's processor time, tear-down included
  int status = 0;
};

// Runs the game with `args`; with `waitForEnd`, reads its standard output up to the
// trace's "end" line and takes the time there.
Child Run(const std::string& game, std::vector<std::string> args, bool waitForEnd) {
  int out[2];
  if (::pipe(out) != 0) std::exit(2);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, out[1]);
  std::vector<char*> argv{const_cast<char*>(game.c_str())};
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  Child child;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, game.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
    std::fprintf(stderr, "start_bench: cannot run %s\n", game.c_str());
    std::exit(2);
  }
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  std::string seen;
  char buffer[4096];
  ssize_t n = 0;
  while ((n = ::read(out[0], buffer, sizeof buffer)) > 0) {
    if (!waitForEnd || child.firstFrameMs > 0.0) continue;
    seen.append(buffer, static_cast<size_t>(n));
    if (seen.find("\"event\":\"end\"") != std::string::npos) {
      child.firstFrameMs =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
              .count();
    }
  }
  ::close(out[0]);
  rusage usage{};
  ::wait4(pid, &child.status, 0, &usage);
  child.peakKb = usage.ru_maxrss;
  auto ms = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
  };
  child.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
  return child;
}

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
  return v[i];
}

void Figure(const char* name, const char* target, double median, const std::string& spread,
            const char* unit) {
  std::printf("FIGURE | %s | %s | %.1f | %s | %s\n", name, target, median, spread.c_str(), unit);
}

std::string Range(double lo, double hi) {
  char text[64];
  std::snprintf(text, sizeof text, "%.1f-%.1f", lo, hi);
  return text;
}

// Peak resident memory of `runs` plays of the level, in MB: the median and the range.
void PeakMemory(const std::string& game, const std::vector<std::string>& args, int runs,
                const char* name, const char* target) {
  std::vector<double> mb;
  for (int i = 0; i < runs; ++i) {
    const Child c = Run(game, args, false);
    if (!WIFEXITED(c.status) || WEXITSTATUS(c.status) != 0) {
      std::fprintf(stderr, "start_bench: %s failed (status %d)\n", name, c.status);
      std::exit(1);
    }
    mb.push_back(static_cast<double>(c.peakKb) / 1024.0);
  }
  const auto [lo, hi] = std::minmax_element(mb.begin(), mb.end());
  std::printf("%s: peak resident %.1f MB (%d runs)\n", name, Percentile(mb, 0.5), runs);
  Figure(name, target, Percentile(mb, 0.5), Range(*lo, *hi), "MB");
}

}  // namespace

int main(int argc, char** argv) {
  int spawns = 25;
  bool window = false;
  std::string game = ML_GAME_EXE;
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    if (flag == "--spawns" && i + 1 < argc) spawns = std::max(1, std::atoi(argv[++i]));
    if (flag == "--window") window = true;
    if (flag == "--game" && i + 1 < argc) game = argv[++i];
  }
  const fs::path folder = fs::temp_directory_path() / ("start-bench-" + std::to_string(::getpid()));
  const std::string prefs = (folder / "prefs.json").string();

  std::vector<double> ms;
  std::vector<double> cpu;
  for (int i = 0; i < spawns; ++i) {
    fs::remove_all(folder);  // every spawn a fresh install
    const Child c =
        Run(game, {"--headless", "--frames", "1", "--trace", "-", "--prefs", prefs}, true);
    if (c.firstFrameMs <= 0.0) {
      std::fprintf(stderr, "start_bench: the game ended without a first frame\n");
      return 1;
    }
    ms.push_back(c.firstFrameMs);
    cpu.push_back(c.cpuMs);
  }
  // The processor time says what the game costs when the machine is busy with others.
  std::printf(
      "spawn to the first frame, headless: median %.1f ms, p90 %.1f ms (%d spawns); "
      "processor time of the whole run %.1f ms\n",
      Percentile(ms, 0.5), Percentile(ms, 0.9), spawns, Percentile(cpu, 0.5));
  const auto [lo, hi] = std::minmax_element(ms.begin(), ms.end());
  Figure("process spawn to the first frame, headless", "<= 15", Percentile(ms, 0.5),
         Range(*lo, *hi), "ms");

  const std::vector<std::string> level = {"--autoplay", "--level", "2",  "--seed",
                                          "3",          "--prefs", prefs};
  auto with = [&](std::vector<std::string> extra) {
    extra.insert(extra.end(), level.begin(), level.end());
    return extra;
  };
  PeakMemory(game, with({"--headless", "--frames", "2400"}), 5, "peak memory, headless level",
             "<= 12");
  if (window) {
    PeakMemory(game, with({"--frames", "600"}), 3, "peak memory, desktop window", "<= 60");
  }
  fs::remove_all(folder);
  return 0;
}
