#pragma once
// The X11/GL driver stack keeps a few allocations for the life of the process and
// unloads its modules at exit, so the leak checker would report them against no module.
// Allocations made while one of these lives are not checked for leaks; every other
// sanitizer check stays on.

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

struct IgnoreDriverLeaks {
#if defined(__SANITIZE_ADDRESS__)
  IgnoreDriverLeaks() { __lsan_disable(); }
  ~IgnoreDriverLeaks() { __lsan_enable(); }
#endif
};
