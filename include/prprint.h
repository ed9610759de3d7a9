/* The print layer: the process's current printer and print jobs on it.
 * Lengths and positions are thousandths of an inch from the top-left
 * corner of the printable area, y downwards. A job is the handle of the
 * global block that holds its record; only handles of live jobs started
 * here are accepted, any other answers -1 (PRP_GetDC: null). */
#ifndef KV_PRPRINT_H
#define KV_PRPRINT_H

#include <stdint.h>

#include "kvapi.h"
#include "windef.h"

struct obThis;

/* The size of the buffer PRP_GetPrinterInfo fills. */
#define PRP_PRINTER_TEXT 300

/* Fills buffer (at least PRP_PRINTER_TEXT bytes) with the current printer,
 * "device,driver,port": the one chosen for this process, else the default
 * printer of the profile (the "device" entry of the "windows" section).
 * Cuts it at the commas and points driver, device and port into it. 1 when
 * all three parts are there, else 0. */
KVEXPORT int KVAPI PRP_GetPrinterInfo(char** driver, char** device, char** port, char* buffer);

/* Chooses the current printer for the process: a device name alone, or
 * device, driver and port separated by tabs (the text is cut at them).
 * 1 when it was chosen, else 0 and the current printer stays. */
KVEXPORT int KVAPI PRP_SetPrinter(char* text);

/* The printer setup dialog over the parent window: OK makes the chosen
 * printer the current one, Setup keeps its settings for the session's
 * jobs. 0 whatever the user chose. */
KVEXPORT int32_t KVAPI PRP_PrinterSetup(HWND parent, struct obThis* ctx);
KVEXPORT INT_PTR KVAPI PRP_PrtSetDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

/* A device context of the current printer, with the session's settings
 * when they are the printer's; null without a printer. */
KVEXPORT HDC KVAPI PRP_CreatePrinterDC(struct obThis* ctx);

/* Jobs: started over a parent window kept disabled while the job runs
 * (may be null), ended or cancelled. */
KVEXPORT HGLOBAL KVAPI PRP_StartPrint(HWND parent, const char* name, struct obThis* ctx);
KVEXPORT int32_t KVAPI PRP_EndPrint(HGLOBAL job);
KVEXPORT int32_t KVAPI PRP_CancelPrint(HGLOBAL job);
KVEXPORT BOOL KVAPI PRP_AbortProc(HDC dc, int code);
KVEXPORT HDC KVAPI PRP_GetDC(HGLOBAL job);

/* Fonts, spacing and measures. */
KVEXPORT int32_t KVAPI PRP_DefineFont(HGLOBAL job, int32_t number, const char* face, int32_t height,
                                      int32_t weight, int32_t pitch, int32_t family, int32_t italic,
                                      int32_t underline);
KVEXPORT int32_t KVAPI PRP_SetFont(HGLOBAL job, int32_t number);
KVEXPORT int32_t KVAPI PRP_SetLineSpace(HGLOBAL job, int32_t spacing);
/* 0 page width, 1 page height, 2 line spacing, 3 current font; -1 else. */
KVEXPORT int32_t KVAPI PRP_GetValue(HGLOBAL job, int32_t selector);
KVEXPORT int32_t KVAPI PRP_GetStringWidth(HGLOBAL job, const char* text);
KVEXPORT int32_t KVAPI PRP_GetStringHeight(HGLOBAL job);
/* Base units of the screen's system font as thousandths of an inch:
 * direction 1 across, 2 down; -1 for another direction. */
KVEXPORT int32_t KVAPI PRP_ConvertKVU(HGLOBAL job, int32_t value, int32_t direction);

/* Text at the cursor and at places. */
KVEXPORT int32_t KVAPI PRP_PrintString(HGLOBAL job, const char* text);
KVEXPORT int32_t KVAPI PRP_PrintText(HGLOBAL job, int32_t x_before, const char* text, int32_t x_after);
KVEXPORT int32_t KVAPI PRP_DrawText(HGLOBAL job, const char* text, int32_t x, int32_t y, int32_t font);
KVEXPORT int32_t KVAPI PRP_SendToPrinter(HGLOBAL job, const char* text, int32_t zero_char);
KVEXPORT int32_t KVAPI PRP_NewPage(HGLOBAL job);
KVEXPORT int32_t KVAPI PRP_PrintX(HGLOBAL job);
KVEXPORT int32_t KVAPI PRP_PrintY(HGLOBAL job);
KVEXPORT int32_t KVAPI PRP_Tab(HGLOBAL job, int32_t position);
KVEXPORT int32_t KVAPI PRP_SetDefaultTab(HGLOBAL job, int32_t width);

/* A picture (a file, or an entry of the session's libraries) drawn at
 * (x, y) with the size given, or at its own size as the screen shows it when
 * the width or the height is 0; its pixels are loaded into the pool and freed
 * again. 0, or -1 when it cannot be loaded or for a bad job. */
KVEXPORT int32_t KVAPI PRP_DrawBitmap(struct KVSTG_POOL* pool, HGLOBAL job, const char* name, int32_t x, int32_t y,
                                      int32_t width, int32_t height);

/* Shapes: a rectangle is {x, y, width, height}, a point {x, y}. */
typedef struct PRP_RECT {
  int32_t x, y, width, height;
} PRP_RECT;
typedef struct PRP_POINT {
  int32_t x, y;
} PRP_POINT;
KVEXPORT int32_t KVAPI PRP_DrawRect(HGLOBAL job, const PRP_RECT* rect, int32_t pen);
KVEXPORT int32_t KVAPI PRP_DrawRoundRect(HGLOBAL job, const PRP_RECT* rect, int32_t corner_width,
                                         int32_t corner_height, int32_t pen);
KVEXPORT int32_t KVAPI PRP_DrawEllipse(HGLOBAL job, const PRP_RECT* rect, int32_t pen);
KVEXPORT int32_t KVAPI PRP_DrawLine(HGLOBAL job, const PRP_POINT* from, const PRP_POINT* to, int32_t pen);
KVEXPORT int32_t KVAPI PRP_DrawPolyline(HGLOBAL job, const PRP_POINT* points, int32_t count, int32_t pen);

#endif
