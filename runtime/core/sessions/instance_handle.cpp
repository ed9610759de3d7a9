// OB_INSTANCE_HANDLE: an instance exported by its session under a number.
// The handle's instance word is a counted entry of the instance's reference
// list, so destroying the instance clears it.
#include "core/api/obinst.h"
#include "core/api/oblocalsession.h"
#include "core/api/obref.h"
#include "shgrwblk.h"
#include "synchapi.h"

OB_INSTANCE_HANDLE::OB_INSTANCE_HANDLE(OB_LOCAL_SESSION* owner_session, OB_OBJECT* inst)
    : refs(0), number(sh_get_next_sequence_number()), owner(owner_session), instance(0) {
  owner->AddRef();
  if (inst && ob_inst_reflist_add(inst, &instance, 0) >= 0) instance = (uint32_t)(uintptr_t)inst;
}

OB_INSTANCE_HANDLE::~OB_INSTANCE_HANDLE() {
  if (instance) ob_inst_reflist_remove(GetInstance(), &instance);
  owner->Release();
}

int32_t KVAPI OB_INSTANCE_HANDLE::QueryInterface(const uint8_t*, void** out) {
  *out = nullptr;
  return OB_E_NOINTERFACE;
}

uint32_t KVAPI OB_INSTANCE_HANDLE::AddRef() { return (uint32_t)InterlockedIncrement((volatile LONG*)&refs); }

uint32_t KVAPI OB_INSTANCE_HANDLE::Release() {
  LONG left = InterlockedDecrement((volatile LONG*)&refs);
  if (left == 0) {
    owner->RemoveInstanceHandle(this);
    delete this;
  }
  return (uint32_t)left;
}

uint32_t KVAPI OB_INSTANCE_HANDLE::GetNumber() { return number; }
void KVAPI OB_INSTANCE_HANDLE::SetNumber(uint32_t n) { number = n; }
OB_OBJECT* KVAPI OB_INSTANCE_HANDLE::GetInstance() { return reinterpret_cast<OB_OBJECT*>((uintptr_t)instance); }

int32_t KVAPI OB_INSTANCE_HANDLE::DestroyInstance() {
  if (instance) GetInstance()->destroy(0, 0);
  return 0;
}
