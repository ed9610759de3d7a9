// The texts the table entry takes from the Describe language: a column's
// code table and a method's argument list, each in the form the table
// entry reads.
#include <string>

#include "core/api/rztext.h"
#include "core/api/rzwriter.h"
#include "present/api/rzlookup.h"
#include "rows/api/rzrowstore.h"

namespace {

// A text growing in the writer's temporary pool.
struct TempText {
  RZ_SYNTAX_WRITER* w;
  char* text = nullptr;
  int32_t capacity = 0, length = 0;

  void add(const char* s) { rzTextAppend(w->temp_pool, w->temp_sub, &text, &capacity, &length, s); }
  // A code table text: every "/" in it written twice.
  void doubledSlashes(const char* s) {
    std::string doubled;
    for (const char* p = s ? s : ""; *p; ++p) doubled += *p == '/' ? "//" : std::string(1, *p);
    add(doubled.c_str());
  }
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
  RZ_INSTANCE* in = w->instance;
  RZ_ROW_STORE* s = in ? in->row_store : nullptr;
  if (!s || column < s->column || column >= s->column + s->cellCount) return nullptr;
  const RZ_CODETABLE* table = rzColumnCodeTable(in, static_cast<int16_t>(column - s->column));
  if (!table || table->count == 0) return nullptr;
  TempText t{w};
  for (uint16_t i = 0; i < table->count; ++i) {
    const RZ_CODE_ENTRY& e = table->entries[i];
    if (i) t.add("/");
    t.doubledSlashes(e.display);
    t.add("\t");
    t.doubledSlashes(e.value ? e.value : e.display);
  }
  return t.text;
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
