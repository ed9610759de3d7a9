// The settings methods of the OLE automation object: share another
// object's server object, the thread's call time-out, the object's locale,
// the server object's raw IUnknown handed out and taken back, and whether
// the server object still answers. The call time-out lives in the thread's
// OLE state, where its message filter reads it while a call waits.
#include "kvroiobject.h"
#include "ole/api/kvoledispatcher.h"
#include "ole/api/kvroiapp.h"
#include "ole/api/kvolevariant.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/otarglist.h"
#include "core/api/otrefpak.h"

// A pointer this client object handed out, with the references it still
// owes.
struct KVOLE_HANDED {
  // Entries form a singly linked list that starts at the client object's handed member, with one
  // entry for each distinct pointer.
  KVOLE_HANDED* next;
  IUnknown* pointer;
  // How many times the pointer was handed out and not yet taken back. An entry is removed when
  // this reaches zero.
  int32_t count;
};

namespace {

// {B2E6D1F0-5C3A-4E77-9A10-4B7656E70002}: asked of a server object only to
// see whether it answers.
const IID kProbe = {0xB2E6D1F0, 0x5C3A, 0x4E77, {0x9A, 0x10, 0x4B, 0x76, 0x56, 0xE7, 0x00, 0x02}};

// The instance the current method was called on, or null when the expression is null by either of
// its two marks or carries no value.
OB_OBJECT* this_instance(obThis* C) {
  OT_DATA_NODE item{};
  int32_t null = 0;
  ot_get_curr_obinst_expr(C, &item, &null);
  if (null || (item.flags & OT_FLAG_NULL) || item.value == 0) return nullptr;
  return reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(item.value));
}

// The instance the method runs on, a temporary target released when the
// handler is done, and its client object (null when none).
struct ThisObject {
  // Must be declared before d: members are built in declaration order, and d is looked up from
  // target.inst.
  KvOleTempTarget target;
  KvOleDispatcher* d;
  explicit ThisObject(obThis* C) : target(C, this_instance(C)), d(KVOLE_ObInstDispatcher(C, target.inst)) {}
};

// Sets a script integer as the method's result and returns 1. The code is cut to 16 bits, so -1
// travels as 0xFFFF. Handlers that return 0 instead have set no result.
int32_t answer(obThis* C, int32_t code) {
  const OT_DATA_NODE result{static_cast<uint32_t>(static_cast<uint16_t>(code)), KVOLE_FLAGS_U16, OT_INTEGER};
  ot_set_return_val(C, &result);
  return 1;
}

// The reference packet of a by-reference argument, or null.
OT_REFPAK* ref_arg(obThis* C) {
  const OT_DATA_NODE* arg = ot_take_next_arg(C);
  if (arg == nullptr || (arg->flags & OT_FLAG_REFMASK) != OT_PASS_REFPAK) return nullptr;
  return reinterpret_cast<OT_REFPAK*>(static_cast<uintptr_t>(arg->value));
}

// Finds the link that points to the entry for this pointer, or the null link at the end of the
// list. Returning the link itself lets callers append or unlink without treating the head
// separately.
KVOLE_HANDED** handed_slot(KvOleDispatcher* d, IUnknown* pointer) {
  KVOLE_HANDED** at = &d->handed;
  while (*at != nullptr && (*at)->pointer != pointer) at = &(*at)->next;
  return at;
}

}  // namespace

// Adds one to what is owed for the pointer, making its entry on first use. It takes no COM
// reference; that is left to the caller.
int32_t KvOleDispatcher_NoteHanded(KvOleDispatcher* d, IUnknown* pointer) {
  KVOLE_HANDED** slot = handed_slot(d, pointer);
  if (*slot == nullptr) {
    auto* entry = static_cast<KVOLE_HANDED*>(kvstg_alc(d->pool, sizeof(KVOLE_HANDED), d->sub));
    if (entry == nullptr) return -6195;
    *entry = KVOLE_HANDED{nullptr, pointer, 0};
    *slot = entry;
  }
  ++(*slot)->count;
  return 0;
}

// The debt is noted before the reference is taken, so running out of memory fails the call without
// leaving an extra reference behind.
int32_t KvOleDispatcher_GetNativePointer(KvOleDispatcher* d, IUnknown** out) {
  *out = nullptr;
  if (d->unknown == nullptr) return -6195;
  if (KvOleDispatcher_NoteHanded(d, d->unknown) != 0) return -6195;
  d->unknown->lpVtbl->AddRef(d->unknown);
  *out = d->unknown;
  return 0;
}

// A pointer handed out twice can be given back twice; the third attempt finds no entry and answers
// -1 without touching the pointer. Null is accepted and does nothing.
int32_t KvOleDispatcher_ReleaseNativePointer(KvOleDispatcher* d, IUnknown* pointer) {
  if (pointer == nullptr) return 0;
  // Only a pointer this object handed out, as often as it handed it out.
  KVOLE_HANDED** slot = handed_slot(d, pointer);
  if (*slot == nullptr) return -1;
  pointer->lpVtbl->Release(pointer);
  if (--(*slot)->count == 0) {
    KVOLE_HANDED* gone = *slot;
    *slot = gone->next;
    kvstg_fee(d->pool, gone);
  }
  return 0;
}

// Frees the records only. It calls Release on none of the pointers, so references still out stay
// with whoever holds them.
void KVOLE_FreeHanded(KvOleDispatcher* d) {
  while (d->handed != nullptr) {
    KVOLE_HANDED* gone = d->handed;
    d->handed = gone->next;
    kvstg_fee(d->pool, gone);
  }
}

