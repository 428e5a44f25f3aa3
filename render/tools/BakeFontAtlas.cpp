// Bakes the HUD font's distance-field atlas at build time, so the game loads it ready
// made instead of baking it at every start:
//   bake_font_atlas FONT.ttf OUT.atlas
#include <cstdio>

#include "render/FontAtlas.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bake_font_atlas FONT.ttf OUT.atlas\n");
    return 2;
  }
  ml::FontAtlas atlas;
  if (!atlas.LoadFile(argv[1]) || !atlas.SaveBaked(argv[2])) {
    std::fprintf(stderr, "bake_font_atlas: %s\n", atlas.error().c_str());
    return 1;
  }
  return 0;
}
