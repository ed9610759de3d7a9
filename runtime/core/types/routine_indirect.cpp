// Global-function references of routine-name tables, followed to the class
// that defines the function.
#include "core/api/obclassref.h"
#include "core/api/obglbsym.h"
#include "routines_local.h"

namespace {

// References form chains through groups; a chain longer than this loops.
const int kMaxLinks = 256;

}  // namespace

// Follows global symbols from class to class until a symbol of another kind is reached. Returns 1
// then, 0 when a link leads nowhere, and otherwise the result of ob_link_resolve_external. The
// three arguments move on with each link followed, so a failure further along leaves them at the
// last class reached.
OBEXPORT int OBAPI ob_func_indirect(obThis* ctx, OB_GROUP** group, OB_CLASS_DEF** def, uint16_t* symbol) {
  OB_LOOKUP_ENTRY* entry = routines_entry(&(*def)->routine_names, *symbol);
  if (!entry) return 0;
  for (int link = 0; OB_ROUTSYM_KIND(entry->value.flags) == OB_ROUTSYM_GLOBAL; link++) {
    OB_GLBSYM* table = (*group)->glbsym;
    uint16_t index = (uint16_t)entry->value.value;
    if (link == kMaxLinks || !table || index >= table->count) return 0;
    OB_GLBSYM_ENTRY* ref = &table->entries[index];
    // A reference counts as resolved only if it also names a symbol index; linking must return 1
    // before its fields are used.
    if (OB_GLB_STATE(ref->flags) != OB_GLB_RESOLVED || ref->word8 == OB_NO_INDEX) {
      int linked = ob_link_resolve_external(ctx, *group, ref);
      if (linked != 1) return linked;
    }
    OB_GROUP* owner = ob_group_find(ctx, ref->group);
    OB_GROUP* defining = owner;
    OB_CLASS_DEF* target = owner ? ob_get_class_entry(ctx, &defining, OB_APPL_CLASS_ID(ref->word6)) : nullptr;
    OB_LOOKUP_ENTRY* next = target ? routines_entry(&target->routine_names, ref->word8) : nullptr;
    if (!next) return 0;
    *group = defining;
    *def = target;
    *symbol = ref->word8;
    entry = next;
  }
  return 1;
}
