/* Sizes and positions of OLE objects pass between device pixels and
 * HIMETRIC units (hundredths of a millimetre) at the device's resolution.
 * A null device context stands for the screen (taken for the call and
 * released after). MulDiv rounding; -1 on overflow or a zero resolution. */
#ifndef KV_KVOLEHIMETRIC_H
#define KV_KVOLEHIMETRIC_H

#include <stdint.h>

#include <windows.h>

#include "kvapi.h"

KV_BEGIN_C

int32_t KVOLE_PixelsToHimetricX(HDC dc, int32_t pixels);
int32_t KVOLE_HimetricToPixelsX(HDC dc, int32_t himetric);
int32_t KVOLE_PixelsToHimetricY(HDC dc, int32_t pixels);
int32_t KVOLE_HimetricToPixelsY(HDC dc, int32_t himetric);

/* The fourth word of the information record: 1 when the control has no
 * automation client for its object property, else 0; -1 for a null
 * control or record. */
KVEXPORT int32_t KVAPI KVROI_FillInInitInfo(void* control, uint32_t* record);

KV_END_C

#endif
