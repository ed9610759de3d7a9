/* Print preview: the sheet's geometry on screen (rzPageSetup), the zoom
 * that fits the sheet into the window, the bands' clip regions on the
 * page, the paper with its margin frame and rulers, and dragging a margin
 * with the mouse; the preview's own control attributes; and the print
 * dialog that asks for the settings of a print with prompt. */
#ifndef KV_RZPREVIEW_H
#define KV_RZPREVIEW_H

#include <stdint.h>

#include "core/api/rzdrawing.h"
#include "core/api/rzinstance.h"
#include "kvapi.h"
#include "windows.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Recomputes the preview's sheet: page width and height in preview pixels
 * (rulers included), the printable page height in printer pixels that
 * pages the layout, and the four margins in preview pixels measured from
 * the sheet's edge. Does nothing outside print preview. */
void rzPageSetup(RZ_INSTANCE* instance);

/* With the zoom-to-fit flag set: the preview zoom that shows the whole
 * sheet in the client area (0 when it fits at 100 %). */
void rzPreviewZoomFit(RZ_INSTANCE* instance);

/* The thickness of the preview's rulers across (x nonzero) or down, in
 * screen pixels: 3/16 inch while rulers are shown, else 0. */
int32_t rzRulerThickness(const RZ_INSTANCE* instance, int x);

/* The length of ruler tick i on a ruler of thickness t, in sixteenths of
 * an inch or, with metric set, in millimetres. */
int32_t rzRulerTickLength(int32_t thickness, int32_t index, int metric);

/* The five-sided margin mark at position p of a ruler whose inner edge is
 * at edge: horizontal rulers (across nonzero) point the mark down when
 * inward is positive, up when negative; vertical rulers right or left. */
void rzRulerMarginMark(HDC dc, int across, int32_t position, int32_t edge, int32_t inward, int32_t half_width);

/* Paints the sheet, its margin frame and the rulers (the paint record's
 * device context and pane). */
void rzPreviewPaperPaint(RZ_INSTANCE* instance, RZ_PAINT_CONTEXT* paint);

/* Paints the view by the callback: once, or in print preview with
 * newspaper columns once per column, each showing the next page one
 * column width further right. */
void rzPreviewColumnsPaint(RZ_INSTANCE* instance, void (*paint)(void* context), void* context);

/* Margin dragging in preview; the drag kind is the mouse mode (11 left,
 * 12 right, 13 top, 14 bottom). The end sets the margin through Modify
 * and raises printmarginchange. */
void rzMarginDragStart(RZ_INSTANCE* instance, int32_t x, int32_t y);
void rzMarginDragTrack(RZ_INSTANCE* instance, int32_t x, int32_t y);
void rzMarginDragEnd(RZ_INSTANCE* instance, int32_t x, int32_t y);

/* The preview's control attributes as Modify sets them: preview on or
 * off ("print.preview"), the rulers ("print.preview.rulers") and the
 * zoom ("print.preview.zoom", percent, 0 for 100, negative to fit the
 * sheet into the window). Each sets the page up again while previewing;
 * the caller lays the view out afterwards. */
void rzPreviewSet(RZ_INSTANCE* instance, int on);
void rzPreviewRulersSet(RZ_INSTANCE* instance, int on);
void rzPreviewZoomSet(RZ_INSTANCE* instance, int32_t zoom);

/* The printer dialog's print settings: the print dialog runs and answers
 * 1 to print, 0 when cancelled; the file name prompt answers 1 with the
 * chosen name (256 characters), 0 when cancelled. */
int rzPrintDialogRun(RZ_INSTANCE* instance, HWND window);
int rzPrintFileNamePrompt(RZ_INSTANCE* instance, HWND owner, char* name);
KVEXPORT UINT_PTR KVAPI RZ_Print_Filename_Proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

/* Private message 1355: the window of the child of parent row 0 of the
 * report object named, made without retrieval when missing; 0 when there
 * is none or the child itself holds report objects. */
HWND rzGetChildControl(RZ_INSTANCE* instance, const char* name);

#ifdef __cplusplus
}
#endif

#endif
