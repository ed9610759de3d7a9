// The KVROI_Control family: everything outside the OLE layer reaches an OLE
// control through these entries. Each calls one operation of the control's
// table and turns the operation's internal code into what its callers
// expect: a packed result (code in the high word, the caller's code L in
// the low word) or the raw code.
#include <string.h>

#include "ole/api/kvroicontrol.h"

#include "kvsysclass.h"
#include "core/api/obinst.h"
#include "ole/api/kvolecontrol.h"
#include "ole/api/kvroiapp.h"
#include "ole/kvroicontrol_local.h"

namespace {

// The sets of L by internal code an entry chooses from.
constexpr KvOleCodeMap kNoObject[] = {{KVOLE_E_NO_OBJECT, -1}};
constexpr KvOleCodeMap kActivate[] = {{-4109, -3}, {-4108, -4}, {-4107, -2}, {-4106, -5}, {KVOLE_E_NO_OBJECT, -1}};
constexpr KvOleCodeMap kNoObjectOrControl[] = {{KVOLE_E_NO_OBJECT, -1}, {KVOLE_E_NO_CONTROL, -1}};

template <size_t N>
int32_t packed(int32_t code, const KvOleCodeMap (&map)[N]) {
  return KvOlePackResult(code, map, N, -9);
}
int32_t packed(int32_t code) { return KvOlePackResult(code, nullptr, 0, -9); }

}  // namespace

int32_t KvOlePackResult(int32_t code, const KvOleCodeMap* map, size_t count, int16_t otherwise) {
  if (code == 0) return 0;
  int16_t low = otherwise;
  for (size_t i = 0; i < count; ++i)
    if (map[i].code == code) low = map[i].low;
  return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(code)) << 16) |
                              static_cast<uint16_t>(low));
}

bool KvOleIsRuntimeControl(const void* control) {
  return control && *static_cast<const KVOLECONTROL_OPS* const*>(control) == &KVOLECONTROL_Table;
}

int32_t KVAPI KVROI_ControlCreate(const KVROI_CONTROLCREATE* record, void** out) {
  if (!out) return packed(KVOLE_E_NO_ARGUMENT);
  *out = nullptr;
  if (!record) return packed(KVOLE_E_NO_ARGUMENT);
  if (!KVROI_GetOleState()) {
    const int32_t code = KVROI_Init();
    if (code < 0) return KVROI_PACK_RESULT(code);
  }
  KVOLEAPPLICATIONDATA* state = KVROI_GetOleState();
  if (!state) return packed(KVOLE_E_NO_TASK);
  auto* control = static_cast<KVOLECONTROL*>(kvstg_alc(state->pool, sizeof(KVOLECONTROL), state->sub));
  if (!control) return packed(KVOLE_E_CONTROL_MEMORY);
  memset(control, 0, sizeof *control);
  control->pool = state->pool;
  control->sub = state->sub;
  KVOLECONTROL_Construct(control, record);
  if (control->status == KVOLECONTROL_NO_OLE) {
    control->ops->Delete(control, 1);
    return packed(KVOLE_E_NO_TASK);
  }
  *out = control;
  if (!record->object) control->ops->CreateAutomation(control);
  return 0;
}

int32_t KVAPI KVROI_ControlDestroy(void* handle) {
  if (!KvOleIsRuntimeControl(handle)) return packed(KVOLE_E_NO_CONTROL);
  auto* control = static_cast<KVOLECONTROL*>(handle);
  if (--control->handle_count >= 1) return packed(control->handle_count);
  KVOLECONTROL_Clear(control, 0);
  control->ops->Delete(control, 1);
  return 0;
}

int32_t KVAPI KVROI_ControlActivate(void* handle, const KVROI_ACTIVATE* request) {
  if (!KvOleIsRuntimeControl(handle)) return packed(KVOLE_E_NO_CONTROL);
  if (!request) return packed(KVOLE_E_NO_ARGUMENT);
  WaitCursor wait;
  return packed(KvOleControlOp(static_cast<KVOLECONTROL*>(handle), &KVOLECONTROL_OPS::Activate, request), kActivate);
}

