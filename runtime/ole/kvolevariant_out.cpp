// Value items going out as VARIANTs: the VT of a script type, the data of
// every kind of item, typed parameters of outbound calls, and what comes
// back: results and out-arguments.
#include <string.h>

#include "ole/api/kvoledispatcher.h"
#include "ole/api/kvolevariant.h"
#include "ole/kvoledate_local.h"
#include "ole/kvolevariant_local.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/otarglist.h"
#include "core/api/otrefpak.h"
#include "core/api/otvalue.h"
#include "core/api/rtexec.h"
#include "shdec.h"

namespace {

// Called by KVOLE_ItemToVariantData for an object that is neither an automation object nor a
// result set. With no wrapper set, no session given, or a by-reference VARIANT, such an object
// leaves the data slot alone and the conversion still returns 0.
KVOLE_WRAP_INSTANCE g_wrap = nullptr;

// Value items keep pointers as 32-bit words. Widening through uintptr_t gives back the address,
// which holds only for memory whose addresses fit in 32 bits.
template <typename T>
T* as_ptr(uint32_t word) {
  return reinterpret_cast<T*>(static_cast<uintptr_t>(word));
}

// For a packet the value word leads to an OT_REFPAK and not to the value, so this has to be tested
// before the word is read.
bool is_refpak(const OT_DATA_NODE* item) { return (item->flags & OT_FLAG_REFMASK) == OT_PASS_REFPAK; }

bool is_class(uint16_t type) { return OB_CLASS_KIND(type) != OB_KIND_TYPE; }

// An object reference: a class type held by pointer, not an array.
bool is_object_ref(const OT_DATA_NODE* item) {
  return is_class(item->type) && OT_STYLE(item->flags) == OT_STYLE_HEAP && !(item->flags & OT_FLAG_ARRAY) &&
         !is_refpak(item);
}

uint32_t system_class_of(obThis* rt, uint32_t word) {
  return word != 0 ? ob_get_obinst_system_class(rt, as_ptr<OB_OBJECT>(word)) : 0;
}

// The same four classes that KVOLE_TypeToVarType maps to VT_DISPATCH. The two lists have to agree,
// or an object would get a different VT depending on whether its declared type or its instance was
// asked.
bool automation_class(uint32_t cls) {
  return cls == KVOLE_CLASS_OLEOBJECT || cls == KVOLE_CLASS_OLETXNOBJECT || cls == KVOLE_CLASS_RESULTSET ||
         cls == KVOLE_CLASS_ADORESULTSET;
}

// Where the data of a VARIANT goes: its own slot, or through its pointer.
void* data_slot(VARIANT* v) { return (v->vt & VT_BYREF) ? v->byref : static_cast<void*>(&v->llVal); }

// The type of the argument decides how many bytes are written: two for a uint16_t, four for a
// uint32_t. It has to match the VT, because with VT_BYREF the bytes land in storage outside the
// VARIANT.
template <typename T>
void put(VARIANT* v, T value) {
  memcpy(data_slot(v), &value, sizeof value);
}

// The slot must hold null or a valid BSTR, since the old one is freed. The new text is made first,
// so a failure leaves the old text in place. A null text changes nothing.
int32_t put_text(const char* text, VARIANT* v) {
  if (text == nullptr) return 0;
  BSTR* slot = static_cast<BSTR*>(data_slot(v));
  BSTR old = *slot;
  BSTR made = KVOLE_TextToBstr(text);
  if (made == nullptr) return KVOLE_E_UNSUPPORTED;
  *slot = made;
  SysFreeString(old);
  return 0;
}

// A blob starts with a four-byte count, followed by that many bytes. A count of 3 becomes a
// one-dimensional array with bounds 0 to 2; a count of 0 still becomes an array, just an empty
// one.
int32_t put_blob(const uint8_t* blob, VARIANT* v) {
  uint32_t count = 0;
  memcpy(&count, blob, sizeof count);
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, count);
  if (array == nullptr) return KVOLE_E_UNSUPPORTED;
  void* data = nullptr;
  if (count > 0) {
    if (FAILED(SafeArrayAccessData(array, &data))) {
      SafeArrayDestroy(array);
      return KVOLE_E_UNSUPPORTED;
    }
    memcpy(data, blob + 4, count);
    SafeArrayUnaccessData(array);
  }
  const bool by_ref = (v->vt & VT_BYREF) != 0;
  put(v, array);
  // KVOLE_TypeToVarType gives only the element type, VT_UI1, for a blob, so the array mark is
  // added here once the array exists.
  v->vt = static_cast<VARTYPE>(VT_ARRAY | VT_UI1 | (by_ref ? VT_BYREF : 0));
  return 0;
}

}  // namespace

