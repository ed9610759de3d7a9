// os_callc: a call through a function address with a raw argument block,
// the result stored by its size.
#include <string.h>

#include "kvplat_call.h"
#include "oscallc.h"

namespace {

// Above 4 bytes: the floating-point result as a double when the function
// left one on the x87 stack, else the 64-bit integer in EDX:EAX; 4: EAX;
// 2: its low 16 bits; 1 and 3: its low byte. Never more than size bytes
// are stored (8 at most).
void store_result(const KVPLAT_CALL_RAW& raw, void* result, int size) {
  if (size > 4) {
    unsigned char bytes[8];
    if (raw.has_st0) {
      memcpy(bytes, &raw.st0, 8);
    } else {
      memcpy(bytes, &raw.eax, 4);
      memcpy(bytes + 4, &raw.edx, 4);
    }
    memcpy(result, bytes, size < 8 ? size : 8);
  } else if (size == 4) {
    memcpy(result, &raw.eax, 4);
  } else if (size == 2) {
    WORD low = (WORD)raw.eax;
    memcpy(result, &low, 2);
  } else {
    *(BYTE*)result = (BYTE)raw.eax;
  }
}

}  // namespace

int KVAPI os_callc(const void* fn, const void* block, DWORD len, void* result, int result_size) {
  if (!fn) return 0;
  KVPLAT_CALL_RAW raw;
  int balanced = kvplat_call_raw(fn, block, (unsigned)len, &raw);
  if (result && result_size > 0) store_result(raw, result, result_size);
  return balanced;
}
