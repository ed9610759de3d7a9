// The instance's parse context over its row store's columns, and the
// compile of a text for the instance that shows a failure to the user.
#include <string.h>

#include "core/api/rzparser.h"
#include "core/api/rztext.h"
#include "fjstr.h"
#include "kvapi.h"
#include "rows/api/rzrowstore.h"
#include "windows.h"

namespace {

// Exclamation icon, task-modal.
constexpr UINT kParseErrorBoxStyle = MB_ICONEXCLAMATION | MB_TASKMODAL;
// The instance's style bit that keeps parse errors to itself.
constexpr uint32_t kStyleQuietParse = 0x10;

void release(RZ_INSTANCE* in, RZ_PARSE_CONTEXT* pc) {
  if (!pc) return;
  if (pc->column_hash) shhash_delete(pc->column_hash);
  kvstg_fee(in->pool, pc->columns);
  kvstg_fee(in->pool, pc);
}

}  // namespace

extern "C" void* KVAPI rzHashKeyOfEntry(void* entry) { return static_cast<RZ_PARSE_COLUMN*>(entry)->name; }

extern "C" void rzInitParseContext(RZ_INSTANCE* in) {
  release(in, in->parse_context);
  in->parse_context = nullptr;
  RZ_PARSE_CONTEXT* pc = static_cast<RZ_PARSE_CONTEXT*>(kvstg_alc(in->pool, sizeof(RZ_PARSE_CONTEXT), in->sub));
  if (!pc) return;
  memset(pc, 0, sizeof *pc);
  pc->pool = in->pool;
  pc->sub = in->sub;
  pc->runtime_context = in->runtime_context;
  pc->group_count = static_cast<uint16_t>(in->group_count);
  pc->object_hash = in->name_hash;
  RZ_ROW_STORE* store = in->row_store;
  int32_t cells = store ? store->cellCount : 1;
  pc->column_count = static_cast<int16_t>(cells);
  in->parse_context = pc;
  if (!store) return;
  pc->arguments = store->argDefs;
  pc->column_hash = shhash_new(rzHashSize(cells + cells / 4), rzHashKeyOfEntry, 1, SHHASH_KEY_TEXT, in->pool, in->sub);
  if (cells > 1)
    pc->columns = static_cast<RZ_PARSE_COLUMN*>(kvstg_alc(in->pool, (cells - 1) * sizeof(RZ_PARSE_COLUMN), in->sub));
  if (!pc->column_hash || (cells > 1 && !pc->columns)) {
    release(in, pc);
    in->parse_context = nullptr;
    return;
  }
  for (int32_t c = 1; c < cells; ++c) {
    RZ_COLUMN* column = &store->column[c];
    RZ_PARSE_COLUMN* entry = &pc->columns[c - 1];
    *entry = RZ_PARSE_COLUMN{column->type, 0, column->name, static_cast<uint32_t>(c),
                             static_cast<uint32_t>(column->length)};
    if (!column->name) continue;
    fjstrlwr(column->name);
    shhash_insert(pc->column_hash, entry);
  }
}

extern "C" RZ_STATEMENT* rzParseExpr(RZ_INSTANCE* in, const char* text, uint16_t kind) {
  if (!in->parse_context) rzInitParseContext(in);
  RZ_PARSE_CONTEXT* pc = in->parse_context;
  if (!pc) return nullptr;
  // The object hash is the instance's as it is now: the compile's own hash
  // ends with the compile, and attaching the control makes a new one.
  pc->object_hash = in->name_hash;
  char error[256];
  pc->text = text;
  RZ_STATEMENT* s = rzParseStatement(pc, kind, kind == RZX_STMT_INT || kind == RZX_STMT_FORMAT, error);
  pc->text = nullptr;
  bool quiet = (in->style & kStyleQuietParse) || (in->state2 & (RZ_SF2_NESTED | RZ_SF2_NO_USER_INTERFACE));
  if (error[0] && !quiet)
    MessageBoxA(nullptr, error, in->message_title ? in->message_title : "Rowscriber", kParseErrorBoxStyle);
  return s;
}
