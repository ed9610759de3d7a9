// Flip loops over arrays of stored items.
#include "shflip.h"

#if !defined(__i386__)
#error "the flip loop calls its operations by the i386 stack conventions"
#endif

namespace {

// Calls op(address, argument) with the stack pointer saved in a register
// that calls preserve and put back afterwards: op may remove two arguments
// (stdcall), one (a stdcall flip of the address alone) or none (cdecl).
void* call_flip(SH_FLIP_OP op, void* address, int argument) {
  void* result;
  __asm__ volatile(
      "movl %%esp, %%edi\n\t"
      "andl $-16, %%esp\n\t"
      "subl $8, %%esp\n\t"
      "pushl %3\n\t"
      "pushl %2\n\t"
      "call *%1\n\t"
      "movl %%edi, %%esp"
      : "=a"(result)
      : "r"(op), "r"(address), "r"(argument)
      : "ecx", "edx", "edi", "memory", "cc");
  return result;
}

}  // namespace

void* KVAPI shFlipDataLoop(void* address, SH_FLIP_OP op, int count, int argument) {
  if (!address) return address;
  for (int i = 0; i < count; ++i) address = call_flip(op, address, argument);
  return address;
}

void KVAPI shFlipDataLoopNative(void*, SH_FLIP_OP, int, int) {}
