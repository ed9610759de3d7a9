// The assembly thunk under os_callc (callthunk.S).
#pragma once
#include <stddef.h>

#include "windef.h"

// What a called function left behind: EAX, EDX and, when it returned a
// floating-point value on the x87 stack, that value (has_st0 1).
struct KVCALLC_RAW {
  DWORD eax;
  DWORD edx;
  double st0;
  int has_st0;
};
static_assert(offsetof(KVCALLC_RAW, eax) == 0 && offsetof(KVCALLC_RAW, edx) == 4 &&
                  offsetof(KVCALLC_RAW, st0) == 8 && offsetof(KVCALLC_RAW, has_st0) == 16,
              "the thunk stores at these offsets");

// Calls fn with the len bytes at block as its stack arguments (zero-padded
// to whole 4-byte slots); 1 when fn removed exactly those slots itself.
extern "C" int kvcallc_thunk(const void* fn, const void* block, unsigned len, KVCALLC_RAW* out);