int32_t KVAPI KVROI_ControlAddVerbsToMenu(void* handle, const KVROI_VERBMENUINFO* menu) {
  if (!KvOleIsRuntimeControl(handle)) return packed(KVOLE_E_NO_CONTROL);
  WaitCursor wait;
  return packed(KvOleControlOp(static_cast<KVOLECONTROL*>(handle), &KVOLECONTROL_OPS::AddVerbsToMenu, menu), kNoObject);
}

int32_t KVAPI KVROI_ControlDoVerb(void* handle, int32_t verb) {
  if (!KvOleIsRuntimeControl(handle)) return packed(KVOLE_E_NO_CONTROL);
  return packed(KvOleControlOp(static_cast<KVOLECONTROL*>(handle), &KVOLECONTROL_OPS::DoVerb, verb));
}
int32_t KVAPI KVROI_ControlUIActivate(void* handle) { return KVROI_ControlDoVerb(handle, -4); }
int32_t KVAPI KVROI_ControlUIDeactivate(void* handle) {
  if (!KvOleIsRuntimeControl(handle)) return packed(KVOLE_E_NO_CONTROL);
  return packed(KvOleControlOp(static_cast<KVOLECONTROL*>(handle), &KVOLECONTROL_OPS::UIDeactivate));
}
int32_t KVAPI KVROI_ControlSetResized(void* handle, int32_t flag) {
  if (!KvOleIsRuntimeControl(handle)) return packed(KVOLE_E_NO_CONTROL);
  return packed(KvOleControlOp(static_cast<KVOLECONTROL*>(handle), &KVOLECONTROL_OPS::SetResized, flag));
}

int32_t KVAPI KVROI_ControlClear(void* handle) {
  if (!KvOleIsRuntimeControl(handle)) return packed(KVOLE_E_NO_CONTROL);
  WaitCursor wait;
  return packed(KVOLECONTROL_Clear(static_cast<KVOLECONTROL*>(handle), 1));
}

int32_t KVAPI KVROI_ControlGetInvisibleAtRuntime(void* handle, int32_t* invisible) {
  if (invisible) *invisible = 0;
  if (!KvOleIsRuntimeControl(handle)) return packed(KVOLE_E_NO_CONTROL);
  uint32_t flag = 0;
  const int32_t code = KvOleControlOp(static_cast<KVOLECONTROL*>(handle), &KVOLECONTROL_OPS::GetInvisibleAtRuntime, &flag);
  if (invisible) *invisible = static_cast<int32_t>(flag);
  return packed(code, kNoObject);
}

int32_t KVAPI KVROI_ControlGetIsOCX(void* handle, int32_t* flag) {
  if (flag) *flag = 0;
  if (!KvOleIsRuntimeControl(handle)) return packed(KVOLE_E_NO_CONTROL);
  if (!flag) return packed(KVOLE_E_NO_ARGUMENT);
  uint32_t value = 0;
  const int32_t code = KvOleControlOp(static_cast<KVOLECONTROL*>(handle), &KVOLECONTROL_OPS::GetIsOCX, &value);
  *flag = static_cast<int32_t>(value);
  return packed(code);
}

