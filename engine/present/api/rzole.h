/* OLE objects and OLE cells inside the control: the control's OLE state
 * that the runtime reads and partly writes, the item of an OLE object, the
 * cell of a blob or OLE column, and the two site objects through which the
 * runtime's OLE controls call back into the control. */
#ifndef KV_RZOLE_H
#define KV_RZOLE_H

#include <stdint.h>

#include "core/api/rzinstance.h"
#include "rows/api/rzrow.h"
#include "kvapi.h"
#include "kvroi.h"
#include "kvrzentries.h"
#include "kvrzoleinfo.h"
#include "windows.h"

#ifdef __cplusplus
extern "C" {
#endif

struct RZ_OLE_OBJ;
struct IDataObject;

/* The control's OLE state (RZ_OLE_INFO, kvrzoleinfo.h) is made by
 * rzole::info_of and kept in the instance (ole_info). */

/* The one item of an OLE object: its control and its rectangle in the
 * control window's client coordinates, refreshed on every paint (all zero
 * before the first). */
typedef struct RZ_OLE_ITEM {
  uint32_t zero;
  void* control;
  RECT rect;
} RZ_OLE_ITEM;

/* The cell of a blob or OLE column in one row (zeroed in the instance's
 * pool; the row's item points at it). */
typedef struct RZ_OLE_CELL {
  RZ_INSTANCE* instance;
  void* control;        /* null until made */
  int32_t row;          /* 0-based in its buffer */
  char* temp_file;      /* null once deleted */
  uint16_t column;
  uint16_t buffer;      /* 0 primary, 1 delete, 2 filter */
  HWND window;          /* the control window */
  RECT rect;            /* the cell's last painted rectangle */
  uint16_t flags;       /* RZ_OLECELL_* */
} RZ_OLE_CELL;

#define RZ_OLECELL_KEEP 0x08u      /* contents kept loaded in the control */
#define RZ_OLECELL_PAINTING 0x10u  /* being painted or loaded */
#define RZ_OLECELL_IN_FILE 0x20u   /* the contents are in the temporary file */
#define RZ_OLECELL_CHANGED 0x80u   /* to be written by the update */

/* The creation record of an OLE control (kvroi.h). */
typedef KVROI_CONTROLCREATE RZ_OLE_CREATE;

/* A site object (both classes): its table of the 60 operations, the
 * reference count (changed only by interlocked operations, 0 at first), the
 * target (the OLE cell, or the OLE object) and the instance whose window
 * shows the target. Allocated by the creator with the general-purpose
 * allocator; it frees itself when its last reference goes. */
typedef struct RZ_OLE_SITE {
  const KvOleSiteCallbacksVtbl* vtbl;
  volatile int32_t refs;
  void* target;
  RZ_INSTANCE* instance;
} RZ_OLE_SITE;

/* Builds the site of an OLE cell / an OLE object in the memory given,
 * hands it to the control (KVROI_ControlSetIROIClientSite) and answers it. */
RZ_OLE_SITE* rzOleCellSiteCreate(void* memory, RZ_OLE_CELL* cell, void* control);
RZ_OLE_SITE* rzOleObjectSiteCreate(void* memory, struct RZ_OLE_OBJ* object, void* control);

/* The in-place frame window of the control window: its first ancestor that
 * is no child window (the window itself when it is none). */
HWND rzOleFrameWindow(RZ_INSTANCE* instance, HWND window);

/* OLE objects. The exports rzOleGetControlInfo, rzOleDeactivate,
 * rzOleIPactivate and rzOleIPResize are declared with the engine's entries
 * (kvrzentries.h). rzOleReset (window, release) is rzOleResetInstance for
 * the window's instance; the engine's own code calls the latter.
 *
 * rzOleObjectRelease: with release 0 marks the object changed (its next
 * paint rebuilds its data); otherwise destroys its control and frees its
 * item. Always 0. rzOleResetInstance: that for every OLE object when the
 * control has OLE controls; with release the has-OLE-controls flag is
 * cleared after. */
int32_t rzOleObjectRelease(RZ_INSTANCE* instance, struct RZ_OLE_OBJ* object, int32_t release);
void rzOleResetInstance(RZ_INSTANCE* instance, int32_t release);
KVEXPORT void KVAPI rzOleReset(HWND window, int32_t release);
/* Makes the object's OLE control (with its site and settings) for the
 * session that owns it (null for none); null when no control could be
 * made. */
void* rzOleControlCreate(RZ_INSTANCE* instance, struct RZ_OLE_OBJ* object, struct obThis* session);
/* The crosstab's store switch keeps its source rows in a memory storage of
 * its own (persist/crosstab), so the OLE state names no temporary docfile
 * for it. */
/* The OLE control to paint for the object in the rectangle (client
 * coordinates), fed with its range's data first when it has a target;
 * null when there is none to paint. */
void* rzOlePrepare(RZ_INSTANCE* instance, RZ_OBJECT* object, int32_t row, const RECT* rect);
/* Opens the object in its rectangle in the current row (double click). */
void rzOleActivate(RZ_INSTANCE* instance, struct RZ_OLE_OBJ* object);
/* 1 when the point (client coordinates) lies outside the in-place window
 * of the active object, which is then to be deactivated. */
int32_t rzOleClickOutside(RZ_INSTANCE* instance, int32_t x, int32_t y);
/* Sends the target values of rows[0..count) to the object's server through
 * its data object, in the form the server takes: 0, or -8 when a step
 * failed. */
int32_t rzOleSendData(RZ_INSTANCE* instance, void* control, struct RZ_OLE_OBJ* object, RZ_ROW** rows,
                      int32_t count, struct IDataObject* data);
/* A chart server's data-receiving interface: a server whose data object
 * answers it is sent the text table; WantsHeadings (its fourth operation)
 * answers nonzero for a first line of the target expressions' texts.
 * {6F1C2A41-7E3B-4D52-9A61-3C0D5E8B7A19}. */
typedef struct IRzChartData IRzChartData;
typedef struct IRzChartDataVtbl {
  KV_UNKNOWN_SLOTS(IRzChartData);
  BOOL(STDMETHODCALLTYPE* WantsHeadings)(IRzChartData* self);
} IRzChartDataVtbl;
struct IRzChartData {
  const IRzChartDataVtbl* lpVtbl;
};
static const IID IID_IRzChartData = {0x6F1C2A41, 0x7E3B, 0x4D52, {0x9A, 0x61, 0x3C, 0x0D, 0x5E, 0x8B, 0x7A, 0x19}};
/* The class of the spreadsheet whose cells are filled by automation. */
static const CLSID CLSID_RzSheetFilledByCells = {0x00020820, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

/* The group-by comparison of two rows (context: the object and the
 * instance): -1, 0 or 1. */
KVEXPORT int KVAPI rzOleSortCmp(void* context, void* a, void* b);
/* The notification callback of an OLE object's controls (context: the
 * object). */
KVEXPORT int32_t KVAPI RZ_ole_control_notify(void* context, KVROI_NOTIFY* notice);

#ifdef __cplusplus
}
#endif

#endif
