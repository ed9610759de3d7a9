// The dump of one routine: its source, symbol table, constant pool, line
// table, stack need and the listing of its instructions.
#include <string.h>

#include <string>

#include "core/api/obconpool.h"
#include "core/api/obgroup.h"
#include "core/api/obmgr.h"
#include "core/api/obpcode.h"
#include "core/api/obproto.h"
#include "core/api/obroutine.h"
#include "core/api/obroutlist.h"
#include "core/api/obtypedef.h"
#include "core/api/otvalue.h"
#include "core/api/smopcode.h"
#include "devsupport/debug/debug_dump.h"
#include "devsupport/debug/debug_dump_local.h"
#include "shdbg.h"

namespace dbgdump {

const char* entry_name(const OB_LOOKSYM& table, uint32_t index) {
  const OB_LOOKUP* t = table.lookup;
  OB_CONPOOL* names = table.names ? table.names : t ? t->names : nullptr;
  if (!t || !names || index >= t->count || !(t->entries[index].value.flags & OT_FLAG_INUSE)) return nullptr;
  return ob_const_text(names, t->entries[index].name);
}

void dump_symbols(const OB_LOOKSYM& table, const char* heading, long category) {
  _sh_dbg_out(category, "****** %s ******\n", heading);
  const OB_LOOKUP* t = table.lookup;
  for (uint32_t i = 0; t && i < t->count; ++i)
    if (const char* name = entry_name(table, i))
      _sh_dbg_out(category, "%s to %s\n", reference_kind_name(t->entries[i].value.flags >> 6), name);
}

void dump_listing(const OB_PCODE_BLK* blk, long category) {
  for (uint32_t pc = 0; pc < blk->code_length;) {
    const uint16_t* ins = blk->code + pc / 2;
    const uint16_t op = ins[0];
    const SM_OPCODE_INFO* info = rt_pcode_info(op);
    if (op >= SM_OPCODE_COUNT || !info) {
      _sh_dbg_out(category, "(dumpRoutine) bad opcode: %u at offset: %u.\n", (unsigned)op, pc);
      return;
    }
    const uint32_t n = info->operand_words;
    const char* name = info->name;
    const int a = n > 0 ? (int16_t)ins[1] : 0, b = n > 1 ? (int16_t)ins[2] : 0, c = n > 2 ? (int16_t)ins[3] : 0,
              d = n > 3 ? (int16_t)ins[4] : 0, e = n > 4 ? (int16_t)ins[5] : 0;
    switch (n) {
      case 0: _sh_dbg_out(category, "@%03u (%s), opcode: %u\n", pc, name, (unsigned)op); break;
      case 1: _sh_dbg_out(category, "@%03u (%s %d), opcode: %u\n", pc, name, a, (unsigned)op); break;
      case 2: _sh_dbg_out(category, "@%03u (%s %d %d), opcode: %u\n", pc, name, a, b, (unsigned)op); break;
      case 3: _sh_dbg_out(category, "@%03u (%s %d %d %d), opcode: %u\n", pc, name, a, b, c, (unsigned)op); break;
      case 4:
        _sh_dbg_out(category, "@%03u (%s %d %d %d %d), opcode: %u\n", pc, name, a, b, c, d, (unsigned)op);
        break;
      case 5:
        _sh_dbg_out(category, "@%03u (%s %d %d %d %d %d), opcode: %u\n", pc, name, a, b, c, d, e, (unsigned)op);
        break;
      default: _sh_dbg_out(category, "@%u\t(%s Invalid args), opcode: %u\n", pc, name, (unsigned)op); break;
    }
    pc += 2 + 2 * n;
  }
}

}  // namespace dbgdump

extern "C" {

KVEXPORT void ob_dump_routine(obThis* ctx, OB_GROUP* group, OB_CLASS_DEF* cls, const OB_PROTOTYPE* routine,
                     const OB_ROUTINE* body, long category) {
  if (!ob_traced(ctx, category) || !group || !cls || !cls->record || !routine) return;
  const char* kind = (routine->flags & OB_PROTO_EVENT) ? "Event" : "Function";
  const char* class_name = ot_get_class_name(ctx, group, cls->record->class_id);
  if (!class_name) class_name = "";
  const char* name = group->type_table ? ob_const_text(group->type_table->proto_names, routine->name) : "";
  if (name[0] == OB_EVENT_PREFIX) ++name;
  _sh_dbg_out(category, "%s %s::%s()\n", kind, class_name, name);
  SH_DBG_CONTEXT* trace = ctx->trace;
  sh_dbg_start_indent(trace);
  _sh_dbg_out(category, "Source code:\n");
  if (body && body->source && body->source_length)
    _sh_dbg_out(category, "%s\n", std::string(body->source, strnlen(body->source, body->source_length)).c_str());
  else
    _sh_dbg_out(category, "Empty\n");
  if (!body) {
    _sh_dbg_out(category, "No routine body.\n");
  } else {
    dbgdump::dump_symbols(body->locals, "Routine Symbol Table", category);
    const OB_LOOKUP* locals = body->locals.lookup;
    dbgdump::dump_conpool(ctx, body->locals.names ? body->locals.names : locals ? locals->names : nullptr,
                          "Routine symbel table constant pool", category);
    dbgdump::dump_conpool(ctx, body->consts, "Routine Local Constant Pool", category);
    if (const OB_PCODE_BLK* blk = body->code) {
      _sh_dbg_out(category, "Line Table: (%d)\n", (int)blk->line_count);
      for (uint32_t i = 0; blk->lines && i < blk->line_count; ++i)
        _sh_dbg_out(category, "Line %d @%03u\n", (int)blk->lines[i].line, (unsigned)blk->lines[i].pc);
      _sh_dbg_out(category, "Max Stack %u.\n", (unsigned)blk->max_stack);
      if (blk->code) dbgdump::dump_listing(blk, category);
    }
  }
  sh_dbg_end_indent(trace);
  _sh_dbg_out(category, "End of %s %s::%s()\n", kind, class_name, name);
}

}  // extern "C"
