/* The retrieval-argument dialog: when a table declares arguments and a
 * retrieval starts without them, a modal dialog lists them (position, name,
 * type) with an edit for each value, four rows at a time under a scroll
 * bar, and turns the typed texts into a retrieval-argument array. */
#ifndef RZ_ROWS_API_RZARGDIALOG_H
#define RZ_ROWS_API_RZARGDIALOG_H

#include <stdint.h>

#include "core/api/rzinstance.h"
#include "kvapi.h"
#include "rows/api/rzresults.h"
#include "rows/api/rzrowsapi.h"
#include "windows.h"

/* The dialog template and its controls; row k (0 to 3) has its marker,
 * position, name, type and value edit at RZ_ARGDLG_ROW + 5k + 0 ... 4. */
#define RZ_ARGDLG_TEMPLATE 9
#define RZ_ARGDLG_MARKER_BITMAP 10
#define RZ_ARGDLG_ROWS 4
#define RZ_ARGDLG_ROW 110
#define RZ_ARGDLG_ROW_STEP 5
#define RZ_ARGDLG_MARKER 0
#define RZ_ARGDLG_POSITION 1
#define RZ_ARGDLG_NAME 2
#define RZ_ARGDLG_TYPE 3
#define RZ_ARGDLG_VALUE 4
#define RZ_ARGDLG_SCROLL 130
#define RZ_ARGDLG_HELP 131
#define RZ_ARGDLG_GROUP 132
/* The id of a control of row k. */
#define RZ_ARGDLG_ID(row, part) (RZ_ARGDLG_ROW + RZ_ARGDLG_ROW_STEP * (row) + (part))
/* The commands and notifications the value edits send the dialog: 0x401
 * as a command id clears the marked row, as the notification of an edit
 * clears that edit's row; notification 7 marks the edit's row. */
#define RZ_ARGDLG_CLEAR_MARKER 0x401
#define RZ_ARGDLG_MARK 7
/* The window property that holds the dialog's state. */
#define RZ_ARGDLG_PROPERTY "PARGDLG"

/* One argument of the dialog: its name, the value text typed (null until
 * the user types into its edit), whether it is a list, and its type. */
typedef struct RZ_ARG_DIALOG_ENTRY {
  const char* name;
  char* value;
  int32_t list;
  uint16_t type; /* RZ_ARG_* */
} RZ_ARG_DIALOG_ENTRY;

/* The state of one run of the dialog, in the instance's pool. */
typedef struct RZ_ARG_DIALOG {
  RZ_INSTANCE* instance;
  KVSTG_POOL* pool;
  KVSTG_SUBPOOL* sub;
  const char* caption; /* the instance's message caption, or null */
  HINSTANCE module;    /* the engine library's */
  HBITMAP marker;      /* bitmap 10, its magenta made the button face */
  HBRUSH face;         /* a solid brush of the button-face colour */
  int16_t first;       /* the argument shown in row 0 */
  int16_t marked;      /* the id of the marker showing the bitmap, -1 none */
  HGLOBAL memory;      /* the block holding the state's address (the property) */
  int32_t filling;     /* 1 while the rows are filled: edit changes are ignored */
  int16_t count;
  RZ_ARG_DIALOG_ENTRY entry[1]; /* count entries (at least one slot) */
} RZ_ARG_DIALOG;

/* Asks the user for the arguments the table declares: a new argument array
 * in the instance's pool (free it with rzRetrieveArgsPromptFree), or null
 * when the dialog is cancelled or the control shows no user interface. */
RZROWS RZ_RETRIEVE_ARGS* rzRetrieveArgsPrompt(RZ_INSTANCE* instance);
/* Frees an array the prompt made: each value, a list's values too. */
RZROWS void rzRetrieveArgsPromptFree(RZ_INSTANCE* instance, RZ_RETRIEVE_ARGS* args);

/* The dialog's state for the row store's declared arguments (value texts
 * null, first 0, no marked row), with the marker bitmap and the face
 * brush; null without memory. The free releases its texts, bitmap, brush
 * and the record; null is ignored. */
RZROWS RZ_ARG_DIALOG* rzArgDialogStateNew(RZ_INSTANCE* instance, struct RZ_ROW_STORE* store);
RZROWS void rzArgDialogStateFree(RZ_ARG_DIALOG* state);

/* Fills entry index of the array from the argument's value text: type, and
 * for a single argument the converted text with list count -1; for a list
 * the items (separated by blanks, and by commas unless the locale's
 * decimal separator is a comma; an item opening with an apostrophe runs to
 * the next one) converted into a new array of list count values. */
RZROWS void rzArgTextToValue(RZ_ARG_DIALOG* state, RZ_RETRIEVE_ARGS* args, int16_t index);
/* A new value of the argument's type from the text: a copy of a string, a
 * double read under the locale's separators, an SH_TIME parsed as a date
 * and time, a date or a time (no date and no time when it does not parse). */
RZROWS void* rzArgValueFromText(RZ_ARG_DIALOG* state, int16_t index, const char* text);

/* Ends the dialog: with accept, the first argument left without a value
 * shows message 83 and the dialog stays (0); otherwise the value edits get
 * their own procedure back (1). */
RZROWS int rzArgDialogEnd(HWND dialog, RZ_ARG_DIALOG* state, int32_t accept);
/* Shows the marker bitmap in the marker control of that id (the marked
 * row), or hides it (no marked row). */
RZROWS void rzArgDialogMarkRow(HWND dialog, RZ_ARG_DIALOG* state, int16_t marker, int32_t show);
/* Sets the dialog up: the help button, the edits' subclass. */
RZROWS void rzArgDialogInit(HWND dialog, RZ_ARG_DIALOG* state);
/* Shows the arguments from the first visible one in the four rows, with
 * the scroll bar when there are more than four. */
RZROWS void rzArgDialogFill(HWND dialog, RZ_ARG_DIALOG* state);

KVEXPORT INT_PTR KVAPI rzSelectArgDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
KVEXPORT LRESULT KVAPI RZ_SubClassArgEditProc(HWND edit, UINT message, WPARAM wparam, LPARAM lparam);

#endif
