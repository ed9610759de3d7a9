// The deferred step: the texts that the head and the band entries kept as
// read become statements once, when the first column object is read or
// at the finishing pass.
#include "core/api/rzcompile.h"
#include "core/api/rztable.h"
#include "core/api/rzexpr.h"
#include "rows/api/rzrowstore.h"
#include "kvstg.h"

namespace {

// A kept token value compiled for the kind and shared; the value is
// released.
void* compile_kept(RZ_COMPILE_STATE* cs, void* kept, uint16_t kind) {
  if (!kept) return nullptr;
  SH_TOKEN_VALUE* value = static_cast<SH_TOKEN_VALUE*>(kept);
  RZ_STATEMENT* s = rzStatementIntern(cs, rzCompileStatementText(cs, value->text, kind));
  rzTokenRelease(value);
  return s;
}

}  // namespace

extern "C" void rzCompileBandSlots(RZ_COMPILE_STATE* cs, RZ_BAND* band) {
  band->color = compile_kept(cs, band->color, RZX_STMT_INT);
  band->pointer = compile_kept(cs, band->pointer, RZX_STMT_POINTER);
}

// A table column's compute text becomes its statement of any result; the
// column takes the result's value class as its type and the parser's
// display width as its length. The text is freed; a text that does not
// compile leaves no statement.
extern "C" void rzCompileColumnCompute(RZ_COMPILE_STATE* cs, RZ_COLUMN* column) {
  char* text = column->compute.text;
  RZ_PARSE_CONTEXT* pc = text ? rzCompileParseContext(cs) : nullptr;
  if (!pc) return;
  pc->value_class = RZ_TYPE_CHAR;
  pc->display_width = 0;
  RZ_STATEMENT* s = rzCompileStatementText(cs, text, RZX_NOT_BUILTIN);
  if (s && s->kind == RZX_STMT_NUM) reinterpret_cast<RZ_STMT_NUM_T*>(s)->constant = RZ_NULL_NUMBER;
  kvstg_fee(cs->pool, text);
  column->compute.statement = s;
  column->type = pc->value_class;
  if (pc->display_width > 0) column->length = pc->display_width;
}

extern "C" void rzCompileDeferred(RZ_COMPILE_STATE* cs) {
  if (!cs->deferred_step) return;
  cs->deferred_step = 0;
  RZ_INSTANCE* in = cs->instance;
  if (in->pointer) {
    char* text = static_cast<char*>(in->pointer);
    // A pointer text that does not compile stays as a placeholder, so that
    // the text is written back as read.
    in->pointer = rzCompileStatementText(cs, text, RZX_STMT_POINTER);
    kvstg_fee(cs->pool, text);
  }
  for (RZ_BAND* b = in->header_bands; b; b = b->next) rzCompileBandSlots(cs, b);
  rzCompileBandSlots(cs, in->footer_band);
  rzCompileBandSlots(cs, in->detail_band);
  rzCompileBandSlots(cs, in->summary_band);
  RZ_ROW_STORE* store = in->row_store;
  if (!store || !rzCompileParseContext(cs)) return;
  for (int16_t c = 1; c < store->cellCount; ++c) rzCompileColumnCompute(cs, &store->column[c]);
}
