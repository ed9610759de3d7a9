// VARIANTs arriving from outside become value items: by-reference values
// through their data pointer, byte arrays as blobs, dates, texts, objects.
// A damaged VARIANT (a null reference, a VT_VARIANT chain deeper than 8,
// an array without a dimension, data or a fitting element size, or of more
// than 2^31 bytes, a date that is NaN or out of range) is refused before
// anything is converted, so the item keeps what it held.
#include <string.h>

#include "ole/api/kvolevariant.h"
#include "ole/kvoledate_local.h"
#include "ole/kvolevariant_local.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/obmgr.h"
#include "core/api/otrefpak.h"
#include "core/api/rtexec.h"
#include "shdec.h"

namespace {

constexpr int kDeepestChain = 8;
constexpr uint64_t kLargestArray = 1ull << 31;

void set_item(OT_DATA_NODE* item, uint32_t value, uint16_t flags, uint16_t type) {
  item->value = value;
  item->flags = flags;
  item->type = type;
}

uint32_t ptr_word(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

// The element size an array of that type must have (0: any).
uint32_t element_size(VARTYPE vt) {
  switch (vt & VT_TYPEMASK) {
    case VT_I1: case VT_UI1: return 1;
    case VT_I2: case VT_UI2: case VT_BOOL: return 2;
    case VT_I4: case VT_UI4: case VT_R4: case VT_ERROR: case VT_INT: case VT_UINT: case VT_BSTR:
    case VT_DISPATCH: case VT_UNKNOWN: return 4;
    case VT_R8: case VT_CY: case VT_DATE: case VT_I8: case VT_UI8: return 8;
    case VT_VARIANT: return sizeof(VARIANT);
    default: return 0;
  }
}

bool array_sound(const SAFEARRAY* array, VARTYPE vt) {
  if (array == nullptr) return true;  // an empty array reference
  if (array->cDims == 0 || array->pvData == nullptr || array->cbElements == 0) return false;
  const uint32_t wanted = element_size(vt);
  if (wanted != 0 && array->cbElements != wanted) return false;
  uint64_t bytes = array->cbElements;
  for (USHORT d = 0; d < array->cDims; ++d) {
    bytes *= array->rgsabound[d].cElements;
    if (bytes > kLargestArray) return false;
  }
  return true;
}

}  // namespace

int32_t KVOLE_CheckOutsideVariant(const VARIANT* v) {
  for (int depth = 0;; ++depth) {
    const VARTYPE vt = v->vt;
    const bool by_ref = (vt & VT_BYREF) != 0;
    if (by_ref && v->byref == nullptr) return KVOLE_E_OUTSIDE_VALUE;
    if (vt & VT_ARRAY) return array_sound(by_ref ? *v->pparray : v->parray, vt) ? 0 : KVOLE_E_OUTSIDE_VALUE;
    switch (vt & VT_TYPEMASK) {
      case VT_DATE:
        return KVOLE_DateInRange(by_ref ? *v->pdate : v->date) ? 0 : KVOLE_E_OUTSIDE_VALUE;
      case VT_VARIANT:
        if (!by_ref || depth >= kDeepestChain) return KVOLE_E_OUTSIDE_VALUE;
        v = v->pvarVal;
        continue;
      default:
        return 0;
    }
  }
}

int32_t KVOLE_SafeArrayCount(SAFEARRAY* array, int32_t* count) {
  const UINT dims = array != nullptr ? SafeArrayGetDim(array) : 0;
  if (dims == 0) return -1;
  int64_t product = 1;
  for (UINT d = 1; d <= dims; ++d) {
    LONG lower = 0, upper = 0;
    if (FAILED(SafeArrayGetLBound(array, d, &lower)) || FAILED(SafeArrayGetUBound(array, d, &upper))) return -1;
    product *= static_cast<int64_t>(upper) - lower + 1;
    if (product <= 0 || product > INT32_MAX) {
      product = product <= 0 ? 0 : INT32_MAX;
      break;
    }
  }
  *count = static_cast<int32_t>(product);
  return 1;
}

namespace {

// A byte array's elements, all dimensions, as one blob.
void blob_from_array(obThis* rt, SAFEARRAY* array, OT_DATA_NODE* item) {
  int32_t count = 0;
  if (KVOLE_SafeArrayCount(array, &count) != 1 || count <= 0) return;
  void* data = nullptr;
  if (FAILED(SafeArrayAccessData(array, &data))) return;
  auto* blob = static_cast<uint8_t*>(ob_alloc_blob(rt, static_cast<uint32_t>(count)));
  if (blob != nullptr) {
    memcpy(blob + 4, data, static_cast<size_t>(count));
    set_item(item, ptr_word(blob), KVOLE_FLAGS_HEAP, OT_BLOB);
  }
  SafeArrayUnaccessData(array);
}

}  // namespace

int32_t KVOLE_SimpleVariantToItem(obThis* rt, VARIANT* v, OT_DATA_NODE* item, int32_t blob_mode, int32_t) {
  const bool by_ref = (v->vt & VT_BYREF) != 0;
  // The value, read through the data pointer of a reference.
  const void* at = by_ref ? v->byref : static_cast<const void*>(&v->llVal);
  auto read = [at](auto sample) {
    decltype(sample) value;
    memcpy(&value, at, sizeof value);
    return value;
  };
  switch (v->vt & VT_TYPEMASK) {
    case VT_EMPTY:
    case VT_NULL:
      set_item(item, 0, KVOLE_FLAGS_HEAP_NULL, KVOLE_CLASS_OLEOBJECT);
      return 0;
    case VT_I2:
    case VT_UI2:
      set_item(item, read(uint16_t{}), KVOLE_FLAGS_U16, OT_INTEGER);
      return 0;
    case VT_I4:
    case VT_ERROR:
    case VT_UI4:
      set_item(item, read(uint32_t{}), KVOLE_FLAGS_LONG, OT_LONG);
      return 0;
    case VT_R4:
      set_item(item, read(uint32_t{}), KVOLE_FLAGS_REAL, OT_REAL);
      return 0;
    case VT_R8: {
      const double value = read(double{});
      if (item->type == OT_DECIMAL) {
        SH_DEC dec{};
        ConvDoubleToDecimal(&dec, &value);
        void* block = ob_dup_dec(rt, &dec);
        if (block != nullptr) set_item(item, ptr_word(block), KVOLE_FLAGS_HEAP, OT_DECIMAL);
      } else if (double* block = ob_dup_double(rt, &value)) {
        set_item(item, ptr_word(block), KVOLE_FLAGS_HEAP, OT_DOUBLE);
      }
      return 0;
    }
    case VT_CY: {
      VARIANT currency, number;
      VariantInit(&currency);
      VariantInit(&number);
      currency.vt = VT_CY;
      currency.cyVal = read(CY{});
      if (SUCCEEDED(VariantChangeType(&number, &currency, 0, VT_R8)))
        if (double* block = ob_dup_double(rt, &number.dblVal))
          set_item(item, ptr_word(block), KVOLE_FLAGS_HEAP, OT_DOUBLE);
      return 0;
    }
    case VT_DATE: {
      void* block = nullptr;
      const int32_t code = KVOLE_DateToDateTime(rt, v, &block);
      if (code != 0) return code;
      set_item(item, ptr_word(block), KVOLE_FLAGS_HEAP, OT_DATETIME);
      return 0;
    }
    case VT_BSTR: {
      char* text = KVOLE_BstrToText(rt, read(BSTR{}));
      if (text != nullptr)
        set_item(item, ptr_word(text), KVOLE_FLAGS_HEAP, OT_STRING);
      else
        set_item(item, 0, KVOLE_FLAGS_HEAP_NULL, OT_STRING);
      return 0;
    }
    case VT_DISPATCH:
      return KVOLE_DispatchToItem(rt, read(static_cast<IDispatch*>(nullptr)), item);
    case VT_BOOL:
      set_item(item, read(uint16_t{}) != 0 ? 1u : 0u, KVOLE_FLAGS_U16, OT_BOOLEAN);
      return 0;
    case VT_VARIANT: {
      if (!by_ref) return 0;
      const int32_t code = KVOLE_VariantToItem(rt, v->pvarVal, item, blob_mode, 0);
      if (code == 0) item->type = OT_ANY;
      return code;
    }
    case VT_UI1:
      if (v->vt & VT_ARRAY) {
        if (blob_mode) blob_from_array(rt, by_ref ? *v->pparray : v->parray, item);
        return 0;
      }
      set_item(item, read(uint8_t{}), KVOLE_FLAGS_U16, OT_CHARACTER);
      return 0;
    default:
      // VT_UNKNOWN, VT_DECIMAL, VT_I1 and the types above VT_UI4: the item
      // keeps what it held.
      return 0;
  }
}

int32_t KVOLE_MakeByRefArgument(obThis* rt, OT_DATA_NODE* item) {
  auto* temporary = static_cast<OT_DATA_NODE*>(kvstg_alc(ob_pool(rt), sizeof(OT_DATA_NODE), nullptr));
  if (temporary == nullptr) return -1;
  *temporary = *item;
  const bool object = OB_CLASS_KIND(item->type) != OB_KIND_TYPE && OT_STYLE(item->flags) == OT_STYLE_HEAP &&
                      !(item->flags & (OT_FLAG_NULL | OT_FLAG_ARRAY)) && item->value != 0;
  if (object) {
    // The temporary holds the instance while the routine runs.
    temporary->value = 0;
    ob_insert_inst_ref_dbg(rt, reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(item->value)), &temporary->value,
                           "kvoleut", 1410);
  }
  if (!rtReferenceArgCreate(rt, item, temporary)) {
    if (object) ob_clear_instance_ref(rt, &temporary->value);
    kvstg_fee(ob_pool(rt), temporary);
    return -1;
  }
  return 0;
}

int32_t KVOLE_VariantToItem(obThis* rt, VARIANT* v, OT_DATA_NODE* item, int32_t blob_mode, int32_t by_ref) {
  int32_t code = 0;
  if ((v->vt & VT_ARRAY) && !blob_mode)
    code = KVOLE_ArrayToItem(rt, v, item);
  else
    code = KVOLE_SimpleVariantToItem(rt, v, item, blob_mode, by_ref);
  if (code == 0 && by_ref) code = KVOLE_MakeByRefArgument(rt, item);
  return code;
}

int32_t KVAPI KVOLE_VariantToObData(obThis* rt, VARIANT* v, OT_DATA_NODE* item, int32_t blob_mode) {
  const int32_t sound = KVOLE_CheckOutsideVariant(v);
  if (sound != 0) return sound;
  return KVOLE_VariantToItem(rt, v, item, blob_mode, (v->vt & VT_BYREF) != 0);
}
