// The session's classes resolved last (see typedef_known.h).
#include "typedef_known.h"

#include "core/api/obext.h"
#include "typedef_local.h"

namespace {

const OB_EXT_KIND kKnownClasses = {sizeof(TdKnownClasses), nullptr, nullptr};
const OB_EXT_FIXED_KIND kRegistered(OB_EXT_KNOWN_CLASSES, &kKnownClasses);

}  // namespace

void td_known_keep(obThis* ctx, uint32_t generation, const OB_GROUP* from, uint16_t class_id, OB_GROUP* group,
                   OB_CLASS_DEF* def) {
  if (!def || !td_direct(ctx, from, class_id, group)) return;
  if (TdKnownClass* k = td_known_entry(ctx, from, class_id))
    *k = TdKnownClass{generation, from, ctx->system_group, class_id, group, def};
}
