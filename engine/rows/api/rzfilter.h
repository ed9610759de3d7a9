/* The filter of a control: setting its boolean expression (with the filter
 * dialog when no text is given) and applying it, which moves the rows for
 * which it is not true from the primary to the filter buffer and brings
 * the filtered rows back when the expression was set anew. */
#ifndef RZ_ROWS_API_RZFILTER_H
#define RZ_ROWS_API_RZFILTER_H

#include <stdint.h>

#include "core/api/rzinstance.h"
#include "kvapi.h"
#include "kvstg.h"
#include "rows/api/rzrowsapi.h"
#include "windows.h"

struct RZ_ROW_STORE;

/* The filter-changed state of the row store: set when the expression was
 * replaced, cleared by the next apply. */
#define RZ_FILTER_CHANGED 1

/* Sets the filter: a null text asks for it with the filter dialog, an
 * empty one removes it. 0, or -1 when the text does not compile (the old
 * filter stays), the dialog is cancelled or the instance shows no user
 * interface. Rows move only with the next rzFilterApply. */
RZROWS int32_t rzSetFilter(RZ_INSTANCE* instance, const char* text);

/* Applies the filter. accept_edit 1 takes the pending edit text first;
 * redisplay 1 redoes the layout. The number of rows in the filter buffer,
 * or -1 when the pending edit could not be accepted (nothing moved). */
RZROWS int32_t rzFilterApply(RZ_INSTANCE* instance, int32_t accept_edit, int32_t redisplay);

/* The filter dialog: template 7 and its controls. */
#define RZ_FILTER_DIALOG_TEMPLATE 7
#define RZ_FILTER_EDIT 103
#define RZ_FILTER_VERIFY 104
#define RZ_FILTER_FUNCTIONS 105
#define RZ_FILTER_COLUMNS 106
#define RZ_FILTER_LESS 107
#define RZ_FILTER_GREATER 108
#define RZ_FILTER_GREATER_EQUAL 109
#define RZ_FILTER_LESS_EQUAL 110
#define RZ_FILTER_OPEN 112
#define RZ_FILTER_CLOSE 113
#define RZ_FILTER_HELP 114

/* One run of the filter dialog, in the instance's pool. */
typedef struct RZ_FILTER_DIALOG {
  RZ_INSTANCE* instance;
  HINSTANCE module;            /* the library holding the template */
  struct RZ_ROW_STORE* store;  /* whose columns the dialog offers */
  KVSTG_SUBPOOL* sub;
  char* text;                  /* the accepted text (pool text), or null */
  HBRUSH brush;                /* behind the dialog and its labels */
} RZ_FILTER_DIALOG;

/* Asks for a filter text: the accepted text (a pool text of the instance,
 * empty for a text of blanks: no filter) or null after Cancel. */
RZROWS char* rzFilterDialog(RZ_INSTANCE* instance);
/* Runs template 7 modally over the context, owned by the control's
 * outermost window (disabled meanwhile): nonzero after OK. */
RZROWS int rzFilterDialogRun(RZ_INSTANCE* instance, RZ_FILTER_DIALOG* context);

#ifdef __cplusplus
extern "C" {
#endif
/* The procedure of template 7; its parameter is the context. */
KVEXPORT INT_PTR KVAPI rzFilterDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
#ifdef __cplusplus
}
#endif

#endif
