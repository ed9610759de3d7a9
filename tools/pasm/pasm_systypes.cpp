// Types of the system type group named in routine arguments and
// variables: an enumeration (or class) that the assembled group does not
// reference yet is given an external reference to the system type group's
// type, so that the object manager resolves its name in the group.
#include "obclassref.h"
#include "obtypedef.h"
#include "pasm_internal.h"

namespace pasm {

void reference_system_type(obThis* ctx, OB_GROUP* group, const std::string& name) {
  if (!ctx->system_group || ob_type_reference(ctx, group, name.c_str()) != OB_NO_CLASS) return;
  const uint16_t id = ob_type_reference(ctx, ctx->system_group, name.c_str());
  if (id == OB_NO_CLASS) return;
  int status = 0;
  ob_add_external_class_ref(ctx, name.c_str(), group, ctx->system_group->group_id, id, 0, &status);
}

}  // namespace pasm
