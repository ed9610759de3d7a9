// OB_CALL_FACTORY: makes the call data of calls into its local session.
#include "core/api/obcall.h"
#include "synchapi.h"

OB_CALL_FACTORY::OB_CALL_FACTORY(OB_LOCAL_SESSION* owner_session) : refs(0), owner(owner_session) {}

OB_CALL_FACTORY::~OB_CALL_FACTORY() {}

int32_t KVAPI OB_CALL_FACTORY::QueryInterface(const uint8_t*, void** out) {
  *out = nullptr;
  return OB_E_NOINTERFACE;
}

uint32_t KVAPI OB_CALL_FACTORY::AddRef() { return (uint32_t)InterlockedIncrement((volatile LONG*)&refs); }

uint32_t KVAPI OB_CALL_FACTORY::Release() {
  LONG left = InterlockedDecrement((volatile LONG*)&refs);
  if (left == 0) delete this;
  return (uint32_t)left;
}

int32_t KVAPI OB_CALL_FACTORY::Create(OB_SESSION* caller, OB_CALL_DATA** out) {
  auto* call = new OB_CALL_DATA(owner, caller);
  call->serving_ctx = owner->GetContext();
  call->AddRef();
  *out = call;
  return 0;
}
