#pragma once
// The engine log: one line per call, to standard error and to the trace.
#include <string_view>

namespace ml {

void Log(std::string_view line);
void LogWarning(std::string_view line);
void LogError(std::string_view line);

}  // namespace ml