int32_t KVAPI KVROI_DispatchersysSetAutomationPointer(obThis* C, uint32_t) {
  const ThisObject self(C);
  KvOleDispatcher* d = self.d;
  const OT_DATA_NODE* arg = ot_take_next_arg(C);
  if (d == nullptr || arg == nullptr) return 0;
  // The argument's value is an instance only when its type is a class and it is neither an array
  // nor passed by reference. Other arguments are answered with -1.
  const bool object = OB_CLASS_KIND(arg->type) != OB_KIND_TYPE && !(arg->flags & OT_FLAG_ARRAY) &&
                      (arg->flags & OT_FLAG_REFMASK) != OT_PASS_REFPAK;
  auto* inst = object && !(arg->flags & OT_FLAG_NULL)
                   ? reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(arg->value))
                   : nullptr;
  if (inst == nullptr || ob_get_obinst_system_class(C, inst) != KVOLE_CLASS_OLEOBJECT) return answer(C, -1);
  KvOleDispatcher* other = KVOLE_ObInstDispatcher(C, inst);
  // The other object must already be connected, since it is its dispatch interface that gets
  // attached here.
  if (other == nullptr || other->dispatch == nullptr) return answer(C, -1);
  return answer(C, KvOleDispatcher_AttachDispatch(d, other->dispatch) == 0 ? 0 : -1);
}

int32_t KVAPI KVROI_DispatchersysSetAutomationTimeOut(obThis* C, uint32_t) {
  const ThisObject self(C);
  if (self.d == nullptr) return 0;
  int32_t null = 0;
  // A negative interval is stored as zero. The value is kept for the whole thread, so it affects
  // the other automation objects on it too.
  const int32_t interval = ot_get_longarg(C, &null);
  if (KVOLEAPPLICATIONDATA* data = KVROI_GetOleState())
    KVOLEAPPLICATIONDATA_SetCallTimeout(data, interval < 0 ? 0 : interval);
  return answer(C, 0);
}

int32_t KVAPI KVROI_DispatchersysSetLocale(obThis* C, uint32_t argc) {
  const ThisObject self(C);
  KvOleDispatcher* d = self.d;
  if (d == nullptr) return 0;
  int32_t null = 0;
  const uint32_t language = static_cast<uint32_t>(ot_get_longarg(C, &null)) & 0xFFFFu;
  const uint32_t sort = argc > 1 ? static_cast<uint32_t>(ot_get_longarg(C, &null)) & 0xFFFFu : 0;
  // The sort order goes in the high half and the language in the low half. Language 0x0411 with
  // sort 1 gives 0x00010411; without a second argument the high half is zero.
  d->lcid = (sort << 16) | language;
  return answer(C, 0);
}

int32_t KVAPI KVROI_DispatchersysGetNativePointer(obThis* C, uint32_t) {
  const ThisObject self(C);
  KvOleDispatcher* d = self.d;
  OT_REFPAK* packet = ref_arg(C);
  if (d == nullptr || packet == nullptr) return 0;
  IUnknown* pointer = nullptr;
  if (KvOleDispatcher_GetNativePointer(d, &pointer) != 0) return answer(C, -1);
  // The script receives the pointer as a number, together with a reference that it has to give
  // back through ReleaseNativePointer.
  ot_assign_ref_ulong(C, packet, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer)), 0);
  return answer(C, 0);
}

int32_t KVAPI KVROI_DispatchersysReleaseNativePointer(obThis* C, uint32_t) {
  const ThisObject self(C);
  KvOleDispatcher* d = self.d;
  OT_REFPAK* packet = ref_arg(C);
  const OT_DATA_NODE* target = packet != nullptr ? ot_refpak_target(C, packet) : nullptr;
  if (d == nullptr || target == nullptr) return 0;
  auto* pointer = reinterpret_cast<IUnknown*>(static_cast<uintptr_t>(target->value));
  const int32_t code = KvOleDispatcher_ReleaseNativePointer(d, pointer);
  // The script's variable is zeroed after a successful release, so using it again gives back
  // nothing twice.
  if (code == 0 && pointer != nullptr) ot_assign_ref_ulong(C, packet, 0, 0);
  return answer(C, code);
}

// Any problem on the way leaves the answer false, including an object that has no server; the
// method sets a boolean in every case.
int32_t KVAPI KVROI_IsAlive(obThis* C, uint32_t) {
  const ThisObject self(C);
  KvOleDispatcher* d = self.d;
  bool alive = false;
  IUnknown* pointer = nullptr;
  // Borrowed through the same bookkeeping as a script's request, so the object stays referenced
  // during the calls below.
  if (d != nullptr && KvOleDispatcher_GetNativePointer(d, &pointer) == 0) {
    void* probe = nullptr;
    const HRESULT hr = pointer->lpVtbl->QueryInterface(pointer, &kProbe, &probe);
    if (SUCCEEDED(hr) && probe != nullptr) static_cast<IUnknown*>(probe)->lpVtbl->Release(static_cast<IUnknown*>(probe));
    // A refusal of the probe counts as a sign of life, because the server had to be reached to say
    // no. Other failures mean it did not answer.
    if (SUCCEEDED(hr) || hr == E_NOINTERFACE) {
      IUnknown* unknown = nullptr;
      if (SUCCEEDED(pointer->lpVtbl->QueryInterface(pointer, &IID_IUnknown, reinterpret_cast<void**>(&unknown))) &&
          unknown != nullptr) {
        alive = true;
        unknown->lpVtbl->Release(unknown);
      }
    }
    // Pays back exactly the borrow made above; references the script still owes for the same
    // pointer stay on record.
    KvOleDispatcher_ReleaseNativePointer(d, pointer);
  }
  const OT_DATA_NODE result{alive ? 1u : 0u, KVOLE_FLAGS_U16, OT_BOOLEAN};
  ot_set_return_val(C, &result);
  return 1;
}
