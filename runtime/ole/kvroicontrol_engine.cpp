// The entries of the KVROI_Control family that the engine library and the
// window layer reach by name with a session: the automation object of the
// control's object, dot-notation properties and methods, messages reflected
// to the object's in-place window, and the drag of the object.
#include <string.h>

#include "ole/api/kvroicontrol.h"

#include "kvscriptargs.h"
#include "kvsysclass.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "kvcrt.h"
#include "ole/api/kvolecontrol.h"
#include "ole/api/kvoledispatcher.h"
#include "ole/api/kvroiapp.h"
#include "ole/kvroicontrol_local.h"

namespace {

// The system enumeration type of the activation kinds.
constexpr uint16_t kActivationKindType = 0x403D;
constexpr uint32_t kKindPrimary = 7, kKindVerb = 6;

bool named(const char* name, const char* wanted) { return _mbsicmp((const unsigned char*)name, (const unsigned char*)wanted) == 0; }

void set_text(obThis* session, char* text) {
  OT_DATA_NODE item{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(text)), 0x0D00, OT_STRING};
  ot_set_return_val(session, &item);
}
void set_blob(obThis* session, void* blob) {
  OT_DATA_NODE item{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(blob)), 0x0D00, OT_BLOB};
  ot_set_return_val(session, &item);
}
void set_integer(obThis* session, int32_t value) {
  OT_DATA_NODE item{static_cast<uint32_t>(static_cast<uint16_t>(value)), 0x0500, OT_INTEGER};
  ot_set_return_val(session, &item);
}

// An activation record at the control's window and rectangle.
int32_t activate(KVOLECONTROL* control, uint32_t kind, int16_t verb) {
  KVROI_ACTIVATE request{};
  request.kind = kind;
  request.verb = verb;
  HWND window = nullptr;
  KVOLECONTROL_SiteGetControlWindow(control, &window);
  request.window = window;
  RECT rect{};
  KVOLECONTROL_SiteGetControlRect(control, 0, &rect);
  memcpy(&request.rect, &rect, sizeof rect);
  return KvOleControlOp(control, &KVOLECONTROL_OPS::Activate, &request);
}

}  // namespace

int32_t KVAPI KVROI_ControlGetDispatcher(void* handle, KvOleDispatcher** out) {
  if (!KvOleIsRuntimeControl(handle)) return KvOlePackResult(KVOLE_E_NO_CONTROL, nullptr, 0, -9);
  if (out) *out = static_cast<KVOLECONTROL*>(handle)->automation;
  return 0;
}

int32_t KVAPI KVROI_ControlGetDispatchObInst(void* handle, obThis* session, OB_OBJECT** out) {
  if (!out) return KvOlePackResult(KVOLE_E_NO_ARGUMENT, nullptr, 0, -9);
  *out = nullptr;
  if (!KvOleIsRuntimeControl(handle)) return KvOlePackResult(KVOLE_E_NO_CONTROL, nullptr, 0, -9);
  auto* control = static_cast<KVOLECONTROL*>(handle);
  int32_t code = KvOleControlOp(control, &KVOLECONTROL_OPS::ConnectAutomation);
  if (code < 0) return KvOlePackResult(code, nullptr, 0, -9);
  if (!control->automation || !control->automation->dispatch) return KvOlePackResult(-6111, nullptr, 0, -9);
  OB_OBJECT* object = nullptr;
  ob_instantiate_system_object(session, KV_SYSCLASS_OLEOBJECT, &object);
  KvOleDispatcher* client = KVOLE_ObInstDispatcher(session, object);
  if (!client) return KvOlePackResult(KVROI_E_NO_MEMORY, nullptr, 0, -9);
  code = KvOleDispatcher_AttachDispatch(client, control->automation->dispatch);
  if (code < 0) return KvOlePackResult(code, nullptr, 0, -9);
  *out = object;
  return 0;
}

int32_t KVAPI KVROI_ControlGetPropertyForRZ(void* handle, obThis* session, const char* name) {
  if (!KvOleIsRuntimeControl(handle) || !name) return 0;
  auto* control = static_cast<KVOLECONTROL*>(handle);
  char* text = nullptr;
  int32_t code;
  if (named(name, "ClassLongName")) {
    code = KvOleControlOp(control, &KVOLECONTROL_OPS::GetClassLongName, session, &text);
  } else if (named(name, "ClassShortName")) {
    code = KvOleControlOp(control, &KVOLECONTROL_OPS::GetClassShortName, session, &text);
  } else if (named(name, "LinkItem")) {
    code = KvOleControlOp(control, &KVOLECONTROL_OPS::GetLinkItem, session, &text);
  } else if (named(name, "ObjectData")) {
    void* blob = nullptr;
    code = KvOleControlOp(control, &KVOLECONTROL_OPS::GetObjectData, session, &blob);
    if (code < 0) return 0;
    set_blob(session, blob);
    return 1;
  } else {
    return 0;
  }
  if (code < 0) return 0;
  set_text(session, text);
  return 1;
}