int32_t KVAPI KVROI_ControlInPlaceDeactivate(void* handle) {
  if (!KvOleIsRuntimeControl(handle)) return packed(KVOLE_E_NO_CONTROL);
  return packed(KvOleControlOp(static_cast<KVOLECONTROL*>(handle), &KVOLECONTROL_OPS::InPlaceDeactivate, 0));
}
int32_t KVAPI KVROI_ControlInPlaceWindowActivated(void* handle, int32_t frame, int32_t activated) {
  if (!KvOleIsRuntimeControl(handle)) return packed(KVOLE_E_NO_CONTROL);
  return packed(KvOleControlOp(static_cast<KVOLECONTROL*>(handle), &KVOLECONTROL_OPS::InPlaceWindowActivated, frame, activated));
}
int32_t KVAPI KVROI_ControlInPlaceResizeBorder(void* handle, int32_t ignored, const RECT* border) {
  if (!KvOleIsRuntimeControl(handle)) return packed(KVOLE_E_NO_CONTROL);
  if (!border) return packed(KVOLE_E_NO_ARGUMENT);
  return packed(KvOleControlOp(static_cast<KVOLECONTROL*>(handle), &KVOLECONTROL_OPS::InPlaceResizeBorder, ignored, border));
}
int32_t KVAPI KVROI_ControlInPlaceSetObjectRects(void* handle, const RECT* position, const RECT* clip) {
  if (!KvOleIsRuntimeControl(handle)) return packed(KVOLE_E_NO_CONTROL);
  return packed(KvOleControlOp(static_cast<KVOLECONTROL*>(handle), &KVOLECONTROL_OPS::InPlaceSetObjectRects, position, clip));
}

int32_t KVAPI KVROI_ControlSave(void* handle) { return KVROI_ControlSaveSameStorage(handle, 1); }
int32_t KVAPI KVROI_ControlSaveSameStorage(void* handle, int32_t same) {
  if (!KvOleIsRuntimeControl(handle)) return packed(KVOLE_E_NO_CONTROL);
  WaitCursor wait;
  return packed(KvOleControlOp(static_cast<KVOLECONTROL*>(handle), &KVOLECONTROL_OPS::Save, same), kNoObjectOrControl);
}

int32_t KVAPI KVROI_ControlSetDisplayType(void* handle, int32_t value) {
  if (!KvOleIsRuntimeControl(handle)) return packed(KVOLE_E_NO_CONTROL);
  return packed(KvOleControlOp(static_cast<KVOLECONTROL*>(handle), &KVOLECONTROL_OPS::SetDisplayType, static_cast<uint32_t>(value)));
}

int32_t KVAPI KVROI_ControlSetIsDropTarget(void* handle, int32_t flag) {
  if (!KvOleIsRuntimeControl(handle)) return packed(KVOLE_E_NO_CONTROL);
  auto* control = static_cast<KVOLECONTROL*>(handle);
  const uint32_t value = flag ? 1u : 0u;
  if (control->drop_target == value) return 0;
  control->drop_target = value;
  return packed(KvOleControlOp(control, &KVOLECONTROL_OPS::ApplyDropTarget));
}

int32_t KVAPI KVROI_ControlSetSizeMode(void* handle, int32_t mode) {
  if (!KvOleIsRuntimeControl(handle)) return packed(KVOLE_E_NO_CONTROL);
  auto* control = static_cast<KVOLECONTROL*>(handle);
  control->size_mode = static_cast<uint32_t>(mode);
  control->ops->Invalidate(control);
  return 0;
}

int32_t KVAPI KVROI_ControlShow(void* handle, const KVROI_CONTROLSHOW* show) {
  if (!KvOleIsRuntimeControl(handle)) return packed(KVOLE_E_NO_CONTROL);
  if (!show) return packed(KVOLE_E_NO_ARGUMENT);
  return packed(KvOleControlOp(static_cast<KVOLECONTROL*>(handle), &KVOLECONTROL_OPS::Draw, show->dc, &show->rect));
}

