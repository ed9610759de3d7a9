// Arrays across automation: a script array and a SAFEARRAY walked in step,
// the first SAFEARRAY dimension varying fastest as the script array's
// linear order does. Every element goes through the scalar conversions; an
// element that cannot be converted fails the whole copy with its code.
#include <string.h>

#include "ole/api/kvroiapp.h"
#include "ole/api/kvolevariant.h"
#include "ole/kvolevariant_local.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/obnarray.h"
#include "core/api/otvalue.h"

namespace {

constexpr int kMaxDims = 60;

struct Dims {
  int32_t count = 0;
  int32_t lower[kMaxDims];
  int32_t extent[kMaxDims];
  uint32_t total() const {
    uint64_t n = 1;
    for (int32_t d = 0; d < count; ++d) n *= static_cast<uint64_t>(extent[d]);
    return n > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(n);
  }
};

// The SAFEARRAY's dimensions, dimension 1 first.
int32_t safearray_dims(SAFEARRAY* array, Dims* dims) {
  const UINT n = SafeArrayGetDim(array);
  if (n < 1 || n > kMaxDims) return KVOLE_E_ARRAY_DIMS;
  dims->count = static_cast<int32_t>(n);
  for (UINT d = 1; d <= n; ++d) {
    LONG lower = 0, upper = 0;
    if (FAILED(SafeArrayGetLBound(array, d, &lower))) return KVOLE_E_ARRAY_LBOUND;
    if (FAILED(SafeArrayGetUBound(array, d, &upper))) return KVOLE_E_ARRAY_UBOUND;
    dims->lower[d - 1] = lower;
    dims->extent[d - 1] = upper - lower + 1;
  }
  return 0;
}

// The next subscript list (dimension 1 fastest); false after the last.
bool next(const Dims& dims, int32_t* index) {
  for (int32_t d = 0; d < dims.count; ++d) {
    if (++index[d] < dims.lower[d] + dims.extent[d]) return true;
    index[d] = dims.lower[d];
  }
  return false;
}

// The platform takes subscripts in the order of its stored bounds, the
// last dimension first.
void platform_order(const Dims& dims, const int32_t* index, LONG* out) {
  for (int32_t d = 0; d < dims.count; ++d) out[dims.count - 1 - d] = index[d];
}

int32_t read_element(SAFEARRAY* array, VARTYPE vt, LONG* subscripts, VARIANT* out) {
  VariantInit(out);
  if (array->fFeatures & FADF_VARIANT) return SUCCEEDED(SafeArrayGetElement(array, subscripts, out)) ? 0 : KVOLE_E_ARRAY_ELEMENT;
  out->vt = vt;
  return SUCCEEDED(SafeArrayGetElement(array, subscripts, &out->llVal)) ? 0 : KVOLE_E_ARRAY_ELEMENT;
}

uint32_t item_type_of(obThis* rt, VARTYPE vt) {
  const uint16_t type = vt == VT_VARIANT ? static_cast<uint16_t>(OT_ANY) : KVOLE_VarTypeToType(vt);
  const uint16_t any = OT_ANY;
  const bool system_class = type >= KVOLE_CLASS_OLEOBJECT && type <= KVOLE_CLASS_OLETXNOBJECT;
  return OB_HNDL(system_class ? rt->system_group_id : OB_NO_GROUP, type == 0 ? any : type);
}

}  // namespace

