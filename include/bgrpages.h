/* The graph settings sheet's records: the request a caller fills to get the
 * five settings pages for its own property sheet, and the dialog record the
 * library's own runners of the sheet read. Both are 32-bit words in the
 * order given; their layout is binding on both sides. */
#ifndef KV_BGRPAGES_H
#define KV_BGRPAGES_H

#include <stdint.h>

#include "windows.h"

#include <commctrl.h>

#include "kvapi.h"

struct BgrGraph;

#ifdef __cplusplus
extern "C" {
#endif

/* The pages in sheet order: general, series axis, category axis, value
 * axis, text. */
#define BGR_PAGE_COUNT 5
/* Page kinds of a request. */
#define BGR_PAGE_GENERAL 1
#define BGR_PAGE_AXIS 2
#define BGR_PAGE_TEXT 3

typedef void(KVAPI* BgrAppliedCallback)(uint32_t argument);

typedef struct BgrPageRequest {
  struct BgrGraph* graph;         /* the graph edited (caller) */
  uint32_t context;               /* handed to the help and format libraries (caller) */
  uint32_t kind;                  /* BGR_PAGE_* (caller) */
  uint32_t selector;              /* axis 0-2 or text element 1-9 (caller) */
  uint32_t pageCount;             /* set to 5 */
  int32_t startPage;              /* set: 0-4, -1 for another kind */
  PROPSHEETPAGEA* pages;          /* set: the five page descriptions */
  struct BgrGraph* workingCopy;   /* set */
  uint32_t applied;               /* set to 0; 1 once a page applied */
  void* pageBlock;                /* set; handed back to BGR_FreePropertyPages */
  BgrAppliedCallback onApplied;   /* after a page applied, or null (caller) */
  uint32_t callbackArgument;      /* (caller) */
} BgrPageRequest;

/* What a runner of the sheet reads from its caller. */
typedef struct BgrGraphDialog {
  struct BgrGraph* graph;
  uint32_t axis;                  /* 0-2 for the axis runner */
  uint32_t textElement;           /* 1-9 for the text runner */
  uint32_t context;
} BgrGraphDialog;

/* Fills the request's pages for a sheet of the caller's: 0; -1 for a null
 * request or a text element outside 1-9; -2 without graph; -3 no page
 * block; -4 no working copy; -5 a title cannot be made; -6 a page out of
 * range. A graph without data is previewed with sample data. */
KVEXPORT int32_t KVAPI BGR_GetPropertyPages(BgrPageRequest* request);
/* Releases what BGR_GetPropertyPages made: 0; -1 when there is nothing to
 * release (a null request or pages freed already). */
KVEXPORT int32_t KVAPI BGR_FreePropertyPages(BgrPageRequest* request);
/* The library's own sheet over the dialog record's graph, started on the
 * general page (the three entries alike) or on the page of the record's
 * axis (0-2; another axis answers -1 without a sheet): the sheet's answer,
 * -1 when no working copy can be made, the page builder's failure minus
 * 10. */
KVEXPORT int32_t KVAPI BGR_GraphDefDlg(HWND owner, BgrGraphDialog* dialog);
KVEXPORT int32_t KVAPI BGR_Graph3DDlg(HWND owner, BgrGraphDialog* dialog);
KVEXPORT int32_t KVAPI BGR_GraphGalleryDlg(HWND owner, BgrGraphDialog* dialog);
KVEXPORT int32_t KVAPI BGR_GraphAXDlg(HWND owner, BgrGraphDialog* dialog);
/* The same sheet started on the text page at the record's text element
 * (1-9; another element answers -1 without a sheet). */
KVEXPORT int32_t KVAPI BGR_GraphTextDlg(HWND owner, BgrGraphDialog* dialog);
/* The dialog procedures of the general, axis and text pages, and the
 * window procedure of the general page's preview (it finds its page's data
 * through the parent window). */
KVEXPORT INT_PTR KVAPI KVBGraphDefDlgProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam);
KVEXPORT INT_PTR KVAPI KVBGraphAXDlgProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam);
KVEXPORT INT_PTR KVAPI KVBGraphTextDlgProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam);
KVEXPORT LRESULT KVAPI GraphWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
/* The child-window enumeration callback that enables (flag non-zero) or
 * disables every child but the static texts: 1. */
KVEXPORT BOOL KVAPI BGR_EnableChildWindowProc(HWND child, LPARAM flag);

#ifdef __cplusplus
}
#endif

#endif
