// Finding the routines of a class by name for the automation and remote
// layers, by name and signature string, and the event queries by class.
#include <string.h>
#include <strings.h>

#include "kvstg.h"
#include "core/api/obinst.h"
#include "overload_local.h"

namespace {

const char* plain(const char* name) { return name[0] == '+' ? name + 1 : name; }

// Routine names compare case-insensitively, an event's without its "+".
bool same_routine_name(const OB_GROUP* group, const OB_PROTOTYPE* rec, const char* name) {
  // The "+" is dropped from both sides, so "+Open" and "open" match, and so would an event and a
  // function of the same name.
  return strcasecmp(plain(overload::proto_name(group, rec)), plain(name)) == 0;
}

// The group and class id of the instance's class; false without one.
bool instance_class(obThis* ctx, OB_OBJECT* inst, OB_GROUP** group, uint16_t* class_id) {
  // Returning here leaves the two outputs unset, so callers must test the result before using
  // them.
  if (!inst) return false;
  *class_id = ob_get_obinst_class_id(ctx, inst, group);
  return *group && *class_id != OB_NO_CLASS;
}

}  // namespace

// Describes the first routine whose name matches and counts all that do, so a caller sees an
// overloaded name as matches above 1 while the other outputs belong to the first. The outputs are
// reset up front and so are defined on every early return. The type array comes from the session's
// pool and is not freed here.
OBEXPORT int32_t OBAPI ob_lookup_routine_by_name(obThis* ctx, OB_OBJECT* inst, const char* name, uint16_t* slot,
                                                 uint32_t* matches, int* event, uint32_t* param_count,
                                                 uint16_t** param_types, int* varargs) {
  *slot = OB_NO_INDEX;
  *matches = 0;
  *event = 0;
  *param_count = 0;
  *param_types = nullptr;
  *varargs = 0;
  OB_GROUP* group;
  uint16_t cls;
  if (!name || !instance_class(ctx, inst, &group, &cls)) return OB_E_FAIL;
  bool failed = false;
  // The callback returns true to go on to the next routine and false to end the walk.
  overload::each_slot_routine(ctx, &group, &cls, [&](const overload::SlotRoutine& r) {
    const OB_PROTOTYPE* rec = r.entry->record;
    if (!same_routine_name(r.group, rec, name)) return true;
    // Later matches are only counted; the outputs were filled when the count was still 0.
    if ((*matches)++) return true;
    *slot = r.slot;
    *event = (rec->flags & OB_PROTO_EVENT) != 0;
    uint32_t count = OB_PROTO_PARMS(rec->flags);
    const OB_PARAM_DESC* params = ob_proto_params(r.group, rec);
    // Without descriptors there is nothing to read, so the routine is reported as having no
    // parameters.
    if (count && !params) count = 0;
    if (count && OB_PARM_MODE(params[count - 1].flags) == OB_PASS_VARARGS) {
      *varargs = 1;
      // The variable part is reported through varargs alone: three descriptors with the last one
      // varargs give a count of 2, and a lone varargs descriptor gives 0 and no array.
      count--;
    }
    *param_count = count;
    if (count) {
      *param_types = (uint16_t*)kvstg_alc(ctx->pool, (DWORD)(count * sizeof(uint16_t)), nullptr);
      if (!*param_types) {
        failed = true;
        return false;
      }
      for (uint32_t i = 0; i < count; i++) (*param_types)[i] = params[i].type;
    }
    return true;
  });
  // The match was counted before the allocation failed, so the count is taken back to keep a
  // half-described routine from looking found.
  if (failed) {
    *slot = OB_NO_INDEX;
    *param_count = 0;
    *matches = 0;
    return OB_E_FAIL;
  }
  return *matches ? 0 : OB_E_FAIL;
}

// Unlike ob_lookup_routine_by_name, this demands a unique name: a second match makes the call fail
// as ambiguous.
OBEXPORT int32_t OBAPI ob_find_routine_by_name(obThis* ctx, OB_OBJECT* inst, const char* name, uint16_t* slot,
                                               uint16_t* proto) {
  *slot = OB_NO_INDEX;
  *proto = OB_NO_INDEX;
  OB_GROUP* group;
  uint16_t cls;
  if (!name || !instance_class(ctx, inst, &group, &cls)) return OB_E_NO_SUCH_ROUTINE;
  uint32_t found = 0;
  overload::each_slot_routine(ctx, &group, &cls, [&](const overload::SlotRoutine& r) {
    if (!same_routine_name(r.group, r.entry->record, name)) return true;
    // Two matches already settle the answer, so the walk stops early.
    if (++found > 1) return false;
    *slot = r.slot;
    *proto = r.proto;
    return true;
  });
  if (found == 0) return OB_E_NO_SUCH_ROUTINE;
  // The slot and proto of the first match stand only here; the ambiguous case below wipes them.
  if (found == 1) return 0;
  *slot = OB_NO_INDEX;
  *proto = OB_NO_INDEX;
  return OB_E_AMBIGUOUS_ROUTINE;
}

// Succeeds on the first routine that matches in both name and signature. On failure, status tells
// whether the name was absent or was present only with other signatures.
OBEXPORT int32_t OBAPI ob_find_routine_by_signature(obThis* ctx, OB_GROUP** group, uint16_t* class_id,
                                                    const char* name, const char* signature, uint16_t* slot,
                                                    OB_GROUP** impl_group, OB_PROTO_ENTRY** entry,
                                                    uint32_t* status, int skip_forwarded) {
  *slot = OB_NO_INDEX;
  *impl_group = nullptr;
  *entry = nullptr;
  *status = OB_SIG_NO_NAME;
  if (!name || !signature) return OB_E_FAIL;
  overload::each_slot_routine(ctx, group, class_id, [&](const overload::SlotRoutine& r) {
    const OB_PROTOTYPE* rec = r.entry->record;
    // Skipped before the name test, so a forwarded routine does not change status either.
    if (skip_forwarded && (rec->flags2 & OB_PROTO2_FORWARD)) return true;
    if (!same_routine_name(r.group, rec, name)) return true;
    // The signature must match exactly, including case, although the name need not.
    if (strcmp(ob_const_text(r.group->type_table->proto_args, rec->signature), signature) != 0) {
      *status = OB_SIG_OTHER_SIGNATURE;
      return true;
    }
    *slot = r.slot;
    *impl_group = r.group;
    *entry = r.entry;
    return false;
  });
  // The entry is set only on a full match, so it doubles as the found mark.
  if (!*entry) return OB_E_FAIL;
  *status = 0;
  return 0;
}

OBEXPORT const char* OBAPI ob_event_module_name(obThis*, OB_CLASS_DEF* def, uint16_t symbol) {
  const OB_LOOKUP* table = def ? def->routine_names.lookup : nullptr;
  if (!table || !table->entries || symbol >= table->count) return nullptr;
  const OB_LOOKUP_ENTRY& e = table->entries[symbol];
  if (!(e.value.flags & OT_FLAG_INUSE)) return nullptr;
  // The records are packed: the pool is read into a local, not bound to a
  // member.
  const OB_CONPOOL* names = table->names;
  // A table without a pool of its own takes its names from the symbol table that holds it.
  if (!names) names = def->routine_names.names;
  return plain(ob_const_text(names, e.name));
}

OBEXPORT int OBAPI ob_has_events(obThis* ctx, OB_CLASS_HNDL cls) {
  OB_GROUP* g;
  uint16_t id;
  OB_CLASS_DEF* def = overload::resolved_class(ctx, cls, &g, &id);
  // A class that cannot be resolved counts as having no events.
  return def && def->header->scripted_events ? 1 : 0;
}
