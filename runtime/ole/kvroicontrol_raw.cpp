// The entries of the KVROI_Control family that answer the operation's code
// unchanged, and those over the control's data in global memory.
#include <string.h>

#include "ole/api/kvroicontrol.h"

#include "ole/api/kvolecontrol.h"
#include "ole/api/kvroiapp.h"
#include "ole/kvroicontrol_local.h"

namespace {

KVOLECONTROL* runtime(void* handle) {
  return KvOleIsRuntimeControl(handle) ? static_cast<KVOLECONTROL*>(handle) : nullptr;
}


// An out flag of the control's operation, cleared first.
int32_t flag_of(void* handle, int32_t (*KVOLECONTROL_OPS::*slot)(KVOLECONTROL*, uint32_t*), int32_t* out) {
  KVOLECONTROL* control = runtime(handle);
  if (!control) return KVOLE_E_NO_CONTROL;
  if (!out) return KVOLE_E_NO_ARGUMENT;
  *out = 0;
  uint32_t value = 0;
  const int32_t code = KvOleControlOp(control, slot, &value);
  *out = static_cast<int32_t>(value);
  return code;
}

}  // namespace

int32_t KVAPI KVROI_ControlAttributeChanged(void* handle, uint32_t code) {
  KVOLECONTROL* c = runtime(handle);
  return c ? KvOleControlOp(c, &KVOLECONTROL_OPS::AttributeChanged, code) : 0;
}
int32_t KVAPI KVROI_ControlWindowAttributeChanged(void* handle, uint32_t code) {
  KVOLECONTROL* c = runtime(handle);
  return c ? KvOleControlOp(c, &KVOLECONTROL_OPS::WindowAttributeChanged, code) : 0;
}
int32_t KVAPI KVROI_ControlDisplayAsDefault(void* handle, int32_t flag) {
  KVOLECONTROL* c = runtime(handle);
  return c ? KvOleControlOp(c, &KVOLECONTROL_OPS::DisplayAsDefault, flag) : 0;
}
int32_t KVAPI KVROI_ControlInPlaceTranslateAccel(void* handle, MSG* message) {
  KVOLECONTROL* c = runtime(handle);
  return c ? KvOleControlOp(c, &KVOLECONTROL_OPS::InPlaceTranslateAccel, message) : 0;
}
int32_t KVAPI KVROI_ControlTranslateAccelerator(void* handle, MSG* message) {
  KVOLECONTROL* c = runtime(handle);
  return c ? KvOleControlOp(c, &KVOLECONTROL_OPS::TranslateAccelerator, message) : 0;
}
int32_t KVAPI KVROI_ControlPointInIPWindow(void* handle, int32_t x, int32_t y) {
  KVOLECONTROL* c = runtime(handle);
  return c ? KvOleControlOp(c, &KVOLECONTROL_OPS::PointInIPWindow, x, y) : 0;
}
int32_t KVAPI KVROI_ControlEatsEscape(void* handle, int32_t* out) {
  return flag_of(handle, &KVOLECONTROL_OPS::EatsEscape, out);
}
int32_t KVAPI KVROI_ControlEatsReturn(void* handle, int32_t* out) {
  return flag_of(handle, &KVOLECONTROL_OPS::EatsReturn, out);
}
int32_t KVAPI KVROI_ControlGetIsButton(void* handle, int32_t* out) {
  return flag_of(handle, &KVOLECONTROL_OPS::GetIsButton, out);
}
int32_t KVAPI KVROI_ControlGetOKToSetFocus(void* handle, int32_t* out) {
  return flag_of(handle, &KVOLECONTROL_OPS::GetOKToSetFocus, out);
}
int32_t KVAPI KVROI_ControlGetIsExclusive(void* handle, int32_t* out) {
  return flag_of(handle, &KVOLECONTROL_OPS::GetIsExclusive, out);
}
int32_t KVAPI KVROI_ControlGetIsTriState(void* handle, int32_t* out) {
  return flag_of(handle, &KVOLECONTROL_OPS::GetIsTriState, out);
}
// Whether the clipboard's data makes an object the control may hold.
int32_t KVAPI KVROI_ControlCanPaste(void* handle, int32_t* out) {
  return flag_of(handle, &KVOLECONTROL_OPS::CanPaste, out);
}
int32_t KVAPI KVROI_ControlCanPasteLink(void* handle, int32_t* out) {
  return flag_of(handle, &KVOLECONTROL_OPS::CanPasteLink, out);
}
int32_t KVAPI KVROI_ControlCanPasteSpecial(void* handle, int32_t* out) {
  return flag_of(handle, &KVOLECONTROL_OPS::CanPasteSpecial, out);
}
int32_t KVAPI KVROI_ControlFreezeEvents(void* handle, int32_t freeze) {
  KVOLECONTROL* c = runtime(handle);
  return c ? KvOleControlOp(c, &KVOLECONTROL_OPS::FreezeEvents, freeze) : KVOLE_E_NO_CONTROL;
}
int32_t KVAPI KVROI_ControlGetIUnknown(void* handle, void** out) {
  if (out) *out = nullptr;
  KVOLECONTROL* c = runtime(handle);
  if (!c) return KVOLE_E_NO_CONTROL;
  if (!out) return KVOLE_E_NO_ARGUMENT;
  return KvOleControlOp(c, &KVOLECONTROL_OPS::GetIUnknown, reinterpret_cast<IUnknown**>(out));
}
int32_t KVAPI KVROI_ControlSetIROIClientSite(void* handle, KvOleSiteCallbacks* site) {
  if (KVOLECONTROL* c = runtime(handle)) KvOleControlOp(c, &KVOLECONTROL_OPS::SetIROIClientSite, site);
  return 0;
}
int32_t KVAPI KVROI_ControlGetIROIControlSite(void* handle, KvOleSiteCallbacks** out) {
  KVOLECONTROL* c = runtime(handle);
  if (c && out) KvOleControlOp(c, &KVOLECONTROL_OPS::GetIROIControlSite, out);
  return 0;
}
int32_t KVAPI KVROI_ControlSetNotify(void* handle, KVROI_NOTIFYPROC notify, void* value) {
  KVOLECONTROL* c = runtime(handle);
  if (!c) return KVOLE_E_NO_CONTROL;
  c->notify = notify;
  c->notify_value = value;
  return 0;
}
int32_t KVAPI KVROI_ControlSetDisplayName(void* handle, const char* name) {
  KVOLECONTROL* c = runtime(handle);
  if (!c) return KVOLE_E_NO_CONTROL;
  const int32_t code = QMCPPSTRING_Set(c, &c->container_object_name, name);
  if (code < 0) return code;
  return KvOleControlOp(c, &KVOLECONTROL_OPS::SetHostNames);
}
int32_t KVAPI KVROI_ControlUserClassName(void* handle, char* buffer, uint32_t size) {
  KVOLECONTROL* c = runtime(handle);
  return c ? KvOleControlOp(c, &KVOLECONTROL_OPS::UserClassName, buffer, size) : KVOLE_E_NO_CONTROL;
}
int32_t KVAPI KVROI_ControlRunHelp(void* handle, uint32_t command) {
  KVOLECONTROL* c = runtime(handle);
  return c ? KvOleControlOp(c, &KVOLECONTROL_OPS::RunHelp, command) : KVOLE_E_NO_CONTROL;
}