// There is one wrapper for the whole module, not one for each runtime. A later call replaces the
// earlier wrapper, and null switches wrapping off.
void KVOLE_SetSessionWrapper(KVOLE_WRAP_INSTANCE wrap) { g_wrap = wrap; }

// Unsigned types share the VT of the signed type of the same width and keep their bits: an OT_UINT
// of 0x8000 goes out as a VT_I2 that reads as -32768. A decimal goes out as a double, with a
// double's precision. VT_NULL means that the type alone gives no answer.
VARTYPE KVOLE_TypeToVarType(uint16_t type) {
  switch (type) {
    case OT_INTEGER: case OT_UINT: return VT_I2;
    case OT_LONG: case OT_ULONG: return VT_I4;
    case OT_REAL: return VT_R4;
    case OT_DOUBLE: case OT_DECIMAL: return VT_R8;
    case OT_STRING: return VT_BSTR;
    case OT_BOOLEAN: return VT_BOOL;
    case OT_ANY: return VT_VARIANT;
    case OT_BLOB: case OT_CHARACTER: return VT_UI1;
    case OT_DATE: case OT_TIME: case OT_DATETIME: return VT_DATE;
    case KVOLE_CLASS_OLEOBJECT: case KVOLE_CLASS_OLETXNOBJECT: case KVOLE_CLASS_RESULTSET:
    case KVOLE_CLASS_ADORESULTSET: return VT_DISPATCH;
    case KVOLE_CLASS_OLESTORAGE: return VT_STORAGE;
    case KVOLE_CLASS_OLESTREAM: return VT_STREAM;
    default: return VT_NULL;
  }
}

// The declared type is tried first. Only a class type without a VT of its own goes on to the
// checks below, which look at how the item is held and then at the instance itself.
VARTYPE KVOLE_ItemVarType(obThis* rt, const OT_DATA_NODE* item) {
  const VARTYPE vt = KVOLE_TypeToVarType(item->type);
  if (vt != VT_NULL || !is_class(item->type)) return vt;
  if (OT_STYLE(item->flags) != OT_STYLE_HEAP) return VT_I2;  // an enumeration value held inline
  if (!is_object_ref(item)) return VT_NULL;
  // There is no instance to ask for its class, so a null reference goes out as a null interface
  // pointer.
  if ((item->flags & OT_FLAG_NULL) || item->value == 0) return VT_DISPATCH;
  // The class of the instance decides, not the declared type, so a variable of a general class
  // that holds an oleobject still goes out as VT_DISPATCH.
  return automation_class(system_class_of(rt, item->value)) ? static_cast<VARTYPE>(VT_DISPATCH) : VT_NULL;
}

HRESULT KVOLE_ObInstGetIDispatch(obThis* rt, OB_OBJECT* inst, IDispatch** out) {
  *out = nullptr;
  const uint32_t cls = inst != nullptr ? ob_get_obinst_system_class(rt, inst) : 0;
  if (cls != KVOLE_CLASS_RESULTSET && cls != KVOLE_CLASS_ADORESULTSET) return E_FAIL;
  // UNFINISHED: the record-set wrapper of the instance's first field is
  // asked for its record set when the ADO record sets land; until then a
  // result set has no interface to hand out.
  return E_FAIL;
}

