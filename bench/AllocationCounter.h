#pragma once
// Counts heap allocations made by the whole process (operator new is replaced in
// AllocationCounter.cpp), so benchmarks can report allocations per frame.
#include <cstdint>

namespace bench {

uint64_t AllocationCount();

}  // namespace bench
