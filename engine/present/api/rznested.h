/* Nested reports: the report objects of a control each show another
 * definition inside a band of their parent, one child control per report
 * object whose row buffers are switched in for each parent row. The
 * per-row records (RZ_NESTED_CHILD_RECORD in their slot arrays,
 * rzpresent.h) hang off each row's level record through RZ_NESTED_SLOTS;
 * the instance's nested context is its RZ_NESTED_CHILD (rzinstance.h).
 * Creating, binding, entering and leaving a child, measuring it for the
 * parent's layout, painting it into its report object, handing preview,
 * zoom and print state on, and releasing it all live here. */
#ifndef KV_RZNESTED_H
#define KV_RZNESTED_H

#include <stdint.h>

#include "core/api/rzdrawing.h"
#include "core/api/rzinstance.h"
#include "present/api/rzpresent.h"
#include "rows/api/rzrow.h"
#include "windows.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A row's records by band kind: each word null or a counted array of
 * records addressed by the report object's number within its band kind. */
#define RZ_NESTED_SLOT_COUNT 9
typedef struct RZ_NESTED_SLOTS {
  RZ_NESTED_SLOT_ARRAY* slot[RZ_NESTED_SLOT_COUNT];
} RZ_NESTED_SLOTS;

/* Band kind codes of a report object's band. */
#define RZ_NBK_DETAIL 1
#define RZ_NBK_HEADER 2
#define RZ_NBK_FOOTER 3
#define RZ_NBK_SUMMARY 4
#define RZ_NBK_GROUP_HEADER 5
#define RZ_NBK_GROUP_TRAILER 6
#define RZ_NBK_BACKGROUND 7
#define RZ_NBK_FOREGROUND 8

/* The record's flag word (its head's state) beside RZ_NESTED_ROW_LAYOUT
 * and RZ_NESTED_ROW_PLACEHOLDER: the definition cannot be nested, it did
 * not load, it came with rows of its own, its criteria could not be
 * applied. */
#define RZ_NESTED_ROW_UNUSABLE 0x0200u
#define RZ_NESTED_ROW_LOAD_FAILED 0x0400u
#define RZ_NESTED_ROW_OWN_DATA 0x1000u
#define RZ_NESTED_ROW_NO_CRITERIA 0x4000u

/* The nested context's flags (RZ_NESTED_CHILD.flags): creation disabled
 * after a recursion (top control), the child retrieves on its own (only
 * its primary buffer and pages are switched), retrieval cancelled (no
 * further children for layout), the child starts at or after the page's
 * left edge, children are being laid out, the control is printing. */
#define RZ_NCX_NO_CREATE 0x0200u
#define RZ_NCX_OWN_RETRIEVE 0x0400u
#define RZ_NCX_CANCELLED 0x1000u
#define RZ_NCX_AT_LEFT 0x2000u
#define RZ_NCX_LAYING_OUT 0x4000u
#define RZ_NCX_PRINTING 0x8000u
/* A printed or previewed parent's layout measures the children of its
 * detail band in its own pages: the running position holds the row's
 * place (the 0-based page and the offset within it) while the row is
 * measured. */
#define RZ_NCX_PAGED 0x0100u

/* The child control of one report object of a parent, with what is known
 * about its definition (RZ_NESTED_ROW_* failure flags), in the parent's
 * list; the child belongs to the parent, which ends it. */
typedef struct RZ_NESTED_REPORT {
  struct RZ_NESTED_REPORT* next;
  RZ_OBJECT* report;
  RZ_INSTANCE* child;
  uint16_t flags;
  uint16_t pad;
} RZ_NESTED_REPORT;

/* The top control's entry for one definition name: its first record, the
 * name (the key), the depth it was first made at and that child's y. */
typedef struct RZ_NESTED_NAME_ENTRY {
  RZ_NESTED_CHILD_RECORD* first;
  char* name;
  uint16_t depth;
  uint16_t pad;
  int32_t y_device;
  RZ_INSTANCE* child;
} RZ_NESTED_NAME_ENTRY;

/* The instance's nested context, made zero-filled from its pool on first
 * use; null when no memory is left. */
RZ_NESTED_CHILD* rzNestedContext(RZ_INSTANCE* instance);

/* An engine call on a child's own window: binds it to parent row 0 of its
 * report object. 0, or -5 when no record can be reached. */
int16_t rzNestedEnter(RZ_INSTANCE* child);
/* Leaves the child and each nested ancestor once when it is entered. */
void rzNestedLeaveOutward(RZ_INSTANCE* child);

/* Creates (or finds) the child of the report object for the parent row:
 * 1 when it exists or was made, 0 otherwise (a message shown once for an
 * unusable definition). With retrieve 0 the child is bound without data. */
int rzNestedCreate(RZ_INSTANCE* parent, RZ_OBJECT* report, int32_t row, int retrieve, HDC dc);

/* The child's buffers (changed while entered) back into the record of
 * parent row 0, or of the given parent row, then the top control laid out,
 * scrolled to the top and repainted. */
void rzNestedStoreBack(RZ_INSTANCE* child);
void rzNestedStoreBackRow(RZ_INSTANCE* child, int32_t row);
/* The child's pages in the record of its current parent row forgotten
 * (its rows were reset). */
void rzNestedChildClear(RZ_INSTANCE* child);

/* How many controls from the instance upward are nested children, plus
 * start. */
int32_t rzNestedDepth(RZ_INSTANCE* instance, int32_t start);
/* The report indexes ("3_1") or the 1-based parent rows ("8") of the
 * nesting chain from the innermost control outward, prefixed by name
 * when it is given; a pool text of the owner, or name itself for an
 * instance that is no child. */
