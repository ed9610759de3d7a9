// The argument lists of the update methods and the columns they name.
#include <string.h>

#include "core/api/rztable.h"
#include "rzkeyword_tables.h"
#include "table_local.h"

using namespace rztable;

namespace {

// "=(" before the value of column, compute and expression.
bool open_value(RZ_COMPILE_STATE* cs) { return rzCompileEquals(cs) && take(cs, SH_TOKEN_LPAREN); }

// column=("name", orig|new, in|out|inout) behind the word.
bool read_column(RZ_COMPILE_STATE* cs, RZ_METHOD_ARG* arg) {
  arg->kind = RZ_MARG_COLUMN;
  if (!open_value(cs)) return false;
  arg->name = rzCompileString(cs);
  if (!arg->name || !rzCompileComma(cs)) return false;
  int marker = word_id(cs, rzMethodArgKeywords, rzMethodArgKeywordsCount);
  if (marker == RZ_KW_METHODARG_ORIG)
    arg->marker = RZ_MARG_ORIGINAL;
  else if (marker == RZ_KW_METHODARG_NEW)
    arg->marker = RZ_MARG_NEW;
  else
    return false;
  if (!rzCompileComma(cs)) return false;
  int direction = word_id(cs, rzMethodArgKeywords, rzMethodArgKeywordsCount);
  if (direction == RZ_KW_METHODARG_IN)
    arg->direction = RZ_MARG_IN;
  else if (direction == RZ_KW_METHODARG_OUT)
    arg->direction = RZ_MARG_OUT;
  else if (direction == RZ_KW_METHODARG_INOUT)
    arg->direction = RZ_MARG_INOUT;
  else
    return false;
  return take(cs, SH_TOKEN_RPAREN);
}

// compute=("name") behind the word.
bool read_compute(RZ_COMPILE_STATE* cs, RZ_METHOD_ARG* arg) {
  arg->kind = RZ_MARG_COMPUTE;
  if (!open_value(cs)) return false;
  arg->name = rzCompileString(cs);
  return arg->name && take(cs, SH_TOKEN_RPAREN);
}

// expression=("text") behind the word: a statement of any result kind.
bool read_expression(RZ_COMPILE_STATE* cs, RZ_METHOD_ARG* arg) {
  arg->kind = RZ_MARG_EXPRESSION;
  if (!open_value(cs)) return false;
  char* text = rzCompileString(cs);
  if (!text) return false;
  // The table's columns are not known yet: names are resolved when the
  // finishing pass compiles the placeholder again.
  arg->expression = compile_text(cs, RZX_NOT_BUILTIN, text);
  kvstg_fee(cs->pool, text);
  return arg->expression && take(cs, SH_TOKEN_RPAREN);
}

// One entry "(name, kind...)" behind its opening parenthesis.
bool read_argument(RZ_COMPILE_STATE* cs, RZ_METHOD_ARG* arg) {
  arg->argName = rzCompileString(cs);
  if (!arg->argName || !rzCompileComma(cs)) return false;
  bool ok;
  switch (word_id(cs, rzMethodArgKeywords, rzMethodArgKeywordsCount)) {
    case RZ_KW_METHODARG_COLUMN: ok = read_column(cs, arg); break;
    case RZ_KW_METHODARG_COMPUTE: ok = read_compute(cs, arg); break;
    case RZ_KW_METHODARG_EXPRESSION: ok = read_expression(cs, arg); break;
    case RZ_KW_METHODARG_UNUSED:
      arg->kind = RZ_MARG_UNUSED;
      ok = true;
      break;
    default: ok = false;
  }
  return ok && take(cs, SH_TOKEN_RPAREN);
}

// Frees the texts of an argument of a list that failed; a placeholder
// stays with the compile's deferred list.
void drop_argument(RZ_COMPILE_STATE* cs, RZ_METHOD_ARG* arg) {
  kvstg_fee(cs->pool, arg->name);
  kvstg_fee(cs->pool, arg->argName);
}

}  // namespace

extern "C" RZ_METHOD_ARG_LIST* rzCompileProcedureArgs(RZ_COMPILE_STATE* cs) {
  return read_list<RZ_METHOD_ARG_LIST, RZ_METHOD_ARG>(cs, read_argument, drop_argument);
}

extern "C" void rzResolveArgColumns(RZ_ROW_STORE* store, RZ_METHOD_ARG_LIST* args) {
  if (!args) return;
  for (uint16_t i = 0; i < args->count; ++i) {
    RZ_METHOD_ARG* arg = &args->arg[i];
    if (arg->kind != RZ_MARG_COLUMN) continue;
    for (int16_t c = 1; c < store->cellCount; ++c) {
      const RZ_COLUMN& column = store->column[c];
      if ((column.dbName && strcmp(column.dbName, arg->name) == 0) ||
          (column.name && strcmp(column.name, arg->name) == 0))
        arg->column = static_cast<uint16_t>(c);
    }
  }
}
