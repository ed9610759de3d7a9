// What the window procedures do for controls beyond their events: the
// text of a drop-down list's chosen item kept in its object, an edit's
// modification told to its parent, a hyperlink's address opened, and a
// key message queued to a control for later.
#include <string.h>

#include "evtfire_local.h"
#include "shell/api/fnactive.h"
#include "shell/api/fnwindow.h"
#include "shell/api/fnwndprocs.h"
#include "core/api/obfield.h"
#include "core/api/obreqqueue.h"
#include "request_local.h"
#include "shwinos.h"
#include "winctl.h"

namespace {

constexpr uint32_t kDropDownTextField = FNF_DROPDOWNLISTBOX_TEXT, kStaticUrlField = FNF_STATICHYPERLINK_URL,
                   kPictureUrlField = FNF_PICTUREHYPERLINK_URL;

// A window message sent when the session's request queue serves it.
class MessageRequest : public FnLocalRequest {
 public:
  MessageRequest(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
      : window_(window), message_(message), wparam_(wparam), lparam_(lparam) {}
  int32_t KVAPI Execute(obThis*) override {
    SendMessageA(window_, message_, wparam_, lparam_);
    return 0;
  }

 private:
  HWND window_;
  UINT message_;
  WPARAM wparam_;
  LPARAM lparam_;
};

}  // namespace

bool fn_url_openable(const char* url) {
  static const char* const kSchemes[] = {"http:", "https:", "mailto:"};
  for (const char* scheme : kSchemes)
    if (strncasecmp(url, scheme, strlen(scheme)) == 0) return true;
  return false;
}

void OBAPI FN_DropDownSetText(obThis* C, FN_CTLDATA* rec, int32_t index) {
  if (!rec || !rec->object || !rec->window || index < 0) return;
  const LRESULT n = SendMessageA(rec->window, CB_GETLBTEXTLEN, (WPARAM)index, 0);
  if (n < 0) return;
  char* text = ob_alloc_string(C, (uint32_t)n + 1);
  if (!text) return;
  text[0] = 0;
  if (SendMessageA(rec->window, CB_GETLBTEXT, (WPARAM)index, (LPARAM)text) < 0) text[0] = 0;
  text[n] = 0;
  OT_DATA_NODE value{(uint32_t)(uintptr_t)text, OB_FLD_FLAGS_STRING, OT_STRING};
  ob_set_field_handing_over(C, rec->object, kDropDownTextField, &value);
}

void OBAPI FN_EditModifiedCheck(HWND control, UINT code) {
  if (!SendMessageA(control, EM_GETMODIFY, 0, 0)) return;
  SendMessageA(control, EM_SETMODIFY, FALSE, 0);
  SendMessageA(GetParent(control), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code), (LPARAM)control);
}

LRESULT KVAPI FN_CtlNotifyParent(HWND window, UINT code) {
  if (!window || !FN_CtlFromWnd(window)) return 0;
  return SendMessageA(GetParent(window), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window), code), (LPARAM)window);
}

const char* fn_hyperlink_url(obThis* C, const FN_CTLDATA* rec) {
  if (!rec || !rec->object) return nullptr;
  const uint32_t field = rec->class_id == KV_SYSCLASS_STATICHYPERLINK ? kStaticUrlField : kPictureUrlField;
  const OT_DATA_NODE* item = ob_get_field_data(C, rec->object, field);
  if (!item || item->type != OT_STRING || (item->flags & OT_FLAG_NULL) || !item->value) return nullptr;
  return (const char*)(uintptr_t)item->value;
}

int32_t OBAPI FN_HyperlinkOpen(obThis* C, FN_CTLDATA* rec) {
  const char* url = fn_hyperlink_url(C, rec);
  if (!url || !fn_url_openable(url)) return 0;
  return shRunDefltBrowser(url) == 0;
}

int32_t OBAPI FN_PostKeyRequest(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  obThis* C = FN_WndRt(window);
  if (!C) return PostMessageA(window, message, wparam, lparam) ? 1 : 0;
  MessageRequest* request = new MessageRequest(window, message, wparam, lparam);
  request->AddRef();
  const int32_t queued = ob_add_request(C, request);
  request->Release();
  return queued >= 0 ? 1 : 0;
}
