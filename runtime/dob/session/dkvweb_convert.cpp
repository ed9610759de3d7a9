// The argument texts of a web request as values of the method's parameter
// types: numbers checked under the current separators, dates parsed,
// strings and blobs copied into the session's pool, arrays filled element
// by element. A text that does not convert leaves the NULL value of the
// type in the item and fails the argument.
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "core/api/obarray.h"
#include "core/api/obfield.h"
#include "core/api/otvalue.h"
#include "dkvmsg_local.h"
#include "dob/api/dkvweb.h"
#include "kvstg.h"
#include "shdec.h"
#include "shintl.h"

namespace {

constexpr uint16_t kShortFlags = 0x0500;
constexpr uint16_t kLongFlags = 0x1D00;
constexpr uint16_t kRealFlags = 0x0900;
constexpr uint16_t kHeapFlags = 0x0D00;
constexpr uint16_t kArrayFlags = 0x2D00;

// The flags word a value of the type gets; 0 for a type no text converts
// to.
uint16_t flags_of(uint16_t type) {
  switch (type) {
    case OT_INTEGER:
    case OT_BOOLEAN:
    case OT_UINT:
    case OT_CHARACTER:
      return kShortFlags;
    case OT_LONG:
    case OT_ULONG:
      return kLongFlags;
    case OT_REAL:
      return kRealFlags;
    case OT_DOUBLE:
    case OT_DECIMAL:
    case OT_STRING:
    case OT_ANY:
    case OT_BLOB:
    case OT_DATE:
    case OT_TIME:
    case OT_DATETIME:
      return kHeapFlags;
    default:
      return 0;
  }
}

// Texts of these types must be valid numbers under the current separators.
bool numeric(uint16_t type) { return ot_type_is_numeric(type) || type == OT_BOOLEAN; }

void set(OT_DATA_NODE* item, uint32_t value, uint16_t flags, uint16_t type) {
  item->value = value;
  item->flags = flags;
  item->type = type;
}

// The text without thousands separators, its decimal separator a point.
std::string normalized(const char* text) {
  std::vector<char> out(strlen(text) + 1);
  shNormalizeReal(out.data(), text);
  return out.data();
}

// The value of a text that is neither null nor empty; false when it does
// not convert.
bool convert(obThis* ctx, OT_DATA_NODE* item, const char* text, uint16_t type) {
  if (numeric(type) && !shIsValidReal(text)) return false;
  switch (type) {
    case OT_INTEGER:
    case OT_BOOLEAN:
      item->value = static_cast<uint16_t>(static_cast<int16_t>(atol(text)));
      return true;
    case OT_LONG:
      item->value = static_cast<uint32_t>(static_cast<int32_t>(atol(text)));
      return true;
    case OT_UINT:
      item->value = static_cast<uint16_t>(kvstg_atou_imp(text));
      return true;
    case OT_ULONG:
      item->value = static_cast<uint32_t>(kvstg_atoul_imp(text));
      return true;
    case OT_REAL: {
      const float v = static_cast<float>(strtod(normalized(text).c_str(), nullptr));
      memcpy(&item->value, &v, sizeof v);
      return true;
    }
    case OT_DOUBLE: {
      double* d = ob_alloc_double(ctx);
      if (!d) return false;
      *d = strtod(normalized(text).c_str(), nullptr);
      item->value = dkv_word(d);
      return true;
    }
    case OT_DECIMAL: {
      SH_DEC v{};
      if (!ConvAsciiToDecimal(&v, normalized(text).c_str())) return false;
      auto* d = static_cast<SH_DEC*>(ob_alloc_dec(ctx));
      if (!d) return false;
      *d = v;
      item->value = dkv_word(d);
      return true;
    }
    case OT_STRING:
    case OT_ANY: {
      const size_t n = strlen(text) + 1;
      char* copy = ob_alloc_string(ctx, static_cast<uint32_t>(n));
      if (!copy) return false;
      memcpy(copy, text, n);
      item->value = dkv_word(copy);
      return true;
    }
    case OT_BLOB: {
      const uint32_t n = static_cast<uint32_t>(strlen(text));
      auto* block = static_cast<uint8_t*>(ob_alloc_blob(ctx, n));
      if (!block) return false;
      memcpy(block + sizeof n, text, n);
      item->value = dkv_word(block);
      return true;
    }
    case OT_DATE:
    case OT_TIME:
    case OT_DATETIME: {
      SH_TIME v{};
      const int kind = type == OT_DATE ? SHDT_DATE : type == OT_TIME ? SHDT_TIME : SHDT_DATETIME;
      if (shdtParse(&v, text, kind) != 0) return false;
      auto* t = static_cast<SH_TIME*>(ob_alloc_time(ctx));
      if (!t) return false;
      *t = v;
      item->value = dkv_word(t);
      return true;
    }
    case OT_CHARACTER:
      item->value = static_cast<unsigned char>(text[0]);
      return true;
    default:
      return false;
  }
}

}  // namespace

