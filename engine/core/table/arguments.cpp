// The table's retrieval-argument definitions: arguments=(("name", type), ...).
#include "core/api/rztable.h"
#include "rzkeyword_tables.h"
#include "table_local.h"

using namespace rztable;

namespace {

// The argument type and list flag of a type word.
RZ_ARG_DEF type_of(int id) {
  // The null name is only a filler, since read_definition takes just the type and the list flag. A
  // list word shares the type of its single form: RZ_KW_ARGTYPE_NUMBERLIST gives RZ_ARG_NUMBER
  // with list 1.
  switch (id) {
    case RZ_KW_ARGTYPE_STRING: return {nullptr, RZ_ARG_STRING, 0};
    case RZ_KW_ARGTYPE_NUMBER: return {nullptr, RZ_ARG_NUMBER, 0};
    case RZ_KW_ARGTYPE_DATETIME: return {nullptr, RZ_ARG_DATETIME, 0};
    case RZ_KW_ARGTYPE_DATE: return {nullptr, RZ_ARG_DATE, 0};
    case RZ_KW_ARGTYPE_TIME: return {nullptr, RZ_ARG_TIME, 0};
    case RZ_KW_ARGTYPE_STRINGLIST: return {nullptr, RZ_ARG_STRING, 1};
    case RZ_KW_ARGTYPE_NUMBERLIST: return {nullptr, RZ_ARG_NUMBER, 1};
    case RZ_KW_ARGTYPE_DATETIMELIST: return {nullptr, RZ_ARG_DATETIME, 1};
    case RZ_KW_ARGTYPE_DATELIST: return {nullptr, RZ_ARG_DATE, 1};
    default: return {nullptr, RZ_ARG_TIME, 1}; /* TIMELIST */
  }
}

// One definition "(name, type)" behind its opening parenthesis.
bool read_definition(RZ_COMPILE_STATE* cs, RZ_ARG_DEF* def) {
  // The name goes into the definition before the later steps can fail, so drop_definition can find
  // and release it.
  def->name = rzCompileString(cs);
  if (!def->name || !rzCompileComma(cs)) return false;
  int id = word_id(cs, rzArgumentTypeKeywords, rzArgumentTypeKeywordsCount);
  if (id < 0) return false;
  RZ_ARG_DEF form = type_of(id);
  // The fields are copied one by one because assigning the whole form would overwrite the name
  // just read with null.
  def->type = form.type;
  def->list = form.list;
  return take(cs, SH_TOKEN_RPAREN);
}

// Releases the name alone; the definition's own storage is not touched here.
void drop_definition(RZ_COMPILE_STATE* cs, RZ_ARG_DEF* def) { kvstg_fee(cs->pool, def->name); }

}  // namespace

// Null means failure to read_value, which then fails the table entry.
extern "C" RZ_ARG_DEF_LIST* rzCompileArguments(RZ_COMPILE_STATE* cs) {
  return read_list<RZ_ARG_DEF_LIST, RZ_ARG_DEF>(cs, read_definition, drop_definition);
}
