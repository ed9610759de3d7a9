// The table's filter: a boolean expression without a constant part.
#include "core/api/rztable.h"
#include "table_local.h"

extern "C" RZ_STATEMENT* rzCompileFilter(RZ_COMPILE_STATE* cs, const char* text) {
  return rztable::compile_text(cs, RZX_STMT_BOOL, text);
}
