// What the attribute readers share: the evaluation context of the
// instance's evaluation row and the null date-time.
#ifndef KV_ATTRS_LOCAL_H
#define KV_ATTRS_LOCAL_H

#include "core/api/rzeval.h"
#include "core/api/rzinstance.h"
#include "rows/api/rzrowstore.h"

// The instance's evaluation row in its own row store; with clamp, a row
// beyond the primary buffer becomes its last row.
inline RZ_EVAL_CONTEXT rz_attr_context(RZ_INSTANCE* in, bool clamp = false) {
  RZ_EVAL_CONTEXT context = {in, in->eval_row, in->row_store};
  if (clamp && in->row_store && context.row >= in->row_store->primaryCount)
    context.row = in->row_store->primaryCount - 1;
  return context;
}

// No date and no time.
inline SH_TIME rz_null_time() {
  SH_TIME t = {};
  t.year = SH_NO_DATE;
  t.hour = SH_NO_TIME;
  return t;
}

// A pool copy of the statement's text for the evaluation row, or of the
// constant when that is null; null when neither gives a text.
char* rz_attr_text_or_constant(RZ_INSTANCE* in, RZ_STATEMENT* s, const char* constant);

#endif
