#pragma once
// Counts heap allocations by replacing the global operator new. Include it in exactly one file of
// a benchmark program; set gCounting around the code whose allocations matter.
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

// The replaced operators pair malloc with free; GCC sees through the inlined delete and would
// call that a mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace bench {
// Every thread's allocations count (the store's writer thread is part of the game).
inline std::atomic<size_t> gAllocations{0};
inline std::atomic<bool> gCounting{false};
}  // namespace bench

void* operator new(size_t size) {
  if (bench::gCounting) ++bench::gAllocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t size) {
  return operator new(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  if (bench::gCounting) ++bench::gAllocations;
  return std::malloc(size ? size : 1);
}
void* operator new[](size_t size, const std::nothrow_t& t) noexcept {
  return operator new(size, t);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, size_t) noexcept {
  std::free(p);
}
