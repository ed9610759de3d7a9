// A host's lookups before a call: the routine a name and the types of
// argument values choose, and an instance of a class given by name.
#include "exec_local.h"
#include "core/api/obargprep.h"
#include "core/api/obclassref.h"
#include "core/api/obgroup.h"
#include "core/api/obinst.h"
#include "core/api/oboverload.h"
#include "core/api/obsearch.h"

OBEXPORT int32_t OBAPI rt_find_routine_for_args(obThis* ctx, OB_GROUP** group, uint16_t* class_id, const char* name,
                                                const OT_DATA_NODE* args, uint32_t nargs, uint32_t event,
                                                uint16_t* routine_id, int32_t* has_script, uint32_t* reason,
                                                uint16_t* ret_type, uint32_t* kind) {
  *routine_id = RT_NO_ROUTINE;
  *has_script = 0;
  *reason = OB_REASON_NO_NAME;
  if (!args) nargs = 0;
  ArgWords<OB_ARG_TYPE> types(nargs, OB_ARG_TYPE{});
  for (uint32_t i = 0; i < nargs; ++i) ob_describe_arg_type(ctx, &args[i], OB_NO_GROUP, &types[i]);
  uint16_t proto = OB_NO_INDEX;
  const char* library = nullptr;
  ob_type_proto_ref(ctx, group, class_id, name, event ? 1 : 0, OB_ACCESS_NONE, nargs ? types.data() : nullptr, nargs,
                    ret_type, kind, &library, &proto, routine_id, reason);
  if (*routine_id == OB_NO_INDEX || !*group) return 0;
  if (event) *has_script = ob_does_event_script_exist(ctx, OB_HNDL((*group)->group_id, *class_id), *routine_id);
  return 1;
}

OBEXPORT int32_t OBAPI rt_create_obinst(obThis* ctx, const char* class_name, void** out) {
  *out = nullptr;
  OB_GROUP* group = nullptr;
  uint16_t class_id = OB_NO_CLASS;
  if (ob_class_to_create(ctx, class_name, &group, &class_id) != 0) return 0;
  *out = ob_create_obinst(ctx, OB_HNDL(group->group_id, class_id));
  return *out ? 1 : 0;
}