char* rzNestedPathName(RZ_INSTANCE* instance, char* name, RZ_INSTANCE* owner);
char* rzNestedPathNameL(RZ_INSTANCE* instance, char* name, RZ_INSTANCE* owner);
/* Removes every underscore of the name in place. */
void rzNameStripUnderscores(char* name);

/* State handed to every child of the control's report objects (object
 * callbacks over kind 11 for rzForEachObject; each answers 0): preview on
 * or off, the preview zoom, the zoom, the print state. */
int rzNestedSetPreview(RZ_INSTANCE* parent, RZ_OBJECT* report, void* on);
int rzNestedSetPreviewZoom(RZ_INSTANCE* parent, RZ_OBJECT* report, void* zoom);
int rzNestedSetZoom(RZ_INSTANCE* parent, RZ_OBJECT* report, void* zoom);
int rzNestedSetPrintMode(RZ_INSTANCE* parent, RZ_OBJECT* report, void* argument);
/* What the print job calls when it starts (on 1) and ends (on 0): the
 * control's context follows the print state and every child takes the
 * top control's print metrics or returns to the screen's. */
void rzNestedPrintMode(RZ_INSTANCE* instance, int on);
/* What preview calls when it is switched: every child follows. */
void rzNestedPreviewMode(RZ_INSTANCE* instance, int on);

/* The height (pixels) of the child of a parent row, measured by laying it
 * out; -1 when it cannot be made. A null child is made first. */
int32_t rzNestedLayoutHeight(RZ_INSTANCE* parent, RZ_INSTANCE* child, RZ_OBJECT* report, int32_t row, HDC dc);
/* The layout's step over the parent's rows: the report object's child
 * that belongs at the step laid out (object callback; the step record is
 * RZ_NESTED_STEP). */
typedef struct RZ_NESTED_STEP {
  int32_t row;
  uint16_t page_end;
  uint16_t pad;
} RZ_NESTED_STEP;
int rzNestedLayoutBreak(RZ_INSTANCE* parent, RZ_OBJECT* report, void* step);
/* 1 when a child made earlier at the child's depth lies above it. */
int rzNestedFollowsFirst(RZ_INSTANCE* child);
/* The height a child may use inside the parent band of its report object
 * (pixels, in preview too). */
int32_t rzNestedAvailHeight(RZ_INSTANCE* child, int preview);
/* The start values of a child's layout: its page height, whether it
 * paginates (newspaper columns) and its column count. 0 for an instance
 * that is no child. A child laid out in its parent's output pages also
 * gets where its rows start within the parent's page (offset, device
 * pixels) and that page's 0-based index (-1 for any other child). */
typedef struct RZ_NESTED_LAYOUT_START {
  int32_t page_height;
  int32_t columns;
  int32_t offset;
  int32_t page_index;
} RZ_NESTED_LAYOUT_START;
int rzNestedLayoutStart(RZ_INSTANCE* child, RZ_NESTED_LAYOUT_START* start);

/* Paints the child of the parent row into the rectangle (client pixels of
 * the parent's device): 1 when it was painted. */
int rzNestedPaint(RZ_INSTANCE* parent, RZ_OBJECT* report, int32_t row, const RECT* rect, RZ_PAINT_CONTEXT* context);

/* Where the child of a parent row sits in the parent: its x, its y (display
 * pixels in preview, else the output's device pixels) and its row count;
 * 0 when the row has no child. */
typedef struct RZ_NESTED_PLACE {
  int32_t x;
  int32_t y;
  int32_t rows;
} RZ_NESTED_PLACE;
int rzNestedChildPlace(RZ_INSTANCE* parent, RZ_OBJECT* report, int32_t row, RZ_NESTED_PLACE* place);

/* The parent's content width (units) grown to hold the children of its
 * detail band's report objects; 1 when it grew. */
int rzNestedWidthGrow(RZ_INSTANCE* parent);

/* The nested records of one of the parent's row level records released:
 * the children's buffers for that row freed, the records and slot arrays
 * too. */
void rzNestedDataRelease(RZ_INSTANCE* parent, RZ_ROW_LEVEL* level);
/* Every row's nested records of the control released (its primary and
 * filter buffers), before its rows move. */
void rzNestedRowsRelease(RZ_INSTANCE* parent);
/* The parent's children ended (their windows destroyed) and its context's
 * own blocks freed; called when the parent is torn down. */
void rzNestedTeardown(RZ_INSTANCE* parent);

#ifdef __cplusplus
}

/* One engine entry's time in a nested child's context. A nested child is
 * entered (bound to parent row 0 of its report object) when the scope
 * starts and left on every way out while its instance lives; ok() is false
 * when it could not be entered, and the entry then answers its refusal
 * without touching the child. Any other instance passes through. */
class RzNestedScope {
 public:
  explicit RzNestedScope(RZ_INSTANCE* in) : in_(in && (in->state2 & RZ_SF2_NESTED) ? in : nullptr) {
    if (in_ && rzNestedEnter(in_) != 0) {
      in_ = nullptr;
      ok_ = false;
    }
  }
  ~RzNestedScope() {
    if (in_ && rzInstanceIsLive(in_)) rzNestedLeave(in_, 0);
  }
  bool ok() const { return ok_; }
  /* What the entry changed in the child's buffers goes back into the
   * parent row now (before the scope leaves the child). */
  void storeBack() {
    if (in_ && rzInstanceIsLive(in_)) rzNestedStoreBack(in_);
  }
  RzNestedScope(const RzNestedScope&) = delete;
  RzNestedScope& operator=(const RzNestedScope&) = delete;

 private:
  RZ_INSTANCE* in_;
  bool ok_ = true;
};
#endif

#endif
