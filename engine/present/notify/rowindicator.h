// The areas the row indicator covers for a row's rectangle.
#ifndef KV_NOTIFY_ROWINDICATOR_H
#define KV_NOTIFY_ROWINDICATOR_H

#include "core/api/rzinstance.h"
#include "windows.h"

constexpr int kRowIndicatorAreas = 4;

// A focus rectangle: the four strips along the row's edges, each from a
// pixel before to a pixel after its edge; a bitmap: its own rectangle at
// the offsets from the row's left (less the horizontal scroll) and top.
// The number of areas written.
int rzRowIndicatorAreas(const RZ_ROW_INDICATOR* indicator, const RECT& row, int32_t hscroll,
                        RECT areas[kRowIndicatorAreas]);

#endif
