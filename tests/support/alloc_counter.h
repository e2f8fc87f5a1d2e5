#pragma once
// Counts heap allocations made through the global operator new of this binary (the test
// and benchmark binaries replace it; see alloc_counter.cpp). Every thread counts.

#include <cstdint>

namespace testsupport {

// Allocations made since the process started.
uint64_t allocationCount() noexcept;

// Allocations made between construction and now().
class AllocationScope {
 public:
  AllocationScope() noexcept : m_start(allocationCount()) {}
  uint64_t now() const noexcept { return allocationCount() - m_start; }

 private:
  uint64_t m_start;
};

}  // namespace testsupport
