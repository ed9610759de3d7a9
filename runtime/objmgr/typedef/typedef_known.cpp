// The session's classes resolved last (see typedef_known.h).
#include "typedef_known.h"

#include "obext.h"
#include "typedef_local.h"

namespace {

const OB_EXT_KIND kKnownClasses = {sizeof(TdKnownClasses), nullptr, nullptr};

}  // namespace

const int td_known_slot = ob_ext_register(&kKnownClasses);

void td_known_keep(obThis* ctx, uint32_t generation, const OB_GROUP* from, uint16_t class_id, OB_GROUP* group,
                   OB_CLASS_DEF* def) {
  // Direct: the class of that id in the group itself, or a system class in
  // the session's system type group, whose entry is the class's own.
  const bool own_group =
      group == from || (OB_CLASS_KIND(class_id) == OB_KIND_SYSTEM && group == ctx->system_group);
  const OB_CLASS_ENTRY* e = own_group ? td_entry(group, OB_CLASS_INDEX(class_id)) : nullptr;
  if (!def || !td_entry_in_use(e) || td_entry_kind(e) != OB_CENTRY_LOCAL) return;
  if (TdKnownClass* k = td_known_entry(ctx, from, class_id))
    *k = TdKnownClass{generation, from, ctx->system_group, class_id, group, def};
}
