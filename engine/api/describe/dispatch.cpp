// The request grammar: object.path, #n.path and evaluate(text, row), each
// resolved to the control, an object, a table column or an expression and
// handed to its answer function; a path that cannot be answered ends the
// request with the failure mark.
#include <stdlib.h>
#include <string.h>

#include "core/api/rzattrs.h"
#include "core/api/rzexpr.h"
#include "core/api/rzexprtree.h"
#include "core/api/rzparse.h"
#include "core/api/rzparser.h"
#include "describe_local.h"
#include "fjstr.h"
#include "rows/api/rzaggr.h"
#include "rows/api/rzgroups.h"
#include "rows/api/rzrowstore.h"

namespace {

void release(RZ_DESCRIBE_REQUEST* r, SH_TOKEN_VALUE* v) {
  if (v && --v->refs == 0) kvstg_fee(r->pool, v);
}

int has_name(RZ_INSTANCE*, RZ_OBJECT* object, void* name) {
  return object->name && strcmp(object->name, static_cast<const char*>(name)) == 0;
}

// The object of the lower-case name: through the name table of an
// attached instance, else by walking the bands. In the rich-text
// presentation the attached table holds the document's input fields (its
// column and computed-field objects) and nothing else.
RZ_OBJECT* named_object(RZ_INSTANCE* in, const char* name) {
  if (in->name_hash) return static_cast<RZ_OBJECT*>(shhash_search(in->name_hash, name));
  return rzForEachObject(in, const_cast<char*>(name), has_name, 0);
}

// The number of the table column of the name, 0 for none.
uint16_t named_column(RZ_INSTANCE* in, const char* name) {
  if (!in->row_store) return 0;
  if (!in->parse_context) rzInitParseContext(in);
  const RZ_PARSE_CONTEXT* pc = in->parse_context;
  if (!pc || !pc->column_hash) return 0;
  const auto* column = static_cast<const RZ_PARSE_COLUMN*>(shhash_search(pc->column_hash, name));
  return column ? static_cast<uint16_t>(column->number) : 0;
}

RZ_OBJECT* display_object(RZ_INSTANCE* in, uint16_t column) {
  const RZ_ROW_STORE* s = in->row_store;
  return s && column < s->cellCount ? s->column[column].displayObject : nullptr;
}

// #n.path: 1 when there is no "#" item, or it cannot be answered.
int column_number_item(RZ_DESCRIBE_REQUEST* r) {
  char digits[kDescribeNameMax + 1];
  if (!rzDescribeTakeName(r, SH_TOKEN_NUMBER_SIGN, digits)) return 1;
  if (!shtokenCheck(r->tokens, SH_TOKEN_DOT)) return 1;
  const int16_t n = static_cast<int16_t>(atoi(digits));
  const RZ_ROW_STORE* s = r->answered->row_store;
  if (!s || n < 1 || n >= s->cellCount) return 1;
  char path[kDescribeNameMax + 1];
  if (!rzDescribeTakeName(r, SH_TOKEN_NAME, path)) return 1;
  r->current_object = display_object(r->answered, static_cast<uint16_t>(n));
  r->current_column = static_cast<uint16_t>(n);
  return rzDescribeColumn(r, r->current_object, path, r->current_column);
}

// The value of the expression at the row (from 1), appended as one answer.
int evaluate_with(RZ_DESCRIBE_REQUEST* r, RZ_INSTANCE* in, const char* text, int32_t row) {
  RZ_STATEMENT* expression = rzParseExpr(in, text, RZX_NOT_BUILTIN);
  if (!expression) return 1;
  if (expression->kind == RZX_STMT_NUM) reinterpret_cast<RZ_STMT_NUM_T*>(expression)->constant = RZ_NULL_NUMBER;
  if (rzExprHasAggregate(expression)) {
    expression = static_cast<RZ_STATEMENT*>(rzBindExprIfAny(in, expression));
    rzAggrRecalc(in);
    rzGroupsRecalc(in);
  }
  const int32_t rows = in->row_store ? in->row_store->primaryCount : 0;
  if (row > rows) row = rows;
  const int32_t saved = in->eval_row;
  in->eval_row = row - 1;
  char* value = rzEvalToText(in, expression);
  in->eval_row = saved;
  rzExprFree(in, expression);
  if (!value) return 1;
  rzDescribeAppend(r, value);
  kvstg_fee(in->pool, value);
  return 0;
}

// evaluate(text, row) after its name.
int evaluate_item(RZ_DESCRIBE_REQUEST* r) {
  if (!shtokenCheck(r->tokens, SH_TOKEN_LPAREN)) return 1;
  SH_TOKEN_VALUE* text = shtoken(r->tokens, SH_TOKEN_STRING);
  if (!text) return 1;
  int32_t row = 0;
  int result = 1;
  if (rzDescribeTakeComma(r) && rzDescribeTakeInteger(r, &row) == 0 && shtokenCheck(r->tokens, SH_TOKEN_RPAREN))
    result = evaluate_with(r, r->crosstab ? r->crosstab : r->answered, text->text, row);
  release(r, text);
  return result;
}

// The answer function of the object's kind.
int answer_object(RZ_DESCRIBE_REQUEST* r, RZ_OBJECT* object, const char* path) {
  switch (object->kind) {
    case RZ_OBJ_COLUMN: return rzDescribeColumn(r, object, path, rzObjectColumn(object));
    case RZ_OBJ_COMPUTE: return rzDescribeCompute(r, object, path);
    case RZ_OBJ_CROSSTAB: return 1;
  }
  return rzDescribeOtherKind(r, object, path);
}

// One item: 0 answered.
int item(RZ_DESCRIBE_REQUEST* r) {
  char name[kDescribeNameMax + 1];
  if (!rzDescribeTakeName(r, SH_TOKEN_NAME, name)) return column_number_item(r);
  char* dot = strchr(name, '.');
  if (!dot) return strcmp(name, "evaluate") == 0 ? evaluate_item(r) : 1;
  *dot = 0;
  const char* path = dot + 1;
  if (strcmp(name, "rowscriber") == 0) return rzDescribeControl(r, path);
  if (RZ_OBJECT* object = named_object(r->answered, name)) {
    r->current_object = object;
    if (object->kind == RZ_OBJ_COLUMN) r->current_column = rzObjectColumn(object);
    return answer_object(r, object, path);
  }
  if (const uint16_t column = named_column(r->answered, name)) {
    r->current_object = display_object(r->answered, column);
    r->current_column = column;
    return rzDescribeColumn(r, nullptr, path, column);
  }
  return 1;
}

}  // namespace

