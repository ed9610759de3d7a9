// The methods of a dynamic description area through which a script sets
// the input parameters of a dynamic statement and reads the values of its
// result columns. Every method checks its 1-based index against the array
// it touches; outside it nothing is written and the neutral value comes
// back.
#include <string.h>

#include "kvstg.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/otarglist.h"
#include "core/api/otvalue.h"
#include "core/api/otvars.h"
#include "core/api/rtsql.h"
#include "sysfunc/frame/sfhandlers.h"
#include "shdec.h"
#include "shdt.h"


namespace {

template <typename T>
T* pointer_of(uint32_t word) {
  return reinterpret_cast<T*>(static_cast<uintptr_t>(word));
}

OB_OBJECT* current_object(obThis* ctx) {
  OT_DATA_NODE self{};
  int32_t null = 0;
  ot_get_curr_obinst_expr(ctx, &self, &null);
  return null ? nullptr : pointer_of<OB_OBJECT>(self.value);
}

// The element of the 1-based index of the array field, or null when the
// index lies outside 1 to the array's upper bound.
OT_DATA_NODE* element(obThis* ctx, OB_OBJECT* object, uint32_t field, int32_t index) {
  if (index < 1 || index > rt_sql_array_bound(ctx, object, field)) return nullptr;
  return ot_get_field_item_lv(ctx, object, field, static_cast<uint32_t>(index - 1));
}

bool is_null(const OT_DATA_NODE* item) { return !item || (item->flags & OT_FLAG_NULL); }

void return_int(obThis* ctx, int16_t value, bool null) {
  const OT_DATA_NODE item{static_cast<uint16_t>(value), static_cast<uint16_t>(OB_FLD_FLAGS_INT | (null ? 1u : 0u)),
                          OT_INTEGER};
  ot_set_return_val(ctx, &item);
}

// The parameter type and input array of a value's type code; false for a
// type that has none.
bool input_of(uint16_t type, uint16_t* parmtype) {
  switch (type) {
    case OT_INTEGER: *parmtype = RT_PARM_INTEGER; return true;
    case OT_LONG: *parmtype = RT_PARM_LONG; return true;
    case OT_REAL: *parmtype = RT_PARM_REAL; return true;
    case OT_DOUBLE: *parmtype = RT_PARM_DOUBLE; return true;
    case OT_DECIMAL: *parmtype = RT_PARM_DECIMAL; return true;
    case OT_STRING: *parmtype = RT_PARM_STRING; return true;
    case OT_BOOLEAN: *parmtype = RT_PARM_BOOLEAN; return true;
    case OT_UINT: *parmtype = RT_PARM_UINT; return true;
    case OT_ULONG: *parmtype = RT_PARM_ULONG; return true;
    case OT_DATE: *parmtype = RT_PARM_DATE; return true;
    case OT_TIME: *parmtype = RT_PARM_TIME; return true;
    case OT_DATETIME: *parmtype = RT_PARM_DATETIME; return true;
    default: return false;
  }
}

// The index argument; false with the null result set when it is null.
bool index_arg(obThis* ctx, int32_t* index) {
  int32_t null = 0;
  *index = ot_get_intarg(ctx, &null);
  return !null;
}

}  // namespace

SF_HANDLER(fnSetDynamicParm) {
  OB_OBJECT* object = current_object(ctx);
  int32_t index = 0;
  const bool have_index = index_arg(ctx, &index);
  OT_DATA_NODE* value = ot_get_next_evaled_arg(ctx);
  int16_t result = -1;
  bool null = !object || !have_index;
  uint16_t parmtype = RT_PARM_UNKNOWN;
  if (!null && value && !(value->flags & OT_FLAG_ARRAY) && index >= 1 &&
      index <= rt_sql_array_bound(ctx, object, RT_DA_ININT)) {
    const bool known = input_of(value->type, &parmtype);
    rt_sql_set_parmtype(ctx, object, RT_DA_INPARMTYPE, static_cast<uint32_t>(index), parmtype);
    // The element takes the value's data over.
    if (known && ot_set_obinst_array_item(ctx, object, RT_DA_INPUTS + parmtype, static_cast<uint32_t>(index), value)) {
      result = 1;
      value = nullptr;
    }
  }
  if (value) ot_free_val_ptr(ctx, value);
  return_int(ctx, result, null);
  return 1;
}

