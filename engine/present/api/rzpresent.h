/* The presentation's services that the engine core calls: the rows
 * shown, the scroll bars' windows, the band clip regions of print preview,
 * the grid's horizontal placement, nested reports and the notifier, with
 * the headers of text acceptance, the in-place edit, the layout and
 * scrolling. Nested reports are served by the nested module
 * (rznested.h). */
#ifndef KV_RZPRESENT_H
#define KV_RZPRESENT_H

#include <stdint.h>

#include "core/api/rzdrawing.h"
#include "core/api/rzinstance.h"
#include "core/api/rzstatement.h"
#include "present/api/rzaccept.h"
#include "present/api/rzedit.h"
#include "present/api/rzlayout.h"
#include "present/api/rzscroll.h"
#include "windows.h"

#ifdef __cplusplus
extern "C" {
#endif


/* The MM_TEXT mapping mode on the device. */
void rzSetMapModeText(RZ_INSTANCE* instance, HDC dc);

/* Recomputes the first and last rows shown from the scroll position. */
void rzVisibleRowsCompute(RZ_INSTANCE* instance);

/* Scroll bars: re-created after a style change. */
void rzScrollBarsCreate(RZ_INSTANCE* instance);

/* Rebuilds the clipping region of an area on the preview's page. */
#define RZ_AREA_HEADER 1
#define RZ_AREA_FOOTER 2
#define RZ_AREA_DETAIL 3
#define RZ_AREA_FOREGROUND 4
#define RZ_AREA_BACKGROUND 5
void rzClipRegionCreate(RZ_INSTANCE* instance, int area, RZ_BAND* band);
/* Places the child of a report object for the evaluation row at x or
 * its own x, whichever is further right, across the top control's pages
 * (a grid or crosstab child lays its columns out there); the child's x in
 * pixels, or 0 when the row has no child. */
int32_t rzGridObjectPlace(RZ_INSTANCE* instance, RZ_OBJECT* report, int32_t x);

/* Nested reports: the child instance of a row's report (switching the
 * engine's context to it) and back; the child's record; its layout.
 * Null, null and -1 when the row has no child and none can be made. */
/* The start of a row's child record: the child instance, its state word
 * (RZ_NESTED_ROW_LAYOUT: the child is to be laid out) and its vertical
 * offset in pixels. */
typedef struct RZ_NESTED_ROW {
  RZ_INSTANCE* child;
  uint16_t state;
  uint16_t pad;
  int32_t offset_y;
} RZ_NESTED_ROW;
#define RZ_NESTED_ROW_LAYOUT 0x8000u
RZ_INSTANCE* rzNestedSwitchTo(RZ_INSTANCE* instance, int32_t slot, int32_t row, RZ_BAND* band, RZ_OBJECT* report);
RZ_NESTED_ROW* rzNestedChildGet(RZ_INSTANCE* instance, int32_t slot, int32_t row, RZ_BAND* band, RZ_OBJECT* report);
void rzNestedLeave(RZ_INSTANCE* child, int32_t row);
int32_t rzNestedLayoutHeight(RZ_INSTANCE* instance, RZ_INSTANCE* child, RZ_OBJECT* report, int32_t row, HDC dc);

/* Raises a notification to the host: WM_COMMAND with the code in the high
 * word of the first parameter and the control's identifier in the low word,
 * to the control's parent, or for a popup control (WS_POPUP) to the window
 * of its "rzprop" property with identifier 10; to the notification callback
 * (message 1363) instead with the no-display style, during a buffer switch
 * or without a target window. The caller fills the notification arguments
 * first and tests the code's gate before (rzNotifyWanted, rznotify.h). The
 * answer is what the host stored with rzSetRC, never the message result; 0
 * without a target. Afterwards the host answer and the first six argument
 * words are 0, and a pending argument object is released. When the host
 * destroyed the control meanwhile the instance is not touched again: under
 * an armed recovery point the operation is abandoned (RZ_RECOVERY_EXIT),
 * otherwise the answer is -1. */
int32_t rzNotifyHost(RZ_INSTANCE* instance, int16_t code);


/* The whole child record of one nested report in one parent row: its
 * start (the child, the state word, the vertical offset), then the report
 * and the parent row it belongs to, and the buffers, pages and position of
 * the child for that row while the child is switched to another row.
 * Every parent row's record of a report names the report's one child
 * instance. */
typedef struct RZ_NESTED_CHILD_RECORD {
  RZ_NESTED_ROW head;
  RZ_OBJECT* report;
  int32_t parent_row;
  int32_t primary_count;
  int32_t primary_capacity;
  void* primary_rows;
  void* pages;
  int32_t page_last;
  void* group_breaks;
  uint32_t filter_buffer[5];
  int32_t delete_count;
  int32_t delete_capacity;
  void* delete_rows;
  int32_t extra_height;
  int32_t x;
  int32_t y_display;
  int32_t y_device;
  int32_t last_page;
  int32_t running_total;
  void* retrieve_args;
  uint16_t band_kind;
  uint16_t pad;
  int32_t height; /* the child's laid-out height in this row, pixels */
} RZ_NESTED_CHILD_RECORD;
/* A state word bit beside RZ_NESTED_ROW_LAYOUT: a placeholder, made again
 * without retrieving. */
#define RZ_NESTED_ROW_PLACEHOLDER 0x0800u
/* A state word bit: the child was laid out in its parent's output pages
 * (its page records hold the parent's page indexes). */
#define RZ_NESTED_ROW_IN_PAGES 0x0100u

/* A row's slot of one band kind: the records by the report's number - 1. */
typedef struct RZ_NESTED_SLOT_ARRAY {
  uint32_t count;
  RZ_NESTED_CHILD_RECORD* records[];
} RZ_NESTED_SLOT_ARRAY;

/* The row's slot array for the band (through slot, possibly null): 1 when
 * the band has a slot, 0 when not or when the row has no slot block and
 * create is 0 (with create 1 the block is made). Stores a row's slot
 * array: the band kind code, 1 when the band has no slot. */
int rzRowBandSlotGet(RZ_INSTANCE* instance, RZ_BAND* band, int32_t row, RZ_NESTED_SLOT_ARRAY** slot, int create);
uint16_t rzRowBandSlotSet(RZ_INSTANCE* instance, RZ_BAND* band, int32_t row, RZ_NESTED_SLOT_ARRAY* slot);

#ifdef __cplusplus
}
#endif

/* Leaving an engine operation through the recovery point that the window
 * procedure or an export armed: thrown with RZ_RECOVERY_WINDOW_GONE when the
 * control window was destroyed meanwhile, so that nothing touches the freed
 * instance on the way out. */
#define RZ_RECOVERY_WINDOW_GONE 0x600
#ifdef __cplusplus
struct RZ_RECOVERY_EXIT {
  int32_t code;
};
#endif

#endif
