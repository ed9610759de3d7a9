/* The expression dialog: a user edits an expression with a column list, a
 * function list and operator buttons and checks it before accepting it;
 * the exports that run it for a control window and the exported check of
 * an expression text; the list of the expression functions' prototypes. */
#ifndef KV_RZEXPRDIALOG_H
#define KV_RZEXPRDIALOG_H

#include <stdint.h>

#include "core/api/rzinstance.h"
#include "kvapi.h"
#include "kvstg.h"
#include "shlist.h"
#include "windows.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Dialog template 18 and its controls. */
#define RZ_EXPR_DIALOG_TEMPLATE 18
#define RZ_EXPR_EDIT 110
#define RZ_EXPR_VERIFY 111
#define RZ_EXPR_COLUMNS 112
#define RZ_EXPR_FUNCTIONS 113
#define RZ_EXPR_PLUS 114
#define RZ_EXPR_MINUS 115
#define RZ_EXPR_OPEN 116
#define RZ_EXPR_TIMES 117
#define RZ_EXPR_DIVIDE 118
#define RZ_EXPR_CLOSE 119
#define RZ_EXPR_HELP 122

/* Runs the dialog over the instance, owned by the parent window, with the
 * title (null: the template's) and *text as the initial text (null: none).
 * Accepted (1), *text receives the new text, a pool text of the instance,
 * or null for a text of blanks when allow_empty is set; cancelled (0),
 * *text is left alone. 0 at once when the instance shows no user
 * interface. */
int rzExprEditDialog(RZ_INSTANCE* instance, HWND parent, const char* title, char** text, int allow_empty);
/* The same for a validation rule: the text must be a boolean expression. */
int rzValidationEditDialog(RZ_INSTANCE* instance, HWND parent, const char* title, char** text, int allow_empty);

/* The dialog procedure of template 18; the dialog's parameter is its
 * context (made by rzExprEditDialog). */
KVEXPORT INT_PTR KVAPI rzModifyExprDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

/* The dialog for the instance of the control window, without a title:
 * 0 accepted, -9 cancelled, -5 when the window holds no instance or text
 * is null. The third argument is not used. */
KVEXPORT int32_t KVAPI rzExprDialog(HWND control, HWND parent, int32_t unused, char** text, int32_t allow_empty);
KVEXPORT int32_t KVAPI rzValidationExprDialog(HWND control, HWND parent, int32_t unused, char** text,
                                              int32_t allow_empty);
/* Whether the text parses as an expression for the control's instance (a
 * parse error is shown in a message box): 0 valid, -7 invalid (a text of
 * blanks too), -5 when the window holds no instance or the text is null. */
KVEXPORT int32_t KVAPI rzExprValidate(HWND control, const char* text);

/* The number of expression functions the list offers. */
#define RZ_FUNCTION_PROTOTYPES 103

/* Lists the prototypes of the expression functions in their table order.
 * With a list box each goes to its end, the range of an aggregate named
 * for the context: "group n" for n of 1 or more, "page" for -2,
 * "crosstab" for -3, "all" otherwise; without a list box but with a list,
 * a pool copy of each prototype as it stands ("%s" where the range goes)
 * is appended. *count becomes RZ_FUNCTION_PROTOTYPES, unless neither a
 * list box nor a list is given (nothing happens then). The result is 0. */
KVEXPORT int32_t KVAPI rzInfoFunctions(KVSTG_POOL* pool, HWND list_box, int32_t context, int32_t* count,
                                       SH_LIST* list);

/* What the engine's expression and filter dialogs share: the edit's
 * selection replaced with the text, then its part from..to selected (none
 * when from >= to), the caret scrolled into view and the edit focused; and
 * the list box's selected item's text (255 bytes at most with its
 * terminator in text) with the selection cleared: the item, or -1 when
 * none is selected. */
void rzDialogEditInsert(HWND edit, const char* text, int from, int to);
LRESULT rzDialogListTake(HWND list, char* text);
/* A dialog's context pointer kept in a movable block under the window
 * property of the given name: set (nothing kept without memory), read
 * (null without one) and removed with its block. */
void rzDialogContextSet(HWND dialog, const char* property, void* context);
void* rzDialogContextGet(HWND dialog, const char* property);
void rzDialogContextRemove(HWND dialog, const char* property);

#ifdef __cplusplus
}
#endif

#endif
