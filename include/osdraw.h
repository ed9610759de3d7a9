/* Borders and filled middles in the system's colours, and texts shortened
 * with "..." to fit a width.
 *
 * Colour arguments are an RGB value, or with the flag OS_DRAW_SYSCOLOR a
 * system colour index. Side flags name the sides of a rectangle; the right
 * and bottom edges of a rectangle are exclusive. */
#ifndef KV_OSDRAW_H
#define KV_OSDRAW_H

#include "kvapi.h"
#include "windef.h"

/* Sides. */
#define OS_SIDE_LEFT 1
#define OS_SIDE_TOP 2
#define OS_SIDE_RIGHT 4
#define OS_SIDE_BOTTOM 8
#define OS_SIDE_ALL 15

/* How the colour argument is read. */
#define OS_DRAW_BLACK 16    /* the black stock brush or pen */
#define OS_DRAW_WHITE 32    /* the white stock brush or pen */
#define OS_DRAW_SYSCOLOR 64 /* a system colour index */

/* Edge kinds of a three-dimensional border. */
#define OS_EDGE_RAISEDOUTER 1
#define OS_EDGE_SUNKENOUTER 2
#define OS_EDGE_RAISEDINNER 4
#define OS_EDGE_SUNKENINNER 8
/* Further flags of a three-dimensional border, taken from either argument. */
#define OS_EDGE_MIDDLE 0x800
#define OS_EDGE_SOFT 0x1000

/* The system colour of the index. Before Windows 4 the three-dimensional
 * dark shadow (21) answers the window frame's colour (6) and the
 * three-dimensional light (22) the button face's (15). */
KVEXPORT COLORREF KVAPI osGetSysColor(int index);

/* Fills the rectangle, moved inward by inset on the sides the flags name.
 * 0 for a null device context or rectangle, else 1. */
KVEXPORT int KVAPI osDrawMiddle(HDC dc, const RECT* rect, COLORREF colour, UINT flags, int inset);

/* Draws one-pixel lines on the sides the flags name. 0 for a null device
 * context or rectangle, else 1. */
KVEXPORT int KVAPI osDrawEdge2D(HDC dc, const RECT* rect, COLORREF colour, UINT flags);

/* Draws a border of up to two levels (an outer and an inner edge kind) on
 * the sides named, and with OS_EDGE_MIDDLE fills what lies inside it with
 * the button face. 0 for a null device context or rectangle, else 1. */
KVEXPORT int KVAPI osDrawEdge3D(HDC dc, const RECT* rect, UINT edges, UINT sides);

/* Shortens text in place with "..." to the width in pixels in the font
 * selected into dc: a text of two or more backslashes by whole path
 * components at its start and end, any other text by its middle. Double-byte
 * characters are never cut. Answers the text's length afterwards, or -1 for
 * a null device context or text. */
KVEXPORT int KVAPI osFitTextArea(HDC dc, int width, char* text);

/* osFitTextArea on the window's client width in the window's font. */
KVEXPORT int KVAPI osFitTextCtrl(HWND window, char* text);

#endif
