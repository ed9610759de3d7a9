// The arguments of a call that arrives from outside: which byte arrays meet
// a blob parameter, and what a by-reference argument carries back after the
// script routine returned.
#include "ole/api/kvolevariant.h"
#include "ole/kvolevariant_local.h"
#include "core/api/obmgr.h"
#include "core/api/oboverload.h"
#include "core/api/otrefpak.h"
#include "core/api/otvalue.h"
#include "core/api/rtexec.h"

namespace {

// Matches VT_ARRAY|VT_UI1 (0x2011) passed directly or one level down, behind a VT_VARIANT|VT_BYREF
// whose pointer is not null.
bool byte_array(const VARIANT& v) {
  if (v.vt == (VT_UI1 | VT_ARRAY)) return true;
  return (v.vt & VT_TYPEMASK) == VT_VARIANT && (v.vt & VT_BYREF) && v.pvarVal != nullptr &&
         v.pvarVal->vt == (VT_UI1 | VT_ARRAY);
}

// True for a non-null object item; the cleanup below then skips rtDataFree on its contents.
bool holds_own_object(const OT_DATA_NODE* item) {
  return item->type == KVOLE_CLASS_KORVOBJECT && !(item->flags & OT_FLAG_NULL);
}

}  // namespace

int32_t KVAPI KVOLE_CheckFuncConvertToBlob(obThis* rt, OB_OBJECT* object, const char* routine, VARIANT* args,
                                           uint32_t count, int32_t* flags) {
  bool candidate = false;
  // Every flag is cleared before any early return, so the caller can read all count entries
  // whatever the lookup finds.
  for (uint32_t i = 0; i < count; ++i) {
    flags[i] = 0;
    candidate = candidate || byte_array(args[i]);
  }
  if (!candidate || object == nullptr || routine == nullptr) return 0;
  uint16_t slot = 0;
  uint32_t matches = 0, params = 0;
  int event = 0, varargs = 0;
  uint16_t* types = nullptr;
  const int32_t found = ob_lookup_routine_by_name(rt, object, routine, &slot, &matches, &event, &params, &types, &varargs);
  // An overloaded name or a different parameter count leaves all flags at 0. With three arguments,
  // args[0] is checked against types[2] and args[2] against types[0].
  if (found == 0 && matches == 1 && params == count)
    for (uint32_t i = 0; i < count; ++i)
      // The arguments stand in reverse order: argument i is parameter
      // count - 1 - i.
      if (byte_array(args[i]) && types != nullptr && types[count - 1 - i] == OT_BLOB) flags[i] = 1;
  kvstg_fee(ob_pool(rt), types);
  return 0;
}

int32_t KVOLE_CopyBackByRefArgument(obThis* rt, VARIANT* v, OT_DATA_NODE* argument,
                                    KVOLEKORVANTHEMISSESSION* session) {
  if ((argument->flags & OT_FLAG_REFMASK) != OT_PASS_REFPAK) return 0;
  auto* packet = reinterpret_cast<OT_REFPAK*>(static_cast<uintptr_t>(argument->value));
  // The item pointer is read before the packet is released, because the item is still needed for
  // the copy and is freed separately at the end.
  OT_DATA_NODE* temporary = packet->item;
  rtReferenceArgFree(rt, argument);
  if (temporary == nullptr) return 0;
  // A blob takes the other branch even when the VARIANT is an array.
  if ((v->vt & VT_ARRAY) && temporary->type != OT_BLOB) {
    VARIANT array;
    if (KVOLE_ItemToArrayVariant(rt, temporary, &array, session) == 0) {
      // The caller's old array is destroyed only once the conversion has succeeded, so a failure
      // leaves it in place. The new array then belongs to the caller, which is why the local
      // VARIANT is not cleared.
      SAFEARRAY** slot = v->pparray;
      if (*slot != nullptr) SafeArrayDestroy(*slot);
      *slot = array.parray;
    }
  } else if (!(temporary->flags & OT_FLAG_NULL)) {
    // VT_VARIANT|VT_BYREF: the VARIANT it points to takes the value.
    VARIANT* into = (v->vt & VT_TYPEMASK) == VT_VARIANT ? v->pvarVal : v;
    // VariantClear leaves VT_EMPTY, so the type is set again from the item before the data is
    // written. Other references keep the type the caller declared.
    if ((v->vt & VT_TYPEMASK) == VT_VARIANT) {
      VariantClear(into);
      into->vt = KVOLE_ItemVarType(rt, temporary);
    }
    KVOLE_ItemToVariantData(rt, temporary, into, session);
  }
  if (!holds_own_object(temporary)) rtDataFree(rt, temporary);
  kvstg_fee(ob_pool(rt), temporary);
  return 0;
}

int32_t KVAPI KVOLE_CleanUpOLEToKVCallArgument(obThis* rt, VARIANT* v, OT_DATA_NODE* argument,
                                               KVOLEKORVANTHEMISSESSION* session) {
  // Only a by-reference VARIANT gets a value back; for others a reference packet is just released.
  if (v->vt & VT_BYREF) return KVOLE_CopyBackByRefArgument(rt, v, argument, session);
  if ((argument->flags & OT_FLAG_REFMASK) == OT_PASS_REFPAK) {
    auto* packet = reinterpret_cast<OT_REFPAK*>(static_cast<uintptr_t>(argument->value));
    OT_DATA_NODE* target = packet->item;
    rtReferenceArgFree(rt, argument);
    if (target != nullptr && !holds_own_object(target)) rtDataFree(rt, target);
  }
  return 0;
}
