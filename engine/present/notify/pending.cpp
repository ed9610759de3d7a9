// The least row selection of the engine's interface until it lands.
#include "pending.h"

// PENDING: control (the least row selection of the engine's interface)
extern "C" int16_t rzSelectRow(HWND, int32_t, int, int) { return 0; }