// v->vt must be set before the call, because data_slot reads VT_BYREF from it. A NULL text, blob,
// date or object returns 0 without writing, so the slot should have been cleared beforehand; a
// NULL double or decimal writes 0.0.
int32_t KVOLE_ItemToVariantData(obThis* rt, const OT_DATA_NODE* item, VARIANT* v, KVOLEKORVANTHEMISSESSION* session) {
  const uint32_t word = item->value;
  const bool null = (item->flags & OT_FLAG_NULL) != 0;
  if (!is_class(item->type)) {
    switch (item->type) {
      case OT_INTEGER: case OT_UINT:
        put(v, static_cast<uint16_t>(word));
        return 0;
      case OT_LONG: case OT_REAL: case OT_ULONG:
        // A real sits in the value word as its 32-bit pattern, so it is copied as bits like the
        // longs. A numeric conversion here would change it.
        put(v, word);
        return 0;
      case OT_DOUBLE:
        put(v, null || word == 0 ? 0.0 : *as_ptr<double>(word));
        return 0;
      case OT_DECIMAL: {
        double value = 0;
        if (!null && word != 0) ConvDecToDouble(&value, as_ptr<SH_DEC>(word));
        put(v, value);
        return 0;
      }
      case OT_STRING:
        return null ? 0 : put_text(as_ptr<char>(word), v);
      case OT_BOOLEAN:
        // VARIANT_TRUE is -1, with all 16 bits set, so a script value of 1 goes out as 0xFFFF.
        put(v, static_cast<int16_t>(word != 0 ? -1 : 0));
        return 0;
      case OT_BLOB:
        return null || word == 0 ? 0 : put_blob(as_ptr<uint8_t>(word), v);
      case OT_DATE: case OT_TIME: case OT_DATETIME: {
        if (null || word == 0) return 0;
        DATE date = 0;
        if (FAILED(VarDateFromR8(KVOLE_TimeToOleDate(as_ptr<SH_TIME>(word), item->type), &date)))
          return KVOLE_E_UNSUPPORTED;
        put(v, date);
        return 0;
      }
      case OT_CHARACTER:
        put(v, static_cast<uint8_t>(word));
        return 0;
      default:
        // A type with no conversion passes only when its word is zero, where there is nothing to
        // lose.
        return word == 0 ? 0 : KVOLE_E_UNSUPPORTED;
    }
  }
  if (OT_STYLE(item->flags) != OT_STYLE_HEAP) {  // an enumeration value
    put(v, static_cast<uint16_t>(word));
    return 0;
  }
  if (null || word == 0) return 0;
  auto* inst = as_ptr<OB_OBJECT>(word);
  const uint32_t cls = ob_get_obinst_system_class(rt, inst);
  if (cls == KVOLE_CLASS_OLEOBJECT || cls == KVOLE_CLASS_OLETXNOBJECT) {
    // A client bound to an OLE control has the control connect it first.
    KvOleDispatcher* d = KVOLE_ObInstDispatcher(rt, inst);
    if (d != nullptr && d->owner != nullptr) KvOleDispatcher_CheckConnection(d);
    IDispatch* dispatch = d != nullptr ? d->dispatch : nullptr;
    // The VARIANT needs a reference of its own: VariantClear releases one, which would otherwise
    // be the client's.
    if (dispatch != nullptr) dispatch->lpVtbl->AddRef(dispatch);
    put(v, dispatch);
    return 0;
  }
  if (cls == KVOLE_CLASS_RESULTSET || cls == KVOLE_CLASS_ADORESULTSET) {
    IDispatch* dispatch = nullptr;
    KVOLE_ObInstGetIDispatch(rt, inst, &dispatch);
    put(v, dispatch);
    return 0;
  }
  if (session != nullptr && g_wrap != nullptr && !(v->vt & VT_BYREF)) return g_wrap(session, inst, v);
  return 0;
}

namespace {

// The item a reference packet leads to, or the item itself.
OT_DATA_NODE* target_of(obThis* rt, OT_DATA_NODE* item, bool* by_ref) {
  *by_ref = is_refpak(item);
  // The target can be null, which value_to_variant turns into VT_NULL.
  return *by_ref ? ot_refpak_target(rt, as_ptr<OT_REFPAK>(item->value)) : item;
}

// Steps 3 to 5 of the conversion of a value: NULL, array, scalar.
int32_t value_to_variant(obThis* rt, const OT_DATA_NODE* target, VARIANT* v, KVOLEKORVANTHEMISSESSION* session,
                         bool* is_null) {
  *is_null = false;
  // The NULL flag counts only for scalars; an array item goes to the array conversion even when it
  // is set.
  if (target == nullptr || ((target->flags & OT_FLAG_NULL) && !(target->flags & OT_FLAG_ARRAY))) {
    v->vt = VT_NULL;
    *is_null = true;
    return 0;
  }
  if (target->flags & OT_FLAG_ARRAY) return KVOLE_ItemToArrayVariant(rt, target, v, session);
  // The VT goes in before the data and without VT_BYREF, so the value is written into the
  // VARIANT's own slot.
  v->vt = KVOLE_ItemVarType(rt, target);
  const int32_t code = KVOLE_ItemToVariantData(rt, target, v, session);
  return code;
}

}  // namespace

