/*
 * Reads blocks until fread gives nothing, then asks ferror whether that was the end. A failed open
 * leaves text untouched.
 */
#include "app/TextFile.h"

#include <cstdio>

namespace app {

bool ReadTextFile(const std::filesystem::path& file, std::string& text) {
  std::FILE* in = std::fopen(file.c_str(), "rb");
  if (!in) return false;
  text.clear();
  char block[16384];
  size_t got = 0;
  while ((got = std::fread(block, 1, sizeof block, in)) > 0) text.append(block, got);
  const bool ok = !std::ferror(in);
  std::fclose(in);
  return ok;
}

}  // namespace app