int rzDescribeTakeInteger(RZ_DESCRIBE_REQUEST* r, int32_t* number) {
  SH_TOKEN_VALUE* v = shtoken(r->tokens, SH_TOKEN_INTEGER);
  if (!v) return 1;
  *number = atol(v->text);
  release(r, v);
  return 0;
}

int rzDescribeTakeSymbol(RZ_DESCRIBE_REQUEST* r, const char* symbol) {
  SH_TOKEN_VALUE* v = shtoken(r->tokens, SH_TOKEN_OTHER);
  if (!v) return 0;
  if (strcmp(v->text, symbol) == 0) {
    release(r, v);
    return 1;
  }
  shtokenReject(r->tokens, v, SH_TOKEN_OTHER);
  return 0;
}

int rzDescribeTakeComma(RZ_DESCRIBE_REQUEST* r) { return rzDescribeTakeSymbol(r, ","); }

bool rzDescribeTakeName(RZ_DESCRIBE_REQUEST* r, SH_TOKEN_TYPE type, char (&name)[kDescribeNameMax + 1]) {
  SH_TOKEN_VALUE* v = shtoken(r->tokens, type);
  if (!v) return false;
  strncpy(name, v->text, kDescribeNameMax);
  name[kDescribeNameMax] = 0;
  release(r, v);
  fjstrlwr(name);
  return true;
}

int rzDescribeDispatch(RZ_DESCRIBE_REQUEST* r) {
  while (!shtokenCheck(r->tokens, SH_TOKEN_END)) {
    if (const int result = item(r)) {
      rzDescribeFailureMark(r);
      return result;
    }
  }
  return 0;
}
