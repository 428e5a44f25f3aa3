#pragma once
// Counts heap allocations made through operator new (replaced in AllocationCounter.cpp),
// so benchmarks can report allocations per frame. The C library's own malloc calls
// (stdio buffers, for one) are not seen.
#include <cstddef>
#include <cstdint>

namespace bench {

// Allocations of the whole process since it started.
uint64_t AllocationCount();
// Allocations of the calling thread: a frame's own, whatever other threads do meanwhile.
uint64_t ThreadAllocationCount();

// Called on every counted allocation of any thread, with its size; null stops it. The
// hook's own allocations are neither counted nor hooked (it may record a backtrace).
using AllocationHook = void (*)(std::size_t size);
void SetAllocationHook(AllocationHook hook);

}  // namespace bench
