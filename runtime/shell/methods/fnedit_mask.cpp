// The two methods an edit mask adds to a multi-line edit's: GetData reads
// the value the user typed into a variable of the type its mask formats,
// SetMask gives the field a new mask and data type and writes both into the
// object.
#include <stdlib.h>
#include <string.h>

#include <string>

#include "shell/objcontrols/fnctlclass.h"
#include "fnedit.h"
#include "fnscript_local.h"
#include "kvedit.h"
#include "kvstg.h"
#include "core/api/obfield.h"
#include "core/api/obmgr.h"
#include "core/api/otarglist.h"
#include "core/api/otrefpak.h"
#include "shdec.h"
#include "shdt.h"
#include "shintl.h"

namespace {

// The variable types that take the value of a mask data type.
bool fits(uint16_t variable, short mask_type) {
  switch (mask_type) {
    case KVE_STRING: return variable == OT_STRING;
    case KVE_NUMBER:
    case KVE_DECIMAL: return variable == OT_DECIMAL || variable == OT_DOUBLE;
    case KVE_DATE: return variable == OT_DATE;
    case KVE_TIME: return variable == OT_TIME;
    case KVE_DATETIME: return variable == OT_DATETIME;
    default: return false;
  }
}

// The value, of the mask's representation, stored into the variable.
void assign(obThis* C, OT_REFPAK* packet, uint16_t type, const void* value) {
  KVSTG_POOL* pool = C->pool;
  KVSTG_SUBPOOL* sub = C->lvalue_subpool;
  if (type == OT_DATE || type == OT_TIME || type == OT_DATETIME) {
    void* copy = kvstg_alc(pool, sizeof(SH_TIME), sub);
    if (!copy) return;
    memcpy(copy, value, sizeof(SH_TIME));
    if (type == OT_DATE) ot_assign_ref_date(C, packet, copy, 0);
    if (type == OT_TIME) ot_assign_ref_time(C, packet, copy, 0);
    if (type == OT_DATETIME) ot_assign_ref_datetime(C, packet, copy, 0);
    return;
  }
  const char* text = (const char*)value;
  if (type == OT_STRING) {
    ot_assign_ref_string(C, packet, kvstg_strdup(pool, text, sub), 0);
    return;
  }
  // Numbers without their thousands separators: a decimal reads a point,
  // a double the locale's own decimal separator.
  std::string normal(strlen(text) + 1, '\0');
  if (type == OT_DECIMAL) {
    shNormalizeReal(&normal[0], text);
    SH_DEC dec;
    memset(&dec, 0, sizeof dec);
    ConvAsciiToDecimal(&dec, normal.c_str());
    ot_assign_ref_dec(C, packet, &dec, 0);
  } else {
    shNormalizeRealbyLocale(&normal[0], text);
    ot_assign_ref_double(C, packet, strtod(normal.c_str(), nullptr), 0);
  }
}

}  // namespace

int32_t OBAPI fnEDITGetData(obThis* C, uint32_t) {
  FnCall call = fn_begin_call(C);
  bool null = false;
  OT_REFPAK* packet = fn_next_ref(C, &null);
  const OT_DATA_NODE* target = packet ? ot_refpak_target(C, packet) : nullptr;
  if (call.null || null || !target) {
    fn_return_int(C, 0, true);
    return 1;
  }
  const uint16_t type = target->type;
  if (!call.rec || !fits(type, KVE_FmtGetDataType(call.rec->window))) {
    fn_return_int(C, -1, false);
    return 1;
  }
  void* value = KVE_FmtGetData(call.rec->window);
  if (!value) {
    fn_return_int(C, -1, false);
    return 1;
  }
  assign(C, packet, type, value);
  kvstg_fee(ob_pool(C), value);
  fn_return_int(C, 1, false);
  return 1;
}

int32_t OBAPI fnEDITSetMask(obThis* C, uint32_t) {
  FnCall call = fn_begin_call(C);
  int32_t null_type = 0;
  const int32_t type = ot_get_simple_intarg(C, &null_type);
  const char* mask = fn_next_text(C, &call);
  if (call.null || null_type) {
    fn_return_int(C, 0, true);
    return 1;
  }
  if (!call.rec) {
    fn_return_int(C, -1, false);
    return 1;
  }
  KVE_FmtSetMask(call.rec->window, mask, type);
  ob_set_int_field(C, call.object, FNF_EDITMASK_MASKDATATYPE, (int16_t)type);
  OT_DATA_NODE text{(uint32_t)(uintptr_t)ob_dup_string(C, mask), OB_FLD_FLAGS_STRING, OT_STRING};
  ob_set_field_handing_over(C, call.object, FNF_EDITMASK_MASK, &text);
  fn_return_int(C, 1, false);
  return 1;
}