// The old content of v is overwritten, not released, so v must own nothing on entry. After an
// error it may carry a VT without data.
int32_t KVAPI KVOLE_ObDataToVariant(obThis* rt, OT_DATA_NODE* item, VARIANT* v, KVOLEKORVANTHEMISSESSION* session) {
  memset(v, 0, sizeof *v);
  bool by_ref = false, is_null = false;
  const OT_DATA_NODE* target = target_of(rt, item, &by_ref);
  const int32_t code = value_to_variant(rt, target, v, session, &is_null);
  if (code != 0) return code;
  // A mark only: the value stays in the VARIANT; a caller passing it on
  // gives it storage of its own.
  if (by_ref && !is_null && !(target->flags & OT_FLAG_ARRAY)) v->vt |= VT_BYREF;
  return 0;
}

// The value is converted by its own type first and then brought to the type the description asks
// for.
int32_t KVOLE_ObDataToParamVariant(obThis* rt, OT_DATA_NODE* item, VARIANT* v, const ELEMDESC* desc,
                                   int32_t* variant_ref) {
  VariantInit(v);
  if (variant_ref != nullptr) *variant_ref = 0;
  VARTYPE wanted = desc->tdesc.vt;
  bool by_ref = false;
  if (wanted == VT_PTR) {
    by_ref = true;
    wanted = desc->tdesc.lptdesc != nullptr ? desc->tdesc.lptdesc->vt : static_cast<VARTYPE>(VT_VARIANT);
  } else if ((wanted & VT_BYREF) || (desc->paramdesc.wParamFlags & PARAMFLAG_FOUT)) {
    by_ref = true;
  }
  wanted = static_cast<VARTYPE>(wanted & ~VT_BYREF);
  bool item_ref = false, is_null = false;
  const OT_DATA_NODE* target = target_of(rt, item, &item_ref);
  const int32_t code = value_to_variant(rt, target, v, nullptr, &is_null);
  // A NULL stays VT_NULL whatever type is wanted, with no conversion and no reference mark.
  if (code != 0 || is_null) return code;
  if (wanted != VT_VARIANT && wanted != v->vt) VariantChangeType(v, v, 0, wanted);
  if (by_ref) {
    if (wanted == VT_VARIANT) {
      // The callee wants a pointer to a whole VARIANT, so v keeps the type of its value and the
      // caller is told to pass its address.
      if (variant_ref != nullptr) *variant_ref = 1;
    } else {
      // Added only after the conversion; with the mark already set, VariantChangeType would follow
      // the value as an address.
      v->vt |= VT_BYREF;
    }
  }
  return 0;
}

int32_t KVOLE_SetReturnFromVariant(obThis* rt, VARIANT* v, OB_OBJECT* calling_object) {
  OT_DATA_NODE result{0, 0, 0};
  const int32_t code = KVOLE_VariantToObData(rt, v, &result, v->vt == (VT_ARRAY | VT_UI1));
  if (code != 0) return code;
  if (v->vt == VT_R8 && result.type == OT_DOUBLE) {
    const double value = result.value != 0 ? *as_ptr<double>(result.value) : 0.0;
    ot_set_return_double(rt, &value, (result.flags & OT_FLAG_NULL) != 0);
    // The return value got a copy of the double, so the node is freed here. On the other path the
    // node itself goes to ot_set_return_val and is not freed.
    ot_free_out_node(rt, &result);
    return 0;
  }
  // A returned object's client takes over the calling client's binding to
  // an OLE control.
  if ((v->vt & ~VT_BYREF) == VT_DISPATCH && calling_object != nullptr && result.value != 0 &&
      !(result.flags & OT_FLAG_NULL)) {
    const KvOleDispatcher* caller = KVOLE_ObInstDispatcher(rt, calling_object);
    OB_OBJECT* made = as_ptr<OB_OBJECT>(result.value);
    if (caller != nullptr && caller->owner != nullptr && ob_get_obinst_system_class(rt, made) == KVOLE_CLASS_OLEOBJECT)
      if (KvOleDispatcher* taken = KVOLE_ObInstDispatcher(rt, made)) KvOleDispatcher_TakeOverBinding(taken, caller);
  }
  ot_set_return_val(rt, &result);
  return 0;
}

