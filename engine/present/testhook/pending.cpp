// Least definitions of what the test hook calls until those land.
#include "pending.h"

// PENDING: control (the least item text of the engine's interface)
extern "C" int32_t KVAPI rzGetItemString(HWND, int32_t, int16_t, char* text, int16_t size, int16_t, int32_t) {
  if (text && size > 0) text[0] = '\0';
  return -1;
}
