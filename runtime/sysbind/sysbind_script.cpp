// The scripts the compiled bodies stand for: a session without native
// binding runs a routine's script, so each routine bound to a compiled body
// whose script the source gives is written with a routine record and the
// code an encoder makes of that script.
#include <stdio.h>
#include <string.h>

#include "core/api/obclass.h"
#include "core/api/obproto.h"
#include "core/api/obroutine.h"
#include "core/api/obtypedef.h"
#include "core/api/otvalue.h"
#include "sysbind_local.h"

namespace {

// The class's own prototype at the slot, or 0xFFFF.
uint16_t proto_at(const OB_CLASS_DEF* def, uint16_t slot) {
  for (uint16_t k = 0; k < def->header->protos; ++k)
    if (def->proto_list[k].record->slot == slot) return k;
  return OB_NO_INDEX;
}

// The routine's arguments as the first locals of the open routine, by
// reference where they are passed so.
bool declare_arguments(obThis* ctx, OB_GROUP* group, const SYSBIND_ROUTINE& r) {
  for (uint16_t k = 0; k < r.arg_count; ++k) {
    const SYSBIND_ARG& a = r.args[k];
    const uint16_t type = ob_resolve_type_name(ctx, group, a.type);
    if (type == OB_NO_CLASS) return false;
    uint16_t flags = ot_type_default_flags(ctx, OB_HNDL(group->group_id, type));
    if (a.mode == OB_PASS_REF) flags |= OT_FLAG_BYREF;
    int status = 0;
    if (ob_local_var_declare(ctx, group, a.name, type, 0, flags, &status) == OB_NO_INDEX) return false;
  }
  return true;
}

// One routine's record, arguments and code.
bool declare_script(obThis* ctx, OB_GROUP* group, OB_CLASS_DEF* def, const SYSBIND_ROUTINE& r,
                    SYSBIND_ENCODE encode) {
  const uint16_t proto = proto_at(def, r.slot);
  if (proto == OB_NO_INDEX) return false;
  uint16_t routine_id = OB_NO_INDEX;
  int status = 0;
  const uint16_t symbol = ob_rout_declare(ctx, group, def, r.name, nullptr, r.is_event ? OB_ROUT_EVENT : OB_ROUT_FUNCTION,
                                          OB_ROUTSYM_LOCAL, proto, 0, &routine_id, group->subpool, 0, &status);
  if (symbol == OB_NO_INDEX || routine_id == OB_NO_INDEX) return false;
  def->proto_list[proto].record->symbol = symbol;
  ob_proto_set_routine(ctx, def, proto, routine_id);
  OB_ROUTINE* routine = ob_open_routine(ctx, def, symbol);
  if (!routine) return false;
  char error[256] = "";
  const bool ok = declare_arguments(ctx, group, r) && encode(ctx, group, routine, r.script, error, sizeof error) == 1;
  ob_close_routine(ctx);
  if (!ok) fprintf(stderr, "the script of %s.%s (slot %u): %s\n", r.owner, r.name, r.slot, error);
  return ok;
}

}  // namespace

bool sysbind_declare_scripts(obThis* ctx, OB_GROUP* group, uint16_t class_id, const SYSBIND_ROUTINE* routines,
                             SYSBIND_ENCODE encode) {
  if (!encode) return true;
  OB_GROUP* g = group;
  OB_CLASS_DEF* def = ob_get_class_entry(ctx, &g, class_id);
  if (!def) return false;
  const char* name = ob_class_name(ctx, OB_HNDL(group->group_id, class_id));
  for (const SYSBIND_ROUTINE* r = routines; r->name; ++r) {
    if (!r->script || !name || strcmp(r->owner, name) != 0) continue;
    // The class's tables may have moved with the last routine's record.
    def = ob_get_class_entry(ctx, &g, class_id);
    if (!def || !declare_script(ctx, group, def, *r, encode)) return false;
  }
  return true;
}
