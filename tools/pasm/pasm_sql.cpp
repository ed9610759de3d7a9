// SQL statement records: 56 bytes in the group's pool with their texts and
// host-variable flags beside them, and the locals that hold declarations.
#include <string.h>

#include <vector>

#include "core/api/obconpool.h"
#include "core/api/oblookup.h"
#include "core/api/obroutine.h"
#include "core/api/obtypedef.h"
#include "core/api/rtsql.h"
#include "pasm_internal.h"
#include "pasm_sql.h"

namespace pasm {
namespace {

// Adds the bytes to the group's pool; the offset with bit 31 set, or 0
// when the pool is full.
uint32_t pooled(obThis* ctx, OB_GROUP* group, const void* data, uint16_t kind, uint16_t count, uint32_t length) {
  const uint32_t offset = ob_add_const_data(ctx, group->conpool, data, kind, count, length);
  return offset == OB_CONST_FAIL ? 0 : offset | OB_CONST_GROUP_BIT;
}

uint32_t pooled_text(obThis* ctx, OB_GROUP* group, const std::string& text) {
  return pooled(ctx, group, text.c_str(), OB_CONST_TEXT, 1, (uint32_t)text.size() + 1);
}

RT_SQL_STMT* record_at(OB_GROUP* group, uint32_t offset) {
  return reinterpret_cast<RT_SQL_STMT*>(OB_CONST_ADDR(group->conpool, offset));
}

}  // namespace

bool declare_statements(obThis* ctx, OB_GROUP* group, const GroupDecl& decl, obtest::Assembly* out,
                        std::string* error) {
  std::vector<const SqlDecl*> all;
  for (const ClassDecl& c : decl.classes)
    for (const RoutineDecl& r : c.routines)
      for (const SqlDecl& s : r.statements) {
        if (out->statements.count(s.id)) {
          *error = at_line(s.line, "statement '" + s.id + "' declared twice");
          return false;
        }
        RT_SQL_STMT rec;
        memset(&rec, 0, sizeof rec);
        rec.sql_text = pooled_text(ctx, group, s.text);
        rec.name = s.name.empty() ? 0 : pooled_text(ctx, group, s.name);
        rec.hostvar_flags =
            s.vars.empty() ? 0
                           : pooled(ctx, group, s.vars.data(), OB_CONST_U16, (uint16_t)s.vars.size(),
                                    (uint32_t)(s.vars.size() * sizeof(uint16_t)));
        rec.dynamic = s.staging ? RT_SQL_ON_STAGING_AREA : 0;
        rec.direction = s.direction;
        rec.columns = s.columns;
        rec.scope_key = s.scope;
        const uint32_t at = pooled(ctx, group, &rec, OB_CONST_REC56, 1, sizeof rec);
        if (!at || !rec.sql_text || (!s.name.empty() && !rec.name) || (!s.vars.empty() && !rec.hostvar_flags)) {
          *error = at_line(s.line, "constant pool full");
          return false;
        }
        out->statements[s.id] = at;
        all.push_back(&s);
      }
  // The declarations a SELECT INTO names may stand anywhere in the group.
  for (const SqlDecl* s : all) {
    if (s->select.empty()) continue;
    auto it = out->statements.find(s->select);
    if (it == out->statements.end()) {
      *error = at_line(s->line, "unknown statement '" + s->select + "'");
      return false;
    }
    record_at(group, out->statements[s->id])->select_decl = it->second;
  }
  return true;
}

bool declare_cursor_locals(obThis* ctx, OB_GROUP* group, const RoutineDecl& r, const obtest::Assembly& assembly,
                           std::string* error) {
  for (const DeclVar& d : r.declarations) {
    auto it = assembly.statements.find(d.id);
    if (it == assembly.statements.end()) {
      *error = at_line(d.line, "unknown statement '" + d.id + "'");
      return false;
    }
    OB_LOOKSYM* locals = &ctx->current_routine->locals;
    if (ob_looksym_reference(ctx, locals, d.local.c_str()) != OB_NO_INDEX) {
      *error = at_line(d.line, "'" + d.local + "' declared twice");
      return false;
    }
    const uint16_t type = d.procedure ? OT_DBPROC : OT_CURSOR;
    const uint16_t flags = (uint16_t)(OT_STYLE_CONST << OT_STYLE_SHIFT);
    int status = 0;
    const uint16_t index = ob_local_var_declare(ctx, group, d.local.c_str(), type, 0, flags, &status);
    if (index == OB_NO_INDEX) {
      *error = at_line(d.line, "local '" + d.local + "' cannot be declared");
      return false;
    }
    OT_DATA_NODE& item = locals->lookup->entries[index].value;
    item.value = it->second;
    item.flags = (uint16_t)((item.flags & ~(OT_STYLE_MASK | OT_FLAG_NULL)) | flags);
  }
  return true;
}

}  // namespace pasm
