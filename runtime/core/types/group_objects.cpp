// Objects created automatically for a group's variables.
#include "core/api/obinst.h"
#include "core/api/obref.h"
#include "routines_local.h"

namespace {

// Creation and release both apply this test, so a variable that got an object here is recognised
// again when it is cleared. Arrays and values not held in heap style are left out even with the
// auto-instantiate flag set.
bool autoinstantiated(const OB_LOOKUP_ENTRY& entry) {
  const OT_DATA_NODE& v = entry.value;
  return (v.flags & OT_FLAG_INUSE) && OB_VAR_KIND(v.flags) == OB_VAR_ORDINARY && OB_CLASS_KIND(v.type) != 0 &&
         OT_STYLE(v.flags) == OT_STYLE_HEAP && !(v.flags & OT_FLAG_ARRAY) && (v.flags & OT_FLAG_AUTOINST);
}

}  // namespace

OBEXPORT uint32_t OBAPI ob_init_group_objects(obThis* ctx, OB_GROUP* group) {
  OB_LOOKSYM* table = ob_group_var_table(ctx, group);
  uint32_t n = routines_entry_count(table);
  for (uint32_t i = 0; i < n; i++) {
    OB_LOOKUP_ENTRY& entry = table->lookup->entries[i];
    // A variable that already holds an object keeps it, so calling this again creates nothing new.
    if (!autoinstantiated(entry) || entry.value.value) continue;
    OB_OBJECT* inst = nullptr;
    OB_OBJECT_LOCAL::create(ctx, group, entry.value.type, nullptr, &inst);
    entry.value.value = (uint32_t)(uintptr_t)inst;
    // The reference is tied to the address of the variable's value; ob_clear_table_objects passes
    // that same address to drop it.
    if (inst) ob_insert_inst_ref_dbg(ctx, inst, &entry.value.value, __FILE__, __LINE__);
  }
  // This is the number of table entries, not of objects made.
  return n;
}

int ob_clear_table_objects(obThis* ctx, OB_LOOKSYM* table) {
  int released = 0;
  for (uint32_t i = 0, n = routines_entry_count(table); i < n; i++) {
    OB_LOOKUP_ENTRY& entry = table->lookup->entries[i];
    if (!autoinstantiated(entry) || !entry.value.value) continue;
    ob_clear_instance_ref(ctx, &entry.value.value);
    // A zero word lets the next initialisation make a fresh object.
    entry.value.value = 0;
    // A yes-or-no result: three released objects still give 1.
    released = 1;
  }
  return released;
}

OBEXPORT int OBAPI ob_clear_group_objects(obThis* ctx, OB_GROUP* group) {
  return ob_clear_table_objects(ctx, ob_group_var_table(ctx, group));
}
