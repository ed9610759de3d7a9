/* The crosstab definition dialog of a control: its context, its dialog
 * procedure and the rebuild its OK asks for. */
#ifndef RZ_PERSIST_API_RZCROSSTABDIALOG_H
#define RZ_PERSIST_API_RZCROSSTABDIALOG_H

#include <windows.h>

#include "kvapi.h"

struct RZ_CROSSTAB_DLG;

#ifdef __cplusplus
extern "C" {
#endif

/* The dialog procedure of template 19; the dialog's parameter is its
 * context (made by rzCrosstabDLG), kept under the window property
 * "CRFDILOG". */
KVEXPORT INT_PTR KVAPI rzCrosstabDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

/* Rebuilds the dialog's crosstab as a dynamic one from the three list
 * texts and computes it again from its kept source rows: 0, or 1 when the
 * lists do not parse, the design does not compile or the rows cannot be
 * read again. */
int rzCrosstabDialogApply(struct RZ_CROSSTAB_DLG* context, const char* columns, const char* values, const char* rows);

#ifdef __cplusplus
}
#endif

#endif
