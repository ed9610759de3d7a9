// Binding a declared external function to the export it names.
#include "core/api/obconpool.h"
#include "core/api/obgroup.h"
#include "core/api/obtypedef.h"
#include "core/api/otdllcall.h"
#include "core/api/rterror.h"

namespace {

const char* proto_text(const OB_GROUP* group, uint32_t offset) {
  return reinterpret_cast<const char*>(OB_CONST_ADDR(group->type_table->proto_names, offset));
}

}  // namespace

OBEXPORT void* OBAPI ot_bind_external_func(obThis* ctx, OB_GROUP* group, OB_PROTO_ENTRY* routine, const char* name) {
  const OB_PROTOTYPE* proto = routine->record;
  if (!group || !group->type_table) return nullptr;
  // A declaration without a library names none that could be opened.
  if (proto->library == OB_CONST_FAIL) {
    _rt_formatted_error(ctx, RT_ERR_DLL_OPEN, "");
    return nullptr;
  }
  const char* library = proto_text(group, proto->library);
  const char* export_name = proto->alias != OB_CONST_FAIL ? proto_text(group, proto->alias) : name;
  void* fn = ot_get_dll_funcptr_by_name(ctx, library, export_name);
  if (fn) routine->native = fn;
  return fn;
}
