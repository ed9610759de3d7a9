/* The exports that change or query a control's layout through its window:
 * a client point as a position inside a named object, a column's width
 * fitted to its contents and a range of rows given their own detail
 * height. Each answers -5 when the window holds no engine instance. The
 * style change export is the runtime's entry (kvrzentries.h). */
#ifndef KV_RZLAYOUTOPS_H
#define KV_RZLAYOUTOPS_H

#include <stdint.h>

#include "kvapi.h"
#include "windows.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The client point as a point inside the object of that name as it lies in
 * the row (1-based; clamped to the first and the last row): 0; -5 without
 * instance, point or name; -6 when no object has the name, the point then
 * unchanged. */
KVEXPORT int16_t KVAPI rzClientToObject(HWND window, const char* name, POINT* point, int32_t row);

/* Sets the width of table column column's object to what its display texts
 * in the first rows need (at least 4 pixels), measured on the printer with
 * the printer switch, else on the control's window, plus the width of the
 * extra text when one is given: 0; -2 for a column outside the table or
 * one no object shows. */
KVEXPORT int16_t KVAPI rzFitColumn(HWND window, int16_t column, int32_t rows, int16_t printer, const char* extra);

/* Gives rows first to last (1-based; a last row beyond the rows is the
 * last row) the detail height in the object's units and lays the control
 * out again: 0; -5 when the detail band autosizes its height or the range
 * is no range of rows. */
KVEXPORT int16_t KVAPI rzSetDetailHeight(HWND window, int32_t first, int32_t last, int32_t height);

#ifdef __cplusplus
}
#endif

#endif
