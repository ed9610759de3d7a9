// Out-of-memory paths for tests: cap the process's address space a little
// above what it maps now, and lift the cap again. Meant for a forked child
// (a death test), since every allocation past the cap fails.
#pragma once

#include <stdio.h>
#include <sys/resource.h>
#include <unistd.h>

namespace kvtest {

// Lets the process map only 16 MB more than it has mapped now.
inline void cap_address_space() {
  unsigned long pages = 0;
  FILE* f = fopen("/proc/self/statm", "r");
  if (!f || fscanf(f, "%lu", &pages) != 1) _exit(2);
  fclose(f);
  rlimit r = {pages * 4096ul + (16ul << 20), RLIM_INFINITY};
  if (setrlimit(RLIMIT_AS, &r) != 0) _exit(3);
}

inline void lift_address_space_cap() {
  rlimit r = {RLIM_INFINITY, RLIM_INFINITY};
  setrlimit(RLIMIT_AS, &r);
}

}  // namespace kvtest
