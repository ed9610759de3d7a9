/* Operating-system routines of the window layer: conversion between the
 * system's display units and thousandths of an inch or of a centimetre,
 * opening a web address in the default browser, the mouse wheel and the
 * horizontal extent of a list box.
 *
 * Display units: one horizontal unit is lpx/384 pixels, one vertical unit
 * 3 * lpy/1024 pixels, lpx and lpy the screen's pixels per inch. */
#ifndef KV_SHWINOS_H
#define KV_SHWINOS_H

#include "kvapi.h"
#include "kvstg.h"
#include "windef.h"
#include "winuser.h"

/* Unit codes of the conversion. */
#define SH_UNIT_CM1000 0   /* thousandths of a centimetre */
#define SH_UNIT_INCH1000 1 /* thousandths of an inch */
#define SH_UNIT_DISPLAY 8  /* display units */

/* Converts the text in (a whole number of display units for unit 8, else a
 * decimal number of centimetres or inches in the decimal separator of the
 * "intl" profile section) along the axis (1 horizontal, 0 vertical) of
 * window's screen and writes the result as text into out (size bytes, at
 * least 5). From display units the result is in the user's measurement
 * system (iMeasure of "intl": 0 metric, 1 inches) with three decimals and
 * the answer is that system's unit code; to display units the answer is 8.
 * A null text or buffer, a size below 5 or a negative unit answer 999 and
 * leave out untouched; another unknown unit, or a result that does not fit
 * in size bytes, answers 999 with out emptied. */
KVEXPORT int KVAPI shKVUnitConvert(const char* in, char* out, int size, int unit, int axis, HWND window);

/* Opens the web address in the browser: the program of the ".htm" file
 * type's open command in the registry, else the URL-moniker library's
 * navigation. The address is handed over as one argument, never through a
 * shell; an address holding a CR or LF answers -1. 0 when a browser was
 * started, -1 otherwise. */
KVEXPORT int KVAPI shRunDefltBrowser(const char* address);

/* Old wheel drivers send the registered message "MSWHEEL_ROLLMSG" instead of
 * WM_MOUSEWHEEL. A message being dispatched that is that message goes on as
 * WM_MOUSEWHEEL (the delta in the high word, the key state in the low word)
 * to the focus window and then to each parent until one answers non-zero;
 * 1 then, 0 for any other message. */
KVEXPORT int KVAPI shMouseWheelMessageFilter(const MSG* msg);
/* Lines a wheel notch scrolls: the system's setting when it has a wheel
 * mouse, else the old driver's answer; -1 when unknown. */
KVEXPORT int KVAPI shMouseWheelScrollLines(void);
/* 1 when the system has a wheel mouse, else the old driver's answer, or 0. */
KVEXPORT int KVAPI shMouseWheelPresent(void);

/* Sets the list box's horizontal extent to its widest item text in its font
 * plus the font's average character width. The pool is not used. */
KVEXPORT void KVAPI shSetListHorzExt(KVSTG_POOL* pool, HWND list);

#endif
