// CREATE USING: an instance of a class named at run time.
#include "core/api/obenum.h"
#include "core/api/obfield.h"
#include "core/api/obgroup.h"
#include "core/api/obinst.h"
#include "core/api/obsearch.h"
#include "core/api/rterror.h"

#include "instance_private.h"

OBEXPORT int32_t OBAPI ob_class_to_create(obThis* ctx, const char* name, OB_GROUP** group, uint16_t* class_id) {
  uint16_t group_id = OB_NO_GROUP;
  // A system class is found like any other: the system type group declares
  // each among the global symbols of the system library, first on every
  // session's library list.
  *class_id = name ? ob_global_class_search(ctx, name, &group_id) : static_cast<uint16_t>(OB_NO_CLASS);
  *group = group_id != OB_NO_GROUP ? ob_group_find(ctx, group_id) : nullptr;
  // Only classes make instances: neither a built-in type nor a missing one.
  const uint16_t kind = OB_CLASS_KIND(*class_id);
  if (!*group || (kind != OB_KIND_SYSTEM && kind != OB_KIND_APPL)) return OB_E_NOCLASS;
  if (ob_is_type_enum(ctx, *group, *class_id)) return OB_E_ENUMTYPE;
  if (obIsClassAutoinstantiate(ctx, OB_HNDL(group_id, *class_id))) return OB_E_AUTOINST;
  return 0;
}

OBEXPORT int32_t OBAPI ob_create_object_using(obThis* ctx, OT_DATA_NODE* result, OB_OBJECT*, const char* name) {
  OB_GROUP* group = nullptr;
  uint16_t class_id = OB_NO_CLASS;
  int32_t code = ob_class_to_create(ctx, name, &group, &class_id);
  OB_OBJECT* inst = nullptr;
  if (code == 0 && (OB_OBJECT_LOCAL::create(ctx, group, class_id, nullptr, &inst) < 0 || !inst))
    code = OB_E_NOINSTANCE;
  ob_fill_create_result(result, inst, class_id);
  if (code < 0)
    _rt_formatted_error(ctx, code == OB_E_AUTOINST ? RT_ERR_CREATE_AUTOINST : RT_ERR_CREATE_USING, name ? name : "");
  return code;
}
