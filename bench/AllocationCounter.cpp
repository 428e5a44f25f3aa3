/*
 * Replaces the global operator new and delete. The throwing and nothrow forms of new end in
 * Allocate or AllocateAligned, which call Count before asking the C library for memory. Count
 * keeps a process total and a per-thread total, then calls the hook if one is set. Every delete
 * form goes to free, which takes memory from malloc and aligned_alloc alike.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<uint64_t> allocations{0};
std::atomic<bench::AllocationHook> hook{nullptr};
thread_local uint64_t threadAllocations = 0;
thread_local bool inHook = false;

void Count(std::size_t size) {
  // An allocation made by the hook comes back here on the same thread; without this return it
  // would call the hook again without end. Other threads have their own flag and still count.
  if (inHook) return;
  allocations.fetch_add(1, std::memory_order_relaxed);
  ++threadAllocations;
  if (bench::AllocationHook h = hook.load(std::memory_order_relaxed)) {
    inHook = true;
    h(size);
    inHook = false;
  }
}

void* Allocate(std::size_t size) {
  Count(size);
  // malloc(0) may return null, which would look like a failure here, so an empty request takes one
  // byte.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
  Count(size);
  const auto alignment = static_cast<std::size_t>(align);
  // aligned_alloc wants a size that is a multiple of the alignment.
  const std::size_t rounded = (size + alignment - 1) / alignment * alignment;
  // 20 bytes aligned to 16 were rounded to 35 / 16 * 16 = 32. A size of zero stays zero, so one
  // whole alignment is asked for instead.
  if (void* p = std::aligned_alloc(alignment, rounded == 0 ? alignment : rounded)) return p;
  throw std::bad_alloc();
}

}  // namespace

namespace bench {
uint64_t AllocationCount() {
  return allocations.load(std::memory_order_relaxed);
}
uint64_t ThreadAllocationCount() {
  return threadAllocations;
}
void SetAllocationHook(AllocationHook h) {
  hook.store(h, std::memory_order_relaxed);
}
}  // namespace bench

void* operator new(std::size_t size) {
  return Allocate(size);
}
void* operator new[](std::size_t size) {
  return Allocate(size);
}
// Goes through the throwing path so that the request is counted once, and turns its exception into
// null.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return operator new(size, std::nothrow);
}
void* operator new(std::size_t size, std::align_val_t align) {
  return AllocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
  return AllocateAligned(size, align);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
