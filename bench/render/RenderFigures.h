#pragma once
// The renderer's lines of the performance table: render_bench run on the busiest level in
// child processes, with llvmpipe's default rasteriser threads and with four, in turn.

namespace bench {

// The level (zero-based) whose run draws the most: the Game figures are taken there.
inline constexpr int kBusiestLevel = 10;

// Runs `runs` rounds of both kinds through the executable `self` (each a process of its
// own, since llvmpipe reads its thread count once) and prints one FIGURE line for each.
// Returns non-zero when a run failed.
int PrintFigures(const char* self, int runs);

}  // namespace bench
