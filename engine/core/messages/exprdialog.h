// The context of one run of the expression dialog and the dialog's own
// steps.
#ifndef KV_RZ_EXPRDIALOG_PRIVATE_H
#define KV_RZ_EXPRDIALOG_PRIVATE_H

#include "core/api/rzexprdialog.h"

extern "C" {

// What the dialog edits: any expression, or a validation rule (boolean).
enum { RZ_EXPR_ANY = 0, RZ_EXPR_VALIDATION = 1 };

// One run of the dialog, in the instance's pool. The window keeps a
// pointer to it in a movable global block, its property "CMPDILOG".
typedef struct RZ_EXPR_DIALOG {
  RZ_INSTANCE* instance;
  struct RZ_ROW_STORE* store; // the columns the column list offers
  const char* title;          // the window's title, or null
  char* text;                 // in: the initial text; out: the accepted text
  int allow_empty;
  int mode; // RZ_EXPR_ANY or RZ_EXPR_VALIDATION
} RZ_EXPR_DIALOG;

// The placeholder of an inserted text, the part typing should replace:
// from a "#" to the next blank or comma (without either, to the first
// ")"), or without a "#" what lies between the first "(" and the first
// ")". 1 with its bounds (from inclusive, to exclusive) when it is at
// least one character long, else 0.
int rzExprPlaceholder(const char* text, int* from, int* to);

}

#endif