// The control's data as a script blob (a 32-bit length, then the bytes): the
// control loads from a copy in global memory.
int32_t KVAPI KVROI_ControlSetBinary(void* handle, const void* block) {
  if (!runtime(handle)) return KVOLE_E_NO_CONTROL;
  if (!block) return KVOLE_E_NO_ARGUMENT;
  uint32_t length = 0;
  memcpy(&length, block, 4);
  HGLOBAL memory = nullptr;
  if (length > 0) {
    if (!(memory = GlobalAlloc(GMEM_MOVEABLE, length))) return KVOLE_E_NO_ARGUMENT;
    memcpy(GlobalLock(memory), static_cast<const uint8_t*>(block) + 4, length);
    GlobalUnlock(memory);
  }
  const int32_t code = KvOleControlOp(static_cast<KVOLECONTROL*>(handle), &KVOLECONTROL_OPS::SetBinary, memory);
  if (memory) GlobalFree(memory);
  return code;
}

int32_t KVAPI KVROI_ControlGetBinary(void* handle, KVROI_BINARY* block) {
  if (block) *block = KVROI_BINARY{};
  if (!runtime(handle)) return KVOLE_E_NO_CONTROL;
  if (!block) return KVOLE_E_NO_ARGUMENT;
  const int32_t code = KvOleControlOp(static_cast<KVOLECONTROL*>(handle), &KVOLECONTROL_OPS::GetBinary, &block->handle);
  if (code >= 0 && block->handle) {
    block->data = GlobalLock(block->handle);
    block->size = static_cast<uint32_t>(GlobalSize(block->handle));
  }
  return code;
}

int32_t KVAPI KVROI_ControlFreeBinary(void* handle, KVROI_BINARY* block) {
  if (!runtime(handle)) return KVOLE_E_NO_CONTROL;
  if (!block) return KVOLE_E_NO_ARGUMENT;
  if (!block->handle) return 0;
  if (block->data) GlobalUnlock(block->handle);
  GlobalFree(block->handle);
  *block = KVROI_BINARY{};
  return 0;
}

int32_t KVAPI KVROI_ControlHasBinary(void* handle, int32_t* out) {
  if (out) *out = 0;
  if (!runtime(handle)) return KVOLE_E_NO_CONTROL;
  if (!out) return KVOLE_E_NO_ARGUMENT;
  uint32_t value = 0;
  const int32_t code = KvOleControlOp(static_cast<KVOLECONTROL*>(handle), &KVOLECONTROL_OPS::HasBinary, &value);
  *out = static_cast<int32_t>(value);
  return code;
}

int32_t KVAPI KVROI_ControlFreeDialogResult(void* block) { return KVROI_Free(&block); }