int32_t DKVWebTextToValue(obThis* ctx, OT_DATA_NODE* item, const char* text, uint16_t type, int32_t freeOld) {
  if (freeOld) ot_free_out_node(ctx, item);
  const uint16_t flags = flags_of(type);
  // Any text becomes a string.
  const uint16_t valueType = type == OT_ANY ? static_cast<uint16_t>(OT_STRING) : type;
  set(item, 0, static_cast<uint16_t>((flags ? flags : kShortFlags) | OT_FLAG_NULL), valueType);
  if (!flags) return DKV_E_WEB_ARGUMENT;
  if (!text || !*text) return 0;
  if (!convert(ctx, item, text, type)) {
    item->value = 0;
    return DKV_E_WEB_ARGUMENT;
  }
  item->flags = flags;
  return 0;
}

int32_t DKVWebTextsToArray(obThis* ctx, OT_DATA_NODE* item, const DKV_WEB_ARG* entry, OB_GROUP* group,
                           const DKV_WEB_PARAM* param) {
  OB_NARRAY* array = param->arrayDef ? ob_init_array(ctx, param->arrayDef, group, param->type, 1) : nullptr;
  // Without an array there is only the NULL value to give.
  if (!array) {
    set(item, 0, static_cast<uint16_t>(kArrayFlags | OT_FLAG_NULL), param->type);
    return DKV_E_WEB_ARGUMENT;
  }
  set(item, dkv_word(array), kArrayFlags, param->type);
  uint32_t n = entry ? static_cast<uint32_t>(entry->count) : 0;
  if (array->kind != OB_NARRAY_UNBOUNDED && array->item_count < n) n = array->item_count;
  for (uint32_t i = 0; i < n; ++i) {
    OT_DATA_NODE* element = ot_array_index(ctx, array, i);
    if (!element) return DKV_E_WEB_ARGUMENT;
    const int32_t r = DKVWebTextToValue(ctx, element, entry->values[i], param->type, 1);
    if (r < 0) return r;
  }
  return 0;
}

int32_t DKVWebSetArgument(obThis* ctx, OT_DATA_NODE* item, const DKV_WEB_ARG* entry, OB_GROUP* group,
                          const DKV_WEB_PARAM* param) {
  const uint32_t mode = dkvweb_pass_mode(param);
  if ((param->flags & DKV_WEB_PARAM_ARRAY) && mode != DKV_WEB_PASS_REF)
    return DKVWebTextsToArray(ctx, item, entry, group, param);
  if (mode != DKV_WEB_PASS_VALUE && mode != DKV_WEB_PASS_READONLY) {
    DKVWebTextToValue(ctx, item, nullptr, param->type, 0);
    return DKV_E_WEB_ARGUMENT;
  }
  const char* text = entry && entry->count > 0 ? entry->values[0] : nullptr;
  return DKVWebTextToValue(ctx, item, text, param->type, 0);
}
