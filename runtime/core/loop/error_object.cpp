// The application's global error object "error": filled from the record of
// each error so that the SystemError event and the script can read it.
#include "error_local.h"
#include "core/api/obfield.h"
#include "core/api/obroutine.h"
#include "kvsysslots.h"

namespace {

// The record only lends its texts, so the object gets a copy of its own, handed over with the
// item. A null text is stored as an empty string; the field is flagged null only when the
// duplication returns null.
void set_text(obThis* ctx, OB_OBJECT* inst, uint32_t index, const char* text) {
  char* copy = ob_dup_string(ctx, text ? text : "");
  OT_DATA_NODE item{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(copy)),
                    static_cast<uint16_t>(copy ? OB_FLD_FLAGS_STRING : OB_FLD_FLAGS_STRING | OT_FLAG_NULL), OT_STRING};
  ob_set_field_handing_over(ctx, inst, index, &item);
}

// The number sits in the node's value word itself, so there is nothing to hand over. A negative
// value keeps its bit pattern: -1 is stored as 0xFFFFFFFF.
void set_number(obThis* ctx, OB_OBJECT* inst, uint32_t index, int32_t value) {
  OT_DATA_NODE item{static_cast<uint32_t>(value), OT_WITH_STYLE(0, OT_STYLE_U32), OT_LONG};
  ob_set_field(ctx, inst, index, &item);
}

}  // namespace

namespace rterr {

void fill_error_object(obThis* ctx, const RT_ERROR_STRUCT* record, int number) {
  OT_DATA_NODE* error = ob_get_global_var_data(ctx, "error");
  OB_OBJECT* inst = error ? reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(error->value)) : nullptr;
  // Without the global variable, or while it holds no object, the error leaves no trace here and
  // the caller is not told.
  if (!inst) return;
  // The number is the caller's argument and may differ from record->id.
  set_number(ctx, inst, KV_SYSFIELD_ERROR_NUMBER, number);
  set_text(ctx, inst, KV_SYSFIELD_ERROR_TEXT, record->text);
  set_text(ctx, inst, KV_SYSFIELD_ERROR_GROUPNAME, record->group);
  set_text(ctx, inst, KV_SYSFIELD_ERROR_CLASSNAME, record->class_name);
  set_text(ctx, inst, KV_SYSFIELD_ERROR_ROUTINENAME, record->routine);
  set_number(ctx, inst, KV_SYSFIELD_ERROR_LINE, record->line);
}

}  // namespace rterr