int32_t KVOLE_ArrayToItem(obThis* rt, VARIANT* v, OT_DATA_NODE* item) {
  SAFEARRAY* array = (v->vt & VT_BYREF) ? *v->pparray : v->parray;
  if (array == nullptr) return KVOLE_E_ARRAY_NULL;
  const VARTYPE vt = v->vt & VT_TYPEMASK;
  Dims dims;
  int32_t code = safearray_dims(array, &dims);
  if (code != 0) return code;
  OB_ARRAY_DIM bounds[kMaxDims];
  for (int32_t d = 0; d < dims.count; ++d) bounds[d] = {dims.lower[d], dims.lower[d] + dims.extent[d] - 1};
  const uint32_t total = dims.total();
  OB_NARRAY* made = ot_array_create_bounded(rt, total, item_type_of(rt, vt), 0, static_cast<uint16_t>(dims.count), bounds);
  if (made == nullptr) return KVOLE_E_ARRAY_CREATE;
  int32_t index[kMaxDims];
  for (int32_t d = 0; d < dims.count; ++d) index[d] = dims.lower[d];
  LONG subscripts[kMaxDims];
  for (uint32_t position = 0; position < total && code == 0; ++position) {
    platform_order(dims, index, subscripts);
    VARIANT element;
    code = read_element(array, vt, subscripts, &element);
    if (code == 0) code = KVOLE_VariantToItem(rt, &element, ot_array_index(rt, made, position), 0, 0);
    VariantClear(&element);
    next(dims, index);
  }
  OT_DATA_NODE value{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(made)), KVOLE_FLAGS_ARRAY,
                     static_cast<uint16_t>(made->item_type >> 16)};
  if (code != 0) {
    ot_free_out_node(rt, &value);
    return code;
  }
  *item = value;
  return 0;
}

int32_t KVOLE_ArrayCopyBack(obThis* rt, VARIANT* v, OT_DATA_NODE* target) {
  SAFEARRAY* array = (v->vt & VT_BYREF) ? *v->pparray : v->parray;
  if (array == nullptr) return KVOLE_E_ARRAY_NULL;
  OB_ARRAY_INFO* info = ob_get_array_info(rt, target);
  if (info == nullptr) return KVOLE_E_ARRAY_NOT_ARRAY;
  Dims dims;
  int32_t code = safearray_dims(array, &dims);
  OB_NARRAY* script = info->array;
  const bool bounded = script->kind == OB_NARRAY_BOUNDED;
  // The script array keeps its own dimension count; within bounds only.
  if (code == 0 && bounded && static_cast<int32_t>(info->dim_count) != dims.count) code = KVOLE_E_ARRAY_DIMS;
  Dims script_dims;
  script_dims.count = bounded ? static_cast<int32_t>(info->dim_count) : 1;
  for (int32_t d = 0; d < script_dims.count && bounded; ++d) {
    script_dims.lower[d] = info->dims[d].lower;
    script_dims.extent[d] = info->dims[d].upper - info->dims[d].lower + 1;
  }
  ob_free_memory(rt, info);
  if (code != 0) return code;
  const VARTYPE vt = v->vt & VT_TYPEMASK;
  int32_t index[kMaxDims];
  for (int32_t d = 0; d < dims.count; ++d) index[d] = dims.lower[d];
  LONG subscripts[kMaxDims];
  const uint32_t total = dims.total();
  for (uint32_t n = 0; n < total && code == 0; ++n, next(dims, index)) {
    // The script array's linear position of the subscripts.
    uint32_t position = 0;
    bool inside = true;
    if (bounded) {
      uint32_t stride = 1;
      for (int32_t d = 0; d < dims.count; ++d) {
        const int32_t offset = index[d] - script_dims.lower[d];
        if (offset < 0 || offset >= script_dims.extent[d]) inside = false;
        position += static_cast<uint32_t>(offset) * stride;
        stride *= static_cast<uint32_t>(script_dims.extent[d]);
      }
    } else {
      position = n;
    }
    if (!inside) continue;
    platform_order(dims, index, subscripts);
    VARIANT element;
    code = read_element(array, vt, subscripts, &element);
    OT_DATA_NODE* item = code == 0 ? ot_array_index(rt, script, position) : nullptr;
    if (code == 0 && item == nullptr) code = KVOLE_E_ARRAY_ELEMENT;
    if (code == 0) code = KVOLE_CoerceToTarget(rt, item, &element);
    if (code == 0) {
      OT_DATA_NODE converted = *item;
      code = KVOLE_VariantToItem(rt, &element, &converted, 0, 0);
      if (code == 0) {
        if (!(item->flags & OT_FLAG_NULL) && OT_STYLE(item->flags) == OT_STYLE_HEAP && item->value != 0 &&
            OB_CLASS_KIND(item->type) == OB_KIND_TYPE)
          ob_free_value(rt, reinterpret_cast<void*>(static_cast<uintptr_t>(item->value)));
        *item = converted;
      }
    }
    VariantClear(&element);
  }
  return code;
}

