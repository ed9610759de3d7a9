// Routine symbols of a class's routine-name table and the current routine.
#include <string.h>

#include <string>

#include "core/api/obmgr.h"
#include "core/api/obproto.h"
#include "routines_local.h"

namespace {

// Declares routine symbols in a class's name table and makes one of the class's routines current.
// A local symbol holds its prototype's index, another kind the global-symbol index. Opening goes
// from the symbol to the prototype and from the prototype's code to the routine record, so a
// routine opens only when its prototype record carries the id that ob_rout_declare hands back
// through routine_id.
void set_symbol(OB_LOOKUP_ENTRY* entry, uint16_t value, uint16_t symbol_kind) {
  entry->value.value = value;
  entry->value.flags = (uint16_t)(OB_ROUTSYM_FLAGS | ((symbol_kind << OB_ROUTSYM_KIND_SHIFT) & OB_ROUTSYM_KIND_MASK));
  entry->value.type = OB_ROUTSYM_TYPE;
}

// The routine id of a new record, or 0xFFFF.
uint16_t new_routine(obThis* ctx, OB_CLASS_DEF* def, int kind, uint16_t proto, KVSTG_SUBPOOL* sub) {
  if (!def->routlist) return OB_NO_INDEX;
  return ob_add_routine(ctx, def->routlist, (uint16_t)(kind == OB_ROUT_EVENT), proto, sub);
}

uint16_t proto_code(OB_CLASS_DEF* def, uint16_t proto) {
  if (!def->header || !def->proto_records || proto >= def->header->protos) return OB_NO_INDEX;
  return def->proto_records[proto].code;
}

}  // namespace

OBEXPORT uint16_t OBAPI ob_rout_declare(obThis* ctx, OB_GROUP*, OB_CLASS_DEF* def, const char* name,
                                        const char* declared_name, int kind, uint16_t symbol_kind, uint16_t proto,
                                        uint16_t glbsym, uint16_t* routine_id, KVSTG_SUBPOOL* sub, int code_flag,
                                        int* status) {
  RoutinesTrace trace(ctx, "ob_rout_declare");
  *status = 0;
  std::string symbol = declared_name ? declared_name : name;
  // With the prefix an event and a function of the same name are different symbols: the event
  // "clicked" is stored as "+clicked".
  if (kind == OB_ROUT_EVENT) symbol.insert(symbol.begin(), OB_EVENT_PREFIX);
  OB_LOOKSYM* table = &def->routine_names;
  uint16_t index = ob_looksym_reference(ctx, table, symbol.c_str());
  // Overloads share a name, so the walk goes on until an entry holds this prototype; of_calc with
  // prototypes 0 and 1 gets two entries.
  while (index != OB_NO_INDEX && (uint16_t)table->lookup->entries[index].value.value != proto)
    index = ob_looksym_next_reference(ctx, table, symbol.c_str());
  bool is_new = index == OB_NO_INDEX;
  if (is_new) {
    int declared = 0;
    index = ob_looksym_dup_declare(ctx, table, symbol.c_str(), &declared);
    if (declared == OB_SYM_NOMEM || index == OB_NO_INDEX) {
      *status = 1;
      return OB_NO_INDEX;
    }
  }
  OB_LOOKUP_ENTRY* entry = &table->lookup->entries[index];
  if (symbol_kind != OB_ROUTSYM_LOCAL) {
    set_symbol(entry, glbsym, symbol_kind);
    if (routine_id) *routine_id = OB_NO_INDEX;
  } else {
    if (routine_id) {
      // A new entry always gets a new record, whatever code its prototype holds. A found one
      // reuses the record its prototype names, and gets a new one only when no code is there.
      uint16_t code = is_new ? OB_NO_INDEX : proto_code(def, proto);
      if (code == OB_NO_INDEX)
        code = new_routine(ctx, def, kind, proto, sub);
      else
        ob_reuse_routine(ctx, def->routlist, code, proto, sub, code_flag);
      *routine_id = code;
    }
    set_symbol(entry, proto, symbol_kind);
  }
  return index;
}

OBEXPORT OB_ROUTINE* OBAPI ob_open_routine(obThis* ctx, OB_CLASS_DEF* def, uint16_t symbol) {
  RoutinesTrace trace(ctx, "ob_open_routine");
  OB_ROUTINE* routine = nullptr;
  OB_LOOKUP_ENTRY* entry = routines_entry(&def->routine_names, symbol);
  if (entry && (entry->value.flags & OT_FLAG_INUSE)) {
    uint16_t code = proto_code(def, (uint16_t)entry->value.value);
    OB_ROUTLIST* list = def->routlist;
    // Only the index part of the id is compared with the list. When any check fails,
    // current_routine keeps what it had.
    if (code != OB_NO_INDEX && list && OB_ROUTINE_INDEX(code) < list->used) {
      OB_ROUTINE* record = &list->records[OB_ROUTINE_INDEX(code)];
      if (record->header && record->header->in_use) routine = record;
    }
  }
  if (routine) ctx->current_routine = routine;
  return routine;
}

OBEXPORT void OBAPI ob_close_routine(obThis* ctx) {
  RoutinesTrace trace(ctx, "ob_close_routine");
  ctx->current_routine = nullptr;
}

OBEXPORT const char* OBAPI ob_routine_name_by_id(obThis*, OB_CLASS_DEF* def, uint16_t symbol) {
  OB_LOOKUP_ENTRY* entry = routines_entry(&def->routine_names, symbol);
  return entry ? routines_entry_name(&def->routine_names, entry) : nullptr;
}