SF_HANDLER(fnGetDynamicNumber) {
  OB_OBJECT* object = current_object(ctx);
  int32_t index = 0;
  if (!index_arg(ctx, &index)) {
    ot_set_return_double(ctx, nullptr, 1);
    return 1;
  }
  const OT_DATA_NODE* type = element(ctx, object, RT_DA_OUTPARMTYPE, index);
  if (!type) {
    const double neutral = -1.0;
    ot_set_return_double(ctx, &neutral, 0);
    return 1;
  }
  const uint16_t parmtype = is_null(type) ? RT_PARM_UNKNOWN : static_cast<uint16_t>(type->value & 0xFFFFu);
  uint32_t field = RT_DA_OUTPUTS + RT_PARM_DOUBLE;
  switch (parmtype) {
    case RT_PARM_INTEGER:
    case RT_PARM_LONG:
    case RT_PARM_REAL:
    case RT_PARM_DECIMAL:
    case RT_PARM_BOOLEAN:
    case RT_PARM_UINT:
    case RT_PARM_ULONG:
      field = RT_DA_OUTPUTS + parmtype;
      break;
    default:
      break;
  }
  const OT_DATA_NODE* item = element(ctx, object, field, index);
  if (is_null(item)) {
    ot_set_return_double(ctx, nullptr, 1);
    return 1;
  }
  double number = 0;
  const uint32_t word = item->value;
  switch (field - RT_DA_OUTPUTS) {
    // 16-bit types read their low half, as every reader of them does.
    case RT_PARM_INTEGER:
    case RT_PARM_BOOLEAN: number = static_cast<int16_t>(word & 0xFFFFu); break;
    case RT_PARM_UINT: number = static_cast<uint16_t>(word & 0xFFFFu); break;
    case RT_PARM_LONG: number = static_cast<int32_t>(word); break;
    case RT_PARM_ULONG: number = word; break;
    case RT_PARM_REAL: {
      float f = 0;
      memcpy(&f, &word, sizeof f);
      number = f;
      break;
    }
    case RT_PARM_DECIMAL: ConvDecToDouble(&number, pointer_of<SH_DEC>(word)); break;
    default: memcpy(&number, pointer_of<double>(word), sizeof number); break;
  }
  ot_set_return_double(ctx, &number, 0);
  return 1;
}

SF_HANDLER(fnGetDynamicString) {
  OB_OBJECT* object = current_object(ctx);
  int32_t index = 0;
  OT_DATA_NODE result{0, OT_OWN_HEAP_FLAGS, OT_STRING};
  if (!index_arg(ctx, &index)) {
    result.flags |= OT_FLAG_NULL;
  } else if (const OT_DATA_NODE* item = element(ctx, object, RT_DA_OUTPUTS + RT_PARM_STRING, index)) {
    const char* text = is_null(item) ? nullptr : pointer_of<const char>(item->value);
    if (!text) {
      result.flags |= OT_FLAG_NULL;
    } else {
      const size_t n = strlen(text) + 1;
      void* copy = kvstg_alc(ctx->pool, static_cast<DWORD>(n),
                             ctx->lvalue_subpool);
      if (copy) memcpy(copy, text, n);
      result.value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(copy));
    }
  }
  ot_set_return_val(ctx, &result);
  return 1;
}

namespace {

// The one body of the date, time and datetime getters: the record of the
// column's value with the part the type does not carry marked missing.
int32_t fnGetDynamicTimeRecord(obThis* ctx, uint32_t, uint16_t type) {
  auto* record = static_cast<SH_TIME*>(kvstg_alc(ctx->pool, sizeof(SH_TIME),
                                                 ctx->lvalue_subpool));
  if (record) {
    memset(record, 0, sizeof *record);
    record->year = SH_NO_DATE;
    record->hour = SH_NO_TIME;
  }
  OB_OBJECT* object = current_object(ctx);
  int32_t index = 0;
  OT_DATA_NODE result{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(record)), OT_OWN_HEAP_FLAGS, type};
  const uint16_t parmtype = type == OT_DATE ? RT_PARM_DATE : type == OT_TIME ? RT_PARM_TIME : RT_PARM_DATETIME;
  const bool have_index = index_arg(ctx, &index);
  const OT_DATA_NODE* item = nullptr;
  bool null = !have_index;
  if (have_index && element(ctx, object, RT_DA_OUTPARMTYPE, index)) {
    item = element(ctx, object, RT_DA_OUTPUTS + parmtype, index);
    null = is_null(item) || !item->value;
  }
  if (null) {
    kvstg_fee(ctx->pool, record);
    result.value = 0;
    result.flags |= OT_FLAG_NULL;
  } else if (item && record) {
    memcpy(record, pointer_of<SH_TIME>(item->value), sizeof *record);
    if (type == OT_DATE) record->hour = SH_NO_TIME;
    if (type == OT_TIME) {
      record->year = SH_NO_DATE;
      record->spare = 0;
    }
  }
  ot_set_return_val(ctx, &result);
  return 1;
}

}  // namespace

SF_HANDLER(fnGetDynamicDate) { return fnGetDynamicTimeRecord(ctx, argc, OT_DATE); }
SF_HANDLER(fnGetDynamicTime) { return fnGetDynamicTimeRecord(ctx, argc, OT_TIME); }
SF_HANDLER(fnGetDynamicDateTime) { return fnGetDynamicTimeRecord(ctx, argc, OT_DATETIME); }
