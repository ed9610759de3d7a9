/* Painting a control: the frame that draws every area of a control into
 * a device context its caller prepared (the window's off-screen bitmap, a
 * printer page), the band, row and summary painting it is made of, the
 * current-row indicator, the message pump of long drawing, the text
 * colour and background of the painters, the declaration of stale drawing
 * caches, and one painter for each object kind with the border and text
 * helpers they share. The paint context is the drawing record
 * (RZ_PAINT_CONTEXT, core/api/rzdrawing.h); the font, brush and pen
 * selection and the drawing-object caches are there too. */
#ifndef KV_RZPAINT_H
#define KV_RZPAINT_H

#include <stdint.h>

#include "core/api/rzdrawing.h"
#include "core/api/rzinstance.h"
#include "core/api/rzobjects.h"
#include "shformat.h"
#include "windows.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The whole control: background, headers, rows, footer, grid lines,
 * foreground, each area under its band's clipping region. */
void rzPaintControl(RZ_INSTANCE* instance, RZ_PAINT_CONTEXT* context);
/* The detail area: the rows shown with their group headers and trailers,
 * page separators, the current-row indicator and the summary. */
void rzPaintRows(RZ_INSTANCE* instance, RZ_PAINT_CONTEXT* context);
/* A band that holds no rows, for the evaluation row the caller set:
 * nothing when it misses the update region, else its colour and objects. */
void rzPaintBand(RZ_INSTANCE* instance, RZ_PAINT_CONTEXT* context, RZ_BAND* band);
/* The objects of a band instance from the first one, for the row. */
void rzPaintBandObjects(RZ_INSTANCE* instance, RZ_PAINT_CONTEXT* context, int32_t row, RZ_OBJECT* first);
/* Fills the current clip region with the band's colour, or with the
 * highlight colour when selected is set; on screen only. */
void rzPaintBandColor(RZ_INSTANCE* instance, RZ_PAINT_CONTEXT* context, RZ_BAND* band, int selected);
/* Fills the summary band's area below the last row; on screen only. */
void rzPaintSummaryColor(RZ_INSTANCE* instance, RZ_PAINT_CONTEXT* context);
/* The current-row indicator: its picture, or a focus rectangle. */
void rzPaintRowIndicator(RZ_INSTANCE* instance, RZ_PAINT_CONTEXT* context);
/* Lets waiting messages run during long drawing; 1 to stop (printing
 * cancelled, or a WM_QUIT seen). A control destroyed meanwhile abandons
 * the running operation through its recovery point. */
int rzPumpMessages(RZ_INSTANCE* instance);
/* Background mode and colour for text from the object's background
 * record, and the text colour (a stored colour); each set on the device
 * only when it changes. */
void rzTextBackSet(RZ_INSTANCE* instance, RZ_BACKGROUND* background, RZ_PAINT_CONTEXT* context);
void rzTextColorSet(RZ_INSTANCE* instance, uint32_t color, RZ_PAINT_CONTEXT* context);
/* Declares the objects' cached pixel values, fonts and pictures stale. */
void rzBandsFreeGdi(RZ_INSTANCE* instance);
/* Discards the graphs built for every graph object of the instance, so that
 * they are built again from the changed rows; an instance without graph
 * objects has nothing to discard. */
void rzDiscardAllGraphs(RZ_INSTANCE* instance);

/* The painters, one per object kind, for the instance's evaluation row. */
void rzPaintBitmap(RZ_INSTANCE* instance, RZ_PAINT_CONTEXT* context, RZ_OBJECT* object);
void rzPaintColumn(RZ_INSTANCE* instance, RZ_PAINT_CONTEXT* context, RZ_OBJECT* object);
void rzPaintCompute(RZ_INSTANCE* instance, RZ_PAINT_CONTEXT* context, RZ_OBJECT* object);
void rzPaintEllipse(RZ_INSTANCE* instance, RZ_PAINT_CONTEXT* context, RZ_OBJECT* object);
void rzPaintLine(RZ_INSTANCE* instance, RZ_PAINT_CONTEXT* context, RZ_OBJECT* object);
void rzPaintRectangle(RZ_INSTANCE* instance, RZ_PAINT_CONTEXT* context, RZ_OBJECT* object);
void rzPaintRoundRect(RZ_INSTANCE* instance, RZ_PAINT_CONTEXT* context, RZ_OBJECT* object);
void rzPaintText(RZ_INSTANCE* instance, RZ_PAINT_CONTEXT* context, RZ_OBJECT* object);
void rzPaintTableBlob(RZ_INSTANCE* instance, RZ_PAINT_CONTEXT* context, RZ_OBJECT* object);
void rzPaintGraph(RZ_INSTANCE* instance, RZ_PAINT_CONTEXT* context, RZ_OBJECT* object);
void rzPaintCrosstab(RZ_INSTANCE* instance, RZ_PAINT_CONTEXT* context, RZ_OBJECT* object);
void rzPaintReport(RZ_INSTANCE* instance, RZ_PAINT_CONTEXT* context, RZ_OBJECT* object);
void rzPaintOle(RZ_INSTANCE* instance, RZ_PAINT_CONTEXT* context, RZ_OBJECT* object);
void rzPaintButton(RZ_INSTANCE* instance, RZ_PAINT_CONTEXT* context, RZ_OBJECT* object);
void rzPaintGroupBox(RZ_INSTANCE* instance, RZ_PAINT_CONTEXT* context, RZ_OBJECT* object);

/* A border of the style (1 to 8) outside the rectangle, leaving out the
 * gap rectangle (null: none). */
void rzDrawBorder(RZ_INSTANCE* instance, RZ_PAINT_CONTEXT* context, RZ_OBJECT* object, const RECT* rect,
                  int32_t style, const RECT* gap);
/* Text through the runtime's rotating text layout, with a copy of the
 * font's logical font and the alignment the draw flags ask for. */
void rzDrawTextFont(RZ_INSTANCE* instance, RZ_PAINT_CONTEXT* context, const char* text, RECT* rect,
                    const LOGFONTA* font, UINT flags);
/* The group box's parts: the rectangle (in), the caption, the gap left
 * open in the frame, and the outer and inner frames. */
void rzGroupBoxLayout(RZ_INSTANCE* instance, RZ_PAINT_CONTEXT* context, RZ_OBJECT* object, RECT* rect,
                      RECT* caption, RECT* gap, RECT* outer, RECT* inner);

/* An item (row 0-based, table column) in a display format (null: none)
 * into out, at most size - 1 characters, a null item as the format's null
 * text: the formatter's answer (for a numeric format the colour of the
 * section chosen). *formatted is 0 for a type that is not formatted
 * (blobs, OLE cells), out then empty. Items kept on disk are loaded and
 * released again. */
long rzItemFormat(RZ_INSTANCE* instance, const SH_FORMAT* format, int32_t row, int16_t column, char* out,
                  int size, int* formatted);

/* A copy of the top left width x height pixels of the window as a bitmap
 * of its screen (the caller deletes it), or null without a device context
 * or for an empty size. */
HBITMAP rzWindowCopy(HWND window, int32_t width, int32_t height);

#ifdef __cplusplus
}
#endif

#endif
