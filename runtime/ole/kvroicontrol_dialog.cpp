// The insert-object dialog entries of the KVROI_Control family: the dialog
// without a control, and the insertion of an accepted dialog's choice.
#include "ole/api/kvroiinsert.h"
#include "ole/kvoleobject_local.h"
#include "ole/kvroicontrol_local.h"

namespace {

int32_t packed(int32_t code) { return code == 1 ? 1 : KvOlePackResult(code, nullptr, 0, -9); }

}  // namespace

int32_t KVAPI KVROI_ControlDialog(KvOleDialogRequest* request) {
  if (request == nullptr) return packed(KVOLE_E_NO_ARGUMENT);
  request->copy = nullptr;
  const int32_t code = KvOleRunInsertDialog(request);
  // A failure of the thread's OLE state comes packed already.
  return code < 0 && (code & 0xFFFF) == 0xFF9D ? code : packed(code);
}

int32_t KVAPI KVROI_ControlInsertFromDialogResult(void* handle, void* result, const char* script_class) {
  if (!KvOleIsRuntimeControl(handle)) return packed(KVOLE_E_NO_CONTROL);
  if (result == nullptr) return packed(KVOLE_E_NO_ARGUMENT);
  return packed(KvOleControlOp(static_cast<KVOLECONTROL*>(handle), &KVOLECONTROL_OPS::InsertFromDialogResult, result,
                               script_class));
}
