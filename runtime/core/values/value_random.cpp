// The script's random numbers over the process's 15-bit generator.
#include "kvcrt.h"
#include "core/api/otvalue.h"

OBEXPORT void OBAPI ot_randomize(obThis*, uint32_t seed) { crt_srand(seed); }

OBEXPORT int32_t OBAPI ot_rand(obThis*, int32_t n) {
  if (n < 1) return 0;
  return (crt_rand() & 0x7FFF) % n + 1;
}