// The three settings read and stored as they are.
int32_t KVAPI KVROI_ControlGetDisplayType(void* handle, uint32_t* out) {
  if (!KvOleIsRuntimeControl(handle)) return packed(KVOLE_E_NO_CONTROL);
  if (out) *out = static_cast<KVOLECONTROL*>(handle)->display_type;
  return 0;
}
int32_t KVAPI KVROI_ControlGetContentsAllowed(void* handle, uint32_t* out) {
  if (!KvOleIsRuntimeControl(handle)) return packed(KVOLE_E_NO_CONTROL);
  if (out) *out = static_cast<KVOLECONTROL*>(handle)->contents_allowed;
  return 0;
}
int32_t KVAPI KVROI_ControlGetLinkUpdateOptions(void* handle, uint32_t* out) {
  if (!KvOleIsRuntimeControl(handle)) return packed(KVOLE_E_NO_CONTROL);
  if (out) *out = static_cast<KVOLECONTROL*>(handle)->link_update_option;
  return 0;
}
int32_t KVAPI KVROI_ControlSetContentsAllowed(void* handle, int32_t value) {
  if (!KvOleIsRuntimeControl(handle)) return packed(KVOLE_E_NO_CONTROL);
  static_cast<KVOLECONTROL*>(handle)->contents_allowed = static_cast<uint32_t>(value);
  return 0;
}
int32_t KVAPI KVROI_ControlSetLinkUpdateOptions(void* handle, int32_t value) {
  if (!KvOleIsRuntimeControl(handle)) return packed(KVOLE_E_NO_CONTROL);
  static_cast<KVOLECONTROL*>(handle)->link_update_option = static_cast<uint32_t>(value);
  return 0;
}

int32_t KVAPI KVROI_ControlInsert(void* handle, KvOleInsertRecord* request) {
  if (!KvOleIsRuntimeControl(handle)) return packed(KVOLE_E_NO_CONTROL);
  if (!request) return packed(KVOLE_E_NO_ARGUMENT);
  const int32_t code = KvOleControlOp(static_cast<KVOLECONTROL*>(handle), &KVOLECONTROL_OPS::Insert, request);
  if (code == 1) return 1;
  constexpr KvOleCodeMap map[] = {{-4095, -2}, {-4094, -1}};
  return packed(code, map);
}
int32_t KVAPI KVROI_ControlInsertClass(void* handle, const KvOleInsertClassRecord* request) {
  if (!KvOleIsRuntimeControl(handle)) return packed(KVOLE_E_NO_CONTROL);
  if (!request) return packed(KVOLE_E_NO_ARGUMENT);
  WaitCursor wait;
  constexpr KvOleCodeMap map[] = {{-4101, -1}};
  return packed(KvOleControlOp(static_cast<KVOLECONTROL*>(handle), &KVOLECONTROL_OPS::InsertClass, request), map);
}
int32_t KVAPI KVROI_ControlOpen(void* handle, const KvOleOpenRecord* request) {
  if (!KvOleIsRuntimeControl(handle)) return packed(KVOLE_E_NO_CONTROL);
  if (!request) return packed(KVOLE_E_NO_ARGUMENT);
  WaitCursor wait;
  constexpr KvOleCodeMap map[] = {{-4126, -1}, {-4071, -2}, {-4057, -1}};
  return packed(KvOleControlOp(static_cast<KVOLECONTROL*>(handle), &KVOLECONTROL_OPS::Open, request), map);
}

int32_t KVAPI KVROI_ControlsysGetOleIDataObject(void* handle, IDataObject** out) {
  if (out) *out = nullptr;
  if (!KvOleIsRuntimeControl(handle)) return packed(KVOLE_E_NO_CONTROL);
  if (!out) return packed(KVOLE_E_NO_ARGUMENT);
  IOleObject* object = static_cast<KVOLECONTROL*>(handle)->object;
  if (!object) return packed(KVOLE_E_NO_OBJECT, kNoObject);
  if (FAILED(object->lpVtbl->QueryInterface(object, &IID_IDataObject, reinterpret_cast<void**>(out))) || !*out) {
    *out = nullptr;
    constexpr KvOleCodeMap map[] = {{KVOLE_E_NO_DATA_OBJECT, -1}};
    return packed(KVOLE_E_NO_DATA_OBJECT, map);
  }
  return 0;
}
