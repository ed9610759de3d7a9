/* External access to the runtime's windows: what programs and controls
 * outside the runtime may ask of a window (whether it belongs to a script
 * object, the object's class name), and the Rowscriber and rich-text
 * controls they may drive. Each function acts only on a live window of this
 * process that has a control record, and writes only within the size it is
 * given. */
#ifndef KV_FNX_H
#define KV_FNX_H

#include <stdint.h>

#include "kvapi.h"
#include "windows.h"

#ifdef __cplusplus
extern "C" {
#endif

/* 1 when the window has a control record, else 0. */
KVEXPORT int32_t KVAPI FNX_IsKorvObject(HWND window);
/* The length of the class name of the window's object; at most size - 1
 * bytes copied, terminated. 0 without record, object, class or buffer. */
KVEXPORT int32_t KVAPI FNX_ObjectClassName(HWND window, char* buffer, int32_t size);
/* The IUnknown of an OLE control's object: 1, else -1. */
KVEXPORT int32_t KVAPI FNX_ObjectIUnknown(HWND window, void** unknown);

/* The Rowscriber control's current row and column, row count, and the
 * child of a drop-down column. */
KVEXPORT int32_t KVAPI FNX_RowscriberGetCurrentRow(HWND window);
KVEXPORT int32_t KVAPI FNX_RowscriberGetCurrentColumn(HWND window);
KVEXPORT int32_t KVAPI FNX_RowscriberGetRowCount(HWND window);
KVEXPORT int32_t KVAPI FNX_RowscriberGetChild(HWND window, const char* column);
/* The current row (or column) set, the other kept: 1, else -1. */
KVEXPORT int32_t KVAPI FNX_RowscriberSetCurrentRow(HWND window, int32_t row);
KVEXPORT int32_t KVAPI FNX_RowscriberSetCurrentColumn(HWND window, int32_t column);
/* A row selected (select 1) or deselected: 1, else -1. */
KVEXPORT int32_t KVAPI FNX_RowscriberSelectRow(HWND window, int32_t row, int32_t select);
/* The rows saved to the file in the format (0 to 12, else the default),
 * with headings when asked: 1, else -1 (always in a protected session). */
KVEXPORT int32_t KVAPI FNX_RowscriberSaveAs(HWND window, int32_t format, const char* file, int32_t headings);
/* Every event of the control switched on: 1, else -1. */
KVEXPORT int32_t KVAPI FNX_RowscriberSetAllEvents(HWND window);
/* An item of the primary buffer's original values, of a column of the
 * right type (char; datetime, date, time; the number types): 1, else -1. */
KVEXPORT int32_t KVAPI FNX_RowscriberGetItemString(HWND window, int32_t row, int32_t column, char* buffer,
                                                   int32_t size);
KVEXPORT int32_t KVAPI FNX_RowscriberGetItemDateTime(HWND window, int32_t row, int32_t column, void* datetime);
KVEXPORT int32_t KVAPI FNX_RowscriberGetItemNumber(HWND window, int32_t row, int32_t column, double* number);
/* The engine's answer to the describe text: its full length, at most
 * size - 1 bytes copied into the zeroed buffer. */
KVEXPORT int32_t KVAPI FNX_RowscriberDescribe(HWND window, const char* describe, char* buffer, int32_t size);
/* The band, or the object, under the pointer as text (name, a tab, the
 * row): its length, at most size - 1 bytes copied into the zeroed buffer. */
KVEXPORT int32_t KVAPI FNX_RowscriberGetBandAtPointer(HWND window, char* buffer, int32_t size);
KVEXPORT int32_t KVAPI FNX_RowscriberGetObjectAtPointer(HWND window, char* buffer, int32_t size);

/* The rich-text control: character format, current band (1 header, 2
 * footer, 3 detail), line count and length, a line's text, the selection. */
KVEXPORT int32_t KVAPI FNX_RteGetCharFormat(HWND window, void* format);
KVEXPORT int32_t KVAPI FNX_RteGetCurrentBand(HWND window);
KVEXPORT int32_t KVAPI FNX_RteSetCurrentBand(HWND window, int32_t band);
KVEXPORT int32_t KVAPI FNX_RteLineCount(HWND window);
KVEXPORT int32_t KVAPI FNX_RteLineLength(HWND window, int32_t line);
KVEXPORT int32_t KVAPI FNX_RteGetLine(HWND window, int32_t line, char* buffer, int32_t size);
KVEXPORT int32_t KVAPI FNX_RteGetSelection(HWND window, int32_t* from_line, int32_t* from_column, int32_t* to_line,
                                           int32_t* to_column);
KVEXPORT int32_t KVAPI FNX_RteSetSelection(HWND window, int32_t line1, int32_t column1, int32_t line2,
                                           int32_t column2);

#ifdef __cplusplus
}
#endif

#endif
