// The Create method of the rowscriber and datastore classes: a new engine
// object compiled from source syntax replaces the one the control shows.
#include <string.h>

#include "shell/api/fnactive.h"
#include "shell/attributes/fnrecreate.h"
#include "shell/api/fnrzbind.h"
#include "kvstg.h"
#include "core/api/obliblist.h"
#include "core/api/obfield.h"
#include "core/api/otarglist.h"
#include "core/api/otrefpak.h"

namespace {

constexpr size_t kErrorRoom = 256;
constexpr uint16_t kIntegerFlags = 0x0500;

// The engine's message as the by-reference argument's new text.
void give_errors(obThis* C, OT_REFPAK* errors, const char* text) {
  auto* pool = C->pool;
  auto* sub = C->lvalue_subpool;
  char* copy = kvstg_strdup(pool, text, sub);
  if (!copy) copy = kvstg_strdup(pool, "", sub);
  if (copy) ot_assign_ref_string(C, errors, copy, 0);
}

// The new engine object loads nested definitions from the session's
// libraries, then replaces the control's: 1, or 0 when no new window could
// be made (the object is freed then and the control keeps its old one).
int replace(obThis* C, FN_CTLDATA* rec, RZ_INSTANCE* engine_object) {
  int count = 0;
  if (char** libraries = ob_get_liblist(C, &count)) {
    if (auto set_library = FN_RZ(C, rzSetLibrary)) set_library(engine_object, libraries, (uint16_t)count);
    ob_free_memory(C, libraries);
  }
  if (FN_RowscriberReplace(C, rec, engine_object)) return 1;
  if (auto release = FN_RZ(C, rzFree)) release(engine_object);
  return 0;
}

}  // namespace

int32_t OBAPI fnrzCreate(obThis* C, uint32_t argc) {
  int32_t result = -1;
  OT_DATA_NODE self{};
  int32_t object_null = 0;
  ot_get_curr_obinst_expr(C, &self, &object_null);
  auto* object = (OB_OBJECT*)(uintptr_t)self.value;
  int32_t syntax_null = 0;
  const char* syntax = (const char*)ot_get_valptr_arg(C, &syntax_null);
  OT_REFPAK* errors = nullptr;
  bool errors_null = false;
  if (argc > 1) {
    uint16_t* group = nullptr;
    const OT_DATA_NODE* arg = ot_get_next_lvalue_arg(C, &group);
    errors_null = !arg || (arg->flags & OT_FLAG_NULL) || !arg->value;
    if (!errors_null) errors = (OT_REFPAK*)(uintptr_t)arg->value;
  }
  FN_CTLDATA* rec = object && !object_null ? FN_CtlFromObj(C, object) : nullptr;
  if (rec && !syntax_null && syntax && !errors_null) {
    char message[kErrorRoom] = "";
    RZ_INSTANCE* engine_object = nullptr;
    if (auto compile = FN_RZ(C, rzCompile)) engine_object = compile(syntax, errors ? message : nullptr, C, 0);
    if (engine_object)
      result = replace(C, rec, engine_object) ? 1 : -1;
    else if (errors)
      give_errors(C, errors, message);
  }
  const bool null = object_null || syntax_null || errors_null;
  OT_DATA_NODE item{(uint16_t)(int16_t)result, (uint16_t)(kIntegerFlags | (null ? OT_FLAG_NULL : 0)), OT_INTEGER};
  ot_set_return_val(C, &item);
  return 1;
}
