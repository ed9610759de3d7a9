/* The control window of an engine instance: its creation, its window
 * procedure's handlers, the extent and bands, and the teardown. */
#ifndef KV_RZCONTROL_H
#define KV_RZCONTROL_H

#include <stdint.h>

#include "core/api/rzinstance.h"
#include "kvrzmsgs.h"
#include "windows.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Creation style bits of a control window (besides RZ_WS_HSCROLL_ASKED). */
#define RZ_WS_ROW_SELECT 0x00000004u
#define RZ_WS_DROPDOWN_CHILD 0x00000010u
#define RZ_WS_DROPDOWN_STAYS 0x00000020u
#define RZ_WS_NESTED_WINDOW 0x00000040u
#define RZ_WS_LOAD_BY_NAME 0x00000080u
#define RZ_WS_NO_DISPLAY 0x00000400u

/* The longest timer interval an object gets, and the one it gets for 0. */
#define RZ_TIMER_MAX_MS 60000

/* WM_CREATE: binds the instance of the creation data, or the one the
 * window name names, to the window and brings it to life. 1 when an
 * instance was bound, else the default procedure's answer. */
LRESULT rzOnCreate(HWND window, CREATESTRUCTA* create);

/* The library file and the object name a window name "library(object)"
 * names: "rzo" stands for kvrzo70j.dll, "typ" for kvvm70j.dll; without "("
 * the whole name is the library and the object name is empty. 0 when a
 * part does not fit its buffer. */
int rzWindowNameSplit(const char* name, char* library, uint32_t librarySize, char* object, uint32_t objectSize);

/* 1 when the window sits in a top-level window of the program
 * "dlgedit.exe". */
int rzIsInDialogEditor(HWND window);

/* The timer interval an object's interval setting gives. */
int32_t rzTimerInterval(int32_t interval);

/* The private messages that take or give texts (and those the message
 * table marks "text"), framed as rzWinProc frames them. */
LRESULT rzWinProcText(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

/* Records the client extent and places the bands. */
void rzSetExtent(RZ_INSTANCE* instance, int16_t width, int16_t height);

/* The bands' clip regions: the band's own, with a split up to the split
 * position and a second one for the right pane's strip. */
void rzBandClipBuild(RZ_INSTANCE* instance, RZ_BAND* band);
void rzBandClipBuildAll(RZ_INSTANCE* instance);
void rzBandClipFree(RZ_BAND* band);
void rzBandClipFreeAll(RZ_INSTANCE* instance);

/* What rzRowTop tells of a row's line (rows from 0, -1 for none). */
typedef struct RZ_LINE_INFO {
  int32_t row;
  int32_t top;
  int32_t first_row;
  int32_t last_row;
  int32_t first_high; /* the first row on the line with a height */
  int32_t last_high;
  int32_t page_break; /* the line's page differs from the row's before it */
  int32_t group_header;
  int32_t moved_up;
  int32_t adjusted_y;
} RZ_LINE_INFO;

/* The document y of the row's top (0-based; -1 outside the primary
 * buffer): with groups, where the group headers above it start; the info,
 * when given, describes its line. */
int32_t rzRowTop(RZ_INSTANCE* instance, int32_t row, RZ_LINE_INFO* info);
/* The row (0-based) shown at the document y; -1 without rows. */
int32_t rzRowFromY(RZ_INSTANCE* instance, int32_t y);

/* Sends the message with both parameters to every child window of the
 * window. */
BOOL rzForwardToChildren(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

/* The handlers of focus, enabling, redraw, moving, sizing and painting. */
LRESULT rzOnSetFocus(RZ_INSTANCE* instance, HWND previous);
LRESULT rzOnKillFocus(RZ_INSTANCE* instance, HWND next);
void rzFocusRepaint(RZ_INSTANCE* instance);
void rzOnEnable(RZ_INSTANCE* instance, BOOL enable);
LRESULT rzOnSetRedraw(RZ_INSTANCE* instance, WPARAM flag);
LRESULT rzOnMove(RZ_INSTANCE* instance);
LRESULT rzOnSize(RZ_INSTANCE* instance, LPARAM size, WPARAM type);
LRESULT rzOnPaint(RZ_INSTANCE* instance, HDC dc);
int rzFillBackground(RZ_INSTANCE* instance, HDC dc, const RECT* rect);

/* Message 1338: the pending text accepted (nonzero) or rejected (-1). */
LRESULT rzAcceptTextChecked(RZ_INSTANCE* instance, LPARAM lparam, WPARAM wparam);
/* Message 1340: -1. */
LRESULT rzNotSupported(void);
/* Message 1356: 1 when this drop-down child or a control above it uses the
 * name. */
LRESULT rzNameQuery(RZ_INSTANCE* instance, const char* name);

#ifdef __cplusplus
}
#endif

#endif
