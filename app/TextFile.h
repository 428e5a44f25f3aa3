#pragma once

#include <filesystem>
#include <string>

namespace app {

// The whole of a file as it is, read with the C library's files: the C++ streams would
// link their locale machinery into the browser's code for these few reads.
bool ReadTextFile(const std::filesystem::path& file, std::string& text);

}  // namespace app
