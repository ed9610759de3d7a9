// What the painters share: the family's rectangle and update test, the
// selected-row test, the family's text drawing and the kinds' borders.
#ifndef KV_PAINTERS_LOCAL_H
#define KV_PAINTERS_LOCAL_H

#include <stdint.h>

#include "core/api/rzdrawing.h"
#include "core/api/rzinstance.h"
#include "core/api/rzobjects.h"
#include "windows.h"

// The object's client rectangle for the evaluation row from its x, y,
// width and height slots: x and y from the sliding functions when the
// object slides, the height measured when it autosizes and autosize is
// asked for.
RECT rz_paint_object_rect(RZ_INSTANCE* in, RZ_PAINT_CONTEXT* c, RZ_OBJECT* o, RZ_STATEMENT* x, RZ_STATEMENT* y,
                          RZ_STATEMENT* width, RZ_STATEMENT* height, bool autosize);

// The area of a graph or OLE object (the pane's client area for one sized
// to the display, without a border; else its object rectangle) into *area
// with its border drawn; false when it does not meet the update region.
bool rz_paint_framed_area(RZ_INSTANCE* in, RZ_PAINT_CONTEXT* c, RZ_OBJECT* o, RECT* area);

// Whether the rectangle grown by the border style meets the update region
// (always without one).
bool rz_paint_meets(RZ_INSTANCE* in, const RZ_PAINT_CONTEXT* c, const RECT& r, int32_t border);

// On screen, in the detail band, a selected evaluation row.
bool rz_paint_selected_row(RZ_INSTANCE* in, const RZ_PAINT_CONTEXT* c);

// The draw flags of the family's alignment and line rule for the
// rectangle in the font the context holds.
UINT rz_paint_text_flags(RZ_INSTANCE* in, const RZ_PAINT_CONTEXT* c, const RECT& r, int32_t alignment);

// The family's text drawing into the rectangle with the flags, over the
// background the context's mode asks for; justified or autosizing text
// through the runtime's line layout. The font's logical font serves
// rotated text.
void rz_paint_draw_text(RZ_INSTANCE* in, RZ_PAINT_CONTEXT* c, const char* text, RECT r, UINT flags, bool layout);

// The text colour of a text-like object: highlight text in a selected row
// on screen, else its colour attribute (or the format's colour when one
// is given).
void rz_paint_text_color(RZ_INSTANCE* in, RZ_PAINT_CONTEXT* c, RZ_STATEMENT* color, bool selected,
                         uint32_t format_color);

// The draw flag that asks for justified text.
constexpr UINT kRzJustify = 0x1000;

#endif