// Brings v to the VT of the target in place, so a text "5" meant for a long becomes a VT_I4 of 5.
// An any or blob target takes v as it is, and so does a target whose type has no VT.
int32_t KVOLE_CoerceToTarget(obThis* rt, const OT_DATA_NODE* target, VARIANT* v) {
  const uint16_t t = target->type;
  if (t == OT_ANY || t == OT_BLOB) return 0;
  const VARTYPE wanted = is_object_ref(target) ? static_cast<VARTYPE>(VT_DISPATCH) : KVOLE_TypeToVarType(t);
  if (wanted == VT_NULL || wanted == VT_VARIANT || (v->vt & ~VT_BYREF) == wanted) return 0;
  (void)rt;
  return SUCCEEDED(VariantChangeType(v, v, 0, wanted)) ? 0 : KVOLE_E_COERCE;
}

void KVOLE_PrepareObjectTarget(obThis* rt, OT_DATA_NODE* argument) {
  if (!is_refpak(argument)) return;
  auto* packet = as_ptr<OT_REFPAK>(argument->value);
  OT_DATA_NODE* target = ot_refpak_target(rt, packet);
  if (target == nullptr || !is_object_ref(target) || !((target->flags & OT_FLAG_NULL) || target->value == 0)) return;
  // A null target has no instance to ask, so the class comes from its declared type and the
  // packet's group.
  const uint32_t declared = ob_get_system_class(rt, OB_HNDL(packet->group_id, target->type));
  if (declared != KVOLE_CLASS_OLEOBJECT && declared != KVOLE_CLASS_OLETXNOBJECT) return;
  void* made = nullptr;
  if (rt_create_obinst(rt, "oleObject", &made) != 1 || made == nullptr) return;
  ot_assign_ref_obinst(rt, packet, static_cast<OB_OBJECT*>(made), 0, KVOLE_CLASS_OLEOBJECT);
  argument->flags &= ~OT_FLAG_NULL;
}

// Past the packet test v is used up: it is cleared on success and on failure alike. For an
// argument that is not a packet it is left untouched.
int32_t KVOLE_CopyBackOutArgument(obThis* rt, VARIANT* v, OT_DATA_NODE* argument) {
  if (!is_refpak(argument)) return 0;
  OT_DATA_NODE* target = ot_refpak_target(rt, as_ptr<OT_REFPAK>(argument->value));
  int32_t code = 0;
  if (target == nullptr) {
    code = KVOLE_E_COERCE;
  } else if ((v->vt & VT_ARRAY) && target->type != OT_BLOB) {
    code = KVOLE_ArrayCopyBack(rt, v, target);
  } else {
    KVOLE_PrepareObjectTarget(rt, argument);
    code = KVOLE_CoerceToTarget(rt, target, v);
    if (code == 0) {
      // The conversion works on a copy of the node, so a refused value does not overwrite the
      // target. The copy is taken after KVOLE_PrepareObjectTarget, which may just have put an
      // object there.
      OT_DATA_NODE converted = *target;
      code = KVOLE_CheckOutsideVariant(v);
      if (code == 0) code = KVOLE_VariantToItem(rt, v, &converted, target->type == OT_BLOB, 0);
      if (code == 0) {
        // An oleobject already there is reused and reattached.
        if ((v->vt & VT_TYPEMASK) != VT_DISPATCH && !is_class(target->type)) rtDataFree(rt, target);
        *target = converted;
      }
    }
  }
  VariantClear(v);
  return code;
}
