// The control's rows as HTML: the table part of the HTML generation, with
// or without input-form fields, and the head part written beside it.
#include "describe_local.h"
#include "rows/api/rzsaveas.h"
#include "rzkeyword_tables.h"

int rzDescribeHtml(RZ_DESCRIBE_REQUEST* r, uint16_t id) {
  // A crosstab generates from its own instance, not its data's.
  RZ_INSTANCE* in = r->crosstab ? r->crosstab : r->answered;
  char* head = nullptr;
  char* body = nullptr;
  uint32_t head_length = 0, head_capacity = 0, body_length = 0, body_capacity = 0;
  const int32_t no_input_fields = id == RZ_KW_HEAD_DATA_HTML ? 0 : 1;
  const int32_t generated = rzGenerateHTMLTable(in, no_input_fields, 0, r->pool, r->sub, &head, &head_length,
                                                &head_capacity, &body, &body_length, &body_capacity);
  const char* part = id == RZ_KW_HEAD_HTMLTABLE_STYLESHEET ? head : body;
  const int result = generated == 0 && rzDescribeAppendAt(r, part ? part : "") ? 0 : 1;
  kvstg_fee(r->pool, head);
  kvstg_fee(r->pool, body);
  return result;
}