int32_t KVOLE_ItemToArrayVariant(obThis* rt, const OT_DATA_NODE* item, VARIANT* v,
                                 KVOLEKORVANTHEMISSESSION* session) {
  OB_ARRAY_INFO* info = ob_get_array_info(rt, item);
  if (info == nullptr) return KVOLE_E_ARRAY_NOT_ARRAY;
  OB_NARRAY* script = info->array;
  Dims dims;
  dims.count = static_cast<int32_t>(info->dim_count);
  if (dims.count < 1 || dims.count > kMaxDims) {
    ob_free_memory(rt, info);
    return KVOLE_E_ARRAY_DIMS;
  }
  SAFEARRAYBOUND bounds[kMaxDims];
  for (int32_t d = 0; d < dims.count; ++d) {
    dims.lower[d] = 0;
    dims.extent[d] = info->dims[d].upper - info->dims[d].lower + 1;
    bounds[d] = {static_cast<ULONG>(dims.extent[d]), 0};
  }
  ob_free_memory(rt, info);
  // The element type: that of the items, VT_DISPATCH when the first item
  // is an automation object.
  uint16_t type = static_cast<uint16_t>(script->item_type >> 16);
  const uint32_t total = dims.total();
  OT_DATA_NODE* first = total > 0 ? static_cast<OT_DATA_NODE*>(ob_narray_existing_item(script, 0)) : nullptr;
  if (first != nullptr && OB_CLASS_KIND(first->type) != OB_KIND_TYPE && !(first->flags & OT_FLAG_NULL) &&
      first->value != 0 &&
      ob_get_obinst_system_class(rt, reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(first->value))) ==
          KVOLE_CLASS_OLEOBJECT)
    type = KVOLE_CLASS_OLEOBJECT;
  VARTYPE vt = type == OT_ANY ? static_cast<VARTYPE>(VT_VARIANT) : KVOLE_TypeToVarType(type);
  if (vt == VT_NULL) vt = VT_VARIANT;
  SAFEARRAY* array = SafeArrayCreate(vt, static_cast<UINT>(dims.count), bounds);
  if (array == nullptr) return KVOLE_E_ARRAY_SAFEARRAY;
  int32_t index[kMaxDims] = {};
  LONG subscripts[kMaxDims];
  int32_t code = 0;
  for (uint32_t position = 0; position < total && code == 0; ++position, next(dims, index)) {
    auto* element_item = static_cast<OT_DATA_NODE*>(ob_narray_existing_item(script, position));
    if (element_item == nullptr) continue;  // an unbounded array's missing tail
    VARIANT element;
    code = KVOLE_ObDataToVariant(rt, element_item, &element, session);
    if (code == 0 && vt != VT_VARIANT && element.vt != vt && element.vt != VT_NULL)
      code = SUCCEEDED(VariantChangeType(&element, &element, 0, vt)) ? 0 : KVOLE_E_ARRAY_ELEMENT;
    if (code == 0 && !(vt != VT_VARIANT && element.vt == VT_NULL)) {
      platform_order(dims, index, subscripts);
      void* what = vt == VT_VARIANT ? static_cast<void*>(&element)
                   : (vt == VT_BSTR || vt == VT_DISPATCH || vt == VT_UNKNOWN) ? element.byref
                                                                              : static_cast<void*>(&element.llVal);
      if (FAILED(SafeArrayPutElement(array, subscripts, what))) code = KVOLE_E_ARRAY_ELEMENT;
    }
    VariantClear(&element);
  }
  if (code != 0) {
    SafeArrayDestroy(array);
    return code;
  }
  VariantInit(v);
  v->vt = static_cast<VARTYPE>(VT_ARRAY | vt);
  v->parray = array;
  return 0;
}