int32_t KVAPI KVROI_ControlInvokeKVMethod(void* handle, obThis* session, uint32_t argc) {
  if (!KvOleIsRuntimeControl(handle)) return 0;
  auto* control = static_cast<KVOLECONTROL*>(handle);
  int32_t null = 0;
  const auto* name = static_cast<const char*>(ot_get_valptr_arg(session, &null));
  if (!name || null) return 0;
  const uint32_t count = static_cast<uint32_t>(ot_get_simple_intarg(session, &null));
  if (null) return 0;
  const OT_DATA_NODE* first = nullptr;
  if (count > 0) {
    const OT_DATA_NODE* values = ot_get_next_evaled_arg(session);
    OB_ARRAY_INFO* info = values ? ob_get_array_info(session, values) : nullptr;
    if (!info || !info->array) return 0;
    uint32_t elements = info->dim_count ? 1 : 0;
    for (uint32_t d = 0; d < info->dim_count; ++d) elements *= static_cast<uint32_t>(info->dims[d].upper - info->dims[d].lower + 1);
    if (elements < count) {
      ob_free_memory(session, info);
      return 0;
    }
    first = ob_array_item(session, info->array, 1);
    ob_free_memory(session, info);
  }
  int32_t code;
  if (named(name, "Activate")) {
    if (count > 1 || (count == 1 && (!first || first->type != kActivationKindType))) return 0;
    code = activate(control, count == 1 ? first->value : kKindPrimary, 0);
  } else if (named(name, "Copy")) {
    if (count != 0) return 0;
    code = KvOleControlOp(control, &KVOLECONTROL_OPS::ClipboardCopy);
  } else if (named(name, "DoVerb")) {
    if (count != 1 || !first || (first->type != OT_INTEGER && first->type != OT_LONG)) return 0;
    code = activate(control, kKindVerb, static_cast<int16_t>(first->value));
  } else if (named(name, "UpdateLinksDialog")) {
    if (count != 0) return 0;
    code = KvOleControlOp(control, &KVOLECONTROL_OPS::UpdateLinksDialog);
  } else {
    code = 0;
  }
  set_integer(session, code);
  return 1;
}

int32_t KVAPI KVROI_ControlReflectMessage(void* handle, HWND, UINT message, WPARAM wparam, LPARAM lparam,
                                          LRESULT* result) {
  if (result) *result = 0;
  const bool colour = message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC;
  const bool reflected = (message >= WM_DRAWITEM && message <= WM_CHARTOITEM) || message == WM_COMPAREITEM ||
                         message == WM_NOTIFY || message == WM_COMMAND || message == WM_HSCROLL ||
                         message == WM_VSCROLL || message == WM_PARENTNOTIFY || colour;
  if (!reflected || !KvOleIsRuntimeControl(handle)) return 0;
  HWND window = nullptr;
  auto* control = static_cast<KVOLECONTROL*>(handle);
  if (KvOleControlOp(control, &KVOLECONTROL_OPS::GetInPlaceWindow, &window) < 0 || !window) return 0;
  const LRESULT answer = SendMessageA(window, message + 0x2000, wparam, lparam);
  if (result) *result = answer;
  return colour ? (answer != 0 ? 1 : 0) : 1;
}

// An OLE custom control is not dragged this way (-9); an OLE control drags
// the object it holds, -99 without a control.
int32_t KVAPI fnOleDrag(struct obThis* C, struct OB_OBJECT* object) {
  constexpr int32_t kNotThisWay = -9, kNoControl = -99;
  if (object && (ob_get_obinst_system_class(C, object) & 0xFFFF) == KV_SYSCLASS_OLECUSTOMCONTROL) return kNotThisWay;
  KVOLECONTROL* control = FN_OleControlOfObject(C, object);
  if (!control) return kNoControl;
  return static_cast<int16_t>(KVROI_ControlDoDragDrop(control) & 0xFFFF);
}
