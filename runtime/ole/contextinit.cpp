// The initialisers an embedding host calls on the context objects it
// makes: the context information takes the host's secure flag and
// interface; the others are the host's to fill.
#include "kvolecontext.h"
#include "core/api/obinst.h"

KVEXPORT int32_t KVAPI KVOLE_InitContextInfo(obThis*, uint32_t, const OT_DATA_NODE* object, uint16_t secure,
                                             uint32_t handle) {
  auto* inst = object && !(object->flags & OT_FLAG_NULL)
                   ? reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(object->value))
                   : nullptr;
  if (!inst) return KVOLE_E_FAIL;
  const OT_DATA_NODE flag{static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(secure))),
                          OT_WITH_STYLE(0, OT_STYLE_U16), OT_INTEGER};
  const OT_DATA_NODE host{handle, OT_WITH_STYLE(0, OT_STYLE_U32), OT_ULONG};
  inst->set_field(2, &flag);
  inst->set_field(1, &host);
  return 0;
}

KVEXPORT int32_t KVAPI KVOLE_InitContextKeyword(uint32_t, uint32_t, uint32_t, uint32_t) { return KVOLE_E_FAIL; }

KVEXPORT int32_t KVAPI KVOLE_InitContextInet(uint32_t, uint32_t, uint32_t, uint32_t) { return KVOLE_E_FAIL; }
