// The system colours of the process and their brushes.
#pragma once
#include "objects.h"
#include "syscolor_count.h"

namespace kvgdi {

// The brush of colour index i (0 <= i < KV_SYSCOLOR_COUNT).
Brush* syscolor_brush(int i);

}  // namespace kvgdi
