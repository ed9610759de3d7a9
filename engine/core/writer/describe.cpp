// The texts the table entry takes from the Describe language: a column's
// code table and a method's argument list, each in the form the table
// entry reads.
#include "core/api/rztext.h"
#include "core/api/rzwriter.h"
#include "rows/api/rzrowstore.h"

namespace {

// A text growing in the writer's temporary pool.
struct TempText {
  RZ_SYNTAX_WRITER* w;
  char* text = nullptr;
  int32_t capacity = 0, length = 0;

  void add(const char* s) { rzTextAppend(w->temp_pool, w->temp_sub, &text, &capacity, &length, s); }
  // A quoted text with its escapes.
  void quoted(const char* s) {
    char* q = rzSyntaxQuote(w->temp_pool, w->temp_sub, s);
    add("\"");
    add(q);
    add("\"");
    if (q) kvstg_fee(w->temp_pool, q);
  }
};

void methodArg(TempText& t, const RZ_METHOD_ARG& a) {
  t.add("(");
  t.quoted(a.argName);
  t.add(", ");
  switch (a.kind) {
    case RZ_MARG_COLUMN:
      t.add("column=(");
      t.quoted(a.name);
      t.add(a.marker == RZ_MARG_ORIGINAL ? ", orig, " : ", new, ");
      t.add(a.direction == RZ_MARG_OUT ? "out)" : a.direction == RZ_MARG_INOUT ? "inout)" : "in)");
      break;
    case RZ_MARG_COMPUTE:
      t.add("compute=(");
      t.quoted(a.name);
      t.add(")");
      break;
    case RZ_MARG_EXPRESSION:
      t.add("expression=(");
      t.quoted(a.expression ? a.expression->source : nullptr);
      t.add(")");
      break;
    default: t.add("unused"); break;
  }
  t.add(")");
}

}  // namespace

extern "C" {

char* rzDescribeCodeTable(RZ_SYNTAX_WRITER* w, const RZ_COLUMN* column) {
  // The code table is kept as the values text it was read from.
  // UNFINISHED: built from the column's code table once Describe keeps one.
  return column->values ? kvstg_strdup(w->temp_pool, column->values, w->temp_sub) : nullptr;
}

char* rzDescribeUpdateArgs(RZ_SYNTAX_WRITER* w, const RZ_METHOD_ARG_LIST* args) {
  TempText t{w};
  t.add("(");
  for (uint16_t i = 0; args && i < args->count; i++) {
    if (i) t.add(", ");
    methodArg(t, args->arg[i]);
  }
  t.add(")");
  return t.text;
}

}  // extern "C"
