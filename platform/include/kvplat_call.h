/* The one call thunk of the process: a call through a function address with
 * a block of raw argument bytes as its stack arguments, of either calling
 * convention (platform/base/callthunk.S). */
#ifndef KVPLAT_CALL_H
#define KVPLAT_CALL_H

#include <stddef.h>

#include "windef.h"

/* What a called function left behind: EAX, EDX and, when it returned a
 * floating-point value on the x87 stack, that value (has_st0 1). */
typedef struct KVPLAT_CALL_RAW {
  DWORD eax;
  DWORD edx;
  double st0;
  int has_st0;
} KVPLAT_CALL_RAW;
#ifdef __cplusplus
static_assert(offsetof(KVPLAT_CALL_RAW, eax) == 0 && offsetof(KVPLAT_CALL_RAW, edx) == 4 &&
                  offsetof(KVPLAT_CALL_RAW, st0) == 8 && offsetof(KVPLAT_CALL_RAW, has_st0) == 16,
              "the thunk stores at these offsets");
#endif

/* Calls fn with the len bytes at block as its stack arguments (zero-padded
 * to whole 4-byte slots, the first byte lowest); 1 when fn removed exactly
 * those slots itself (stdcall), else 0. cdecl. */
WINBASEAPI int kvplat_call_raw(const void* fn, const void* block, unsigned len, KVPLAT_CALL_RAW* out);

#endif
