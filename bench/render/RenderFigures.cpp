#include "RenderFigures.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace bench {
namespace {

struct Figure {
  const char* name;
  const char* target;
  const char* environment;  // for the child process
  std::vector<double> medians, tails;
};

// One run of the bench on the busiest level; false when it failed or printed no time.
bool RunOnce(const char* self, Figure& figure) {
  // env takes its -u before the variables it sets.
  const std::string command = std::string("env ") + figure.environment +
                              " LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy '" + self +
                              "' --scene Game --level " + std::to_string(kBusiestLevel) +
                              " --frames 600 2>&1";
  std::FILE* out = popen(command.c_str(), "r");
  if (!out) return false;
  char line[512];
  double median = -1.0, tail = -1.0;
  while (std::fgets(line, sizeof line, out)) {
    std::sscanf(line, "frame time median: %lf ms, p99 %lf ms", &median, &tail);
  }
  const int status = pclose(out);
  if (status != 0 || median < 0.0) return false;
  figure.medians.push_back(median);
  figure.tails.push_back(tail);
  std::fprintf(stderr, "render_bench: %s: %.2f ms\n", figure.name, median);
  return true;
}

double MedianOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int PrintFigures(const char* self, int runs) {
  Figure figures[] = {
      {"render of a Game frame, software GL 540×960", "<= 4", "-u LP_NUM_THREADS", {}, {}},
      {"render of a Game frame, software GL 540×960, 4 rasteriser threads",
       "<= 8",
       "LP_NUM_THREADS=4",
       {},
       {}},
  };
  // Taken in turn, so that a busy stretch of a shared machine weighs on both alike.
  for (int run = 0; run < runs; ++run) {
    for (Figure& figure : figures) {
      if (!RunOnce(self, figure)) {
        std::fprintf(stderr, "render_bench: a run for \"%s\" failed\n", figure.name);
        return 1;
      }
    }
  }
  for (const Figure& f : figures) {
    const auto [low, high] = std::minmax_element(f.medians.begin(), f.medians.end());
    std::printf("FIGURE | %s | %s | %.1f | %.1f-%.1f (p99 %.1f) | ms\n", f.name, f.target,
                MedianOf(f.medians), *low, *high, MedianOf(f.tails));
  }
  return 0;
}

}  // namespace bench
