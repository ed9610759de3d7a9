/* The query dialog: a temporary grid control in query mode, in a modal
 * dialog, whose confirmed criteria give a new select statement or, with an
 * argument-name context, the criteria as data text. */
#ifndef RZ_ROWS_API_RZQRYDLG_H
#define RZ_ROWS_API_RZQRYDLG_H

#include <stdint.h>

#include "core/api/rzinstance.h"
#include "core/api/rztext.h"
#include "kvapi.h"
#include "kvrzcoldesc.h"
#include "rows/api/rzrowsapi.h"
#include "windows.h"

struct SH_HASH;

/* The names ":" references of criteria may use; the host's. */
typedef struct RZ_ARG_NAMES {
  struct SH_HASH* names;
} RZ_ARG_NAMES;

/* Dialog template, its frame of the grid, the grid's and the help
 * button's ids; the window property that holds the record's block. */
#define RZ_QUERY_DIALOG_TEMPLATE 16
#define RZ_QUERY_DIALOG_FRAME 110
#define RZ_QUERY_DIALOG_GRID 111
#define RZ_QUERY_DIALOG_HELP 112
#define RZ_QUERY_DIALOG_PROPERTY "PQRYDLG"

/* The record of one query dialog. */
typedef struct RZ_QUERY_DIALOG {
  RZ_INSTANCE* instance;
  char* select; /* in: the statement; out: the grid's statement (instance pool) */
  HWND grid;
  RZ_ARG_NAMES* argNames;
  const char* passThrough;
  HGLOBAL property; /* the block holding the record's address */
} RZ_QUERY_DIALOG;

/* The record a host passes as the lParam of the criteria page's
 * PROPSHEETPAGE: the page edits the control's criteria; the host fetches
 * them with rzInvokeCriteriaUpdate. */
#define RZ_PAGE_BUILT 0x40   /* the grid is built */
#define RZ_PAGE_REBUILD 0x20 /* the grid must be built again */
#define RZ_PAGE_FETCHED 0x80 /* the host fetched the criteria */
typedef struct RZ_CRITERIA_PAGE {
  HWND control;
  uint32_t helpContext;
  KVSTG_POOL* pool; /* where the host's criteria text is allocated */
  KVSTG_SUBPOOL* sub;
  void(KVAPI* apply)(struct RZ_CRITERIA_PAGE* page);
  char* select;
  char** criteriaData; /* the host's text pointer */
  const char* passThrough;
  RZ_ARG_NAMES* argNames;
  RZ_QUERY_DIALOG* dialog; /* made on the first activation */
  uint8_t flags;           /* RZ_PAGE_* */
} RZ_CRITERIA_PAGE;

KVEXPORT INT_PTR KVAPI RZ_PSXcritDlgProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam);
/* Copies the control's criteria data text into the host's slot (the old
 * text there freed from the page's pool); marks the criteria fetched. */
KVEXPORT void KVAPI rzInvokeCriteriaUpdate(RZ_CRITERIA_PAGE* page);

/* The grid's notifications in the high word of its WM_COMMAND. */
#define RZ_GRID_TAB_OUT 0x900
#define RZ_GRID_BACK_TAB 0x901
#define RZ_GRID_ENTER 0x904
/* What the query dialog and the criteria page share: tabbing out of the
 * grid focuses the window's OK (Cancel going back), 1 when the code was a
 * tab; the colours of the dialog. */
RZROWS int rzQryGridTab(HWND window, WORD code);
RZROWS INT_PTR rzQryCtlColor(WPARAM dc);

/* Runs the query dialog over the control's statement (taken over: freed by
 * the call). A new text in the instance's pool: the statement with the
 * criteria, or with an argument-name context the criteria data text ("" for
 * none); null when cancelled, refused or while prompts are suppressed. */
KVEXPORT char* KVAPI rzQryDialog(HWND window, char* select, RZ_ARG_NAMES* argNames, const char* criteriaData,
                                 const char* passThrough);
KVEXPORT INT_PTR KVAPI rzQryDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
/* Builds and shows the grid of the dialog; 1, or 0 when no grid could be
 * made (the dialog then has none). */
RZROWS int rzQryDlgInit(HWND dialog, RZ_QUERY_DIALOG* record);
/* 1 when the grid's criteria are valid and were collected, 0 otherwise. */
RZROWS int rzQryDlgOk(HWND dialog, RZ_QUERY_DIALOG* record);

/* The grid's column description: an entry "column_<n>" per table column
 * with its type, length, database name (its name when it has one) and
 * precision. A zeroed pool block the caller frees; null without memory. */
RZROWS RZ_COLDESC* rzQryColumnDesc(RZ_INSTANCE* instance);
/* The grid's font as the style text writes it. */
typedef struct RZ_QUERY_FONT {
  int32_t height; /* points, negative */
  int32_t weight;
  int32_t italic, underline, charset, pitch, family;
  char face[51];
} RZ_QUERY_FONT;
/* The style text of the grid (at most 1999 bytes) into the buffer. */
RZROWS void rzQryStyleText(const RZ_QUERY_FONT* font, char* buffer, size_t size);

/* Appends the text escaped for a Modify value: '~"' for a double quote,
 * "~n", "~r", "~~" for a line feed, a carriage return and a tilde; the
 * bytes of double-byte characters unchanged. 1, or 0 without memory. */
RZROWS int rzModifyEscapeAppend(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, RZ_TEXTBUF* buffer, const char* text);
/* The Modify text that fits the grid's columns to the control's: database
 * names, hidden columns, widths of at least 1000, the drop-down lists and
 * children, the values, required and plain-edit columns. The grid's column
 * widths come from its instance. A new text in the instance's pool, and in
 * *firstVisible the first column left visible (0 for none). */
RZROWS char* rzQryGridModifyText(RZ_INSTANCE* instance, RZ_INSTANCE* grid, int withArgNames, int16_t* firstVisible);

#endif
