// The KVROI_Control entries that move a control's object: to and from the
// clipboard, by drag and drop, saved under a new name, and selected. Each
// packs the operation's internal code with the small code its callers read.
#include "ole/api/kvroicontrol.h"

#include "ole/api/kvolecontrol.h"
#include "ole/kvroicontrol_local.h"

namespace {

constexpr int16_t kOtherwise = -9;

template <size_t N>
int32_t packed(int32_t code, const KvOleCodeMap (&map)[N], int16_t otherwise = kOtherwise) {
  return KvOlePackResult(code, map, N, otherwise);
}

KVOLECONTROL* runtime_control(void* handle) {
  return KvOleIsRuntimeControl(handle) ? static_cast<KVOLECONTROL*>(handle) : nullptr;
}

// Copy and cut: no object -1, no control -9, any other failure -2.
int32_t transfer(void* handle, int32_t (*KVOLECONTROL_OPS::*slot)(KVOLECONTROL*)) {
  constexpr KvOleCodeMap map[] = {{KVOLE_E_NO_OBJECT, -1}, {KVOLE_E_NO_CONTROL, -9}};
  KVOLECONTROL* c = runtime_control(handle);
  if (!c) return packed(KVOLE_E_NO_CONTROL, map, -2);
  WaitCursor wait;
  return packed(KvOleControlOp(c, slot), map, -2);
}

// Paste and paste link: nothing suitable on the clipboard -1.
int32_t paste(void* handle, int32_t (*KVOLECONTROL_OPS::*slot)(KVOLECONTROL*)) {
  constexpr KvOleCodeMap map[] = {{-4033, -1}};
  KVOLECONTROL* c = runtime_control(handle);
  if (!c) return packed(KVOLE_E_NO_CONTROL, map);
  WaitCursor wait;
  return packed(KvOleControlOp(c, slot), map);
}

}  // namespace

int32_t KVAPI KVROI_ControlClipboardCopy(void* handle) { return transfer(handle, &KVOLECONTROL_OPS::ClipboardCopy); }
int32_t KVAPI KVROI_ControlClipboardCut(void* handle) { return transfer(handle, &KVOLECONTROL_OPS::ClipboardCut); }
int32_t KVAPI KVROI_ControlClipboardPaste(void* handle) { return paste(handle, &KVOLECONTROL_OPS::ClipboardPaste); }
int32_t KVAPI KVROI_ControlClipboardPasteLink(void* handle) {
  return paste(handle, &KVOLECONTROL_OPS::ClipboardPasteLink);
}

// Paste Special: cancelled 1, the clipboard or the dialog failing -1.
int32_t KVAPI KVROI_ControlClipboardPasteSpecial(void* handle, const KVROI_PASTESPECIALINFO* request) {
  constexpr KvOleCodeMap map[] = {{-4111, -1}, {-4033, -1}, {1, 1}};
  KVOLECONTROL* c = runtime_control(handle);
  if (!c) return packed(KVOLE_E_NO_CONTROL, map);
  if (!request) return packed(KVOLE_E_NO_ARGUMENT, map);
  WaitCursor wait;
  KVROI_PASTESPECIALINFO copy = *request;
  return packed(KvOleControlOp(c, &KVOLECONTROL_OPS::ClipboardPasteSpecial, static_cast<void*>(&copy)), map);
}

// The drag of the object: cancelled 1, moved 2.
int32_t KVAPI KVROI_ControlDoDragDrop(void* handle) {
  constexpr KvOleCodeMap map[] = {{4001, 1}, {4002, 2}, {KVOLE_E_NO_OBJECT, -1}};
  KVOLECONTROL* c = runtime_control(handle);
  if (!c) return packed(KVOLE_E_NO_CONTROL, map);
  return packed(KvOleControlOp(c, &KVOLECONTROL_OPS::DoDragDrop), map);
}

int32_t KVAPI KVROI_ControlSaveAs(void* handle, const KVROI_SAVEASINFO* request) {
  constexpr KvOleCodeMap map[] = {{KVOLE_E_NO_OBJECT, -1}, {-4100, -3}, {-4099, -4}, {-4059, -2}};
  KVOLECONTROL* c = runtime_control(handle);
  if (!c) return packed(KVOLE_E_NO_CONTROL, map);
  if (!request) return packed(KVOLE_E_NO_ARGUMENT, map);
  WaitCursor wait;
  return packed(KvOleControlOp(c, &KVOLECONTROL_OPS::SaveAs, static_cast<const void*>(request)), map);
}

int32_t KVAPI KVROI_ControlSelect(void* handle, const KVROI_VERBMENUINFO* request) {
  constexpr KvOleCodeMap map[] = {{KVOLE_E_NO_OBJECT, -1}, {KVOLE_E_NO_CONTROL, -1}};
  KVOLECONTROL* c = runtime_control(handle);
  if (!c) return packed(KVOLE_E_NO_CONTROL, map);
  if (!request) return packed(KVOLE_E_NO_ARGUMENT, map);
  return packed(KvOleControlOp(c, &KVOLECONTROL_OPS::Select, request), map);
}
