// The activation of a window's controls once their windows exist: each one
// made active with the window as owner, the window's cancel and default
// buttons found, radio groups built, tab pages and user objects entered,
// control ids given and the controls subclassed.
#include "shell/api/fnactive.h"
#include "fnmainwnd.h"
#include "shell/views/fntab_local.h"
#include "core/api/obfield.h"
#include "wndmain_local.h"
#include "shell/objcontrols/fnctlclass.h"
#include "fnctl_fields.h"

namespace {

constexpr uint32_t kCancelField = FNF_COMMANDBUTTON_CANCEL;
constexpr uint32_t kCancelWord = 1, kDefaultWord = 2;  // of a command button's class data
constexpr uint32_t kObjectTypeWord = 1;                 // of a user object's
constexpr int32_t kFirstControlId = 1000;

bool is_button(const FN_CTLDATA* r) {
  return r->class_id == KV_SYSCLASS_COMMANDBUTTON || r->class_id == KV_SYSCLASS_PICTUREBUTTON;
}

// The first cancel and default buttons become the window's; later ones lose
// the attribute and the default look.
void register_buttons(obThis* C, FN_WNDDATA* data, FN_CTLDATA* r) {
  if (!data) return;
  if (fn_class_word(r, kCancelWord)) {
    if (!data->cancel_button) {
      data->cancel_button = r->window;
    } else {
      fn_set_class_word(r, kCancelWord, 0);
      OT_DATA_NODE off{0, 0x0500, ob_get_field_type(C, r->object, kCancelField)};
      ob_set_field(C, r->object, kCancelField, &off);
    }
  }
  if (fn_class_word(r, kDefaultWord)) {
    if (!data->default_button) {
      data->default_button = data->current_default = r->window;
    } else {
      SendMessageA(r->window, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    }
  }
}

}  // namespace

int32_t OBAPI FN_CtlActivateChildren(obThis* C, HWND window, FN_CTLDATA* rec) {
  FN_WNDDATA* data = fn_wnd_data_of(window);
  int32_t count = 0, next_id = kFirstControlId;
  bool radios_grouped = false;
  for (FN_CTLDATA* r = rec->first_child; r; r = r->next_sibling) {
    if (r->class_id == KV_SYSCLASS_LINE || r->class_id == KV_SYSCLASS_OVAL || r->class_id == KV_SYSCLASS_RECTANGLE ||
        r->class_id == KV_SYSCLASS_ROUNDRECTANGLE) {
      r->window = rec->window;
      FN_CtlActivate(C, r, window);
      ++count;
      continue;
    }
    FN_CtlActivate(C, r, window);
    ++count;
    if (is_button(r)) register_buttons(C, data, r);
    if (r->class_id == KV_SYSCLASS_RADIOBUTTON && !radios_grouped) {
      FN_RadioGroupBuild(rec->window);
      radios_grouped = true;
    }
    if (r->class_id == KV_SYSCLASS_TAB) {
      count += FN_CtlActivateChildren(C, window, r);
      FN_TabResize(C, r);
      PostMessageA(r->window, FN_MSG_TAB_RELAYOUT, 0, 0);
    } else if (r->class_id == KV_SYSCLASS_USEROBJECT) {
      count += FN_CtlActivateChildren(C, window, r);
      if (fn_class_word(r, kObjectTypeWord) == 0) FN_WndScrollSetup(r->window);
    }
    if (r->class_id == KV_SYSCLASS_MDICLIENT)
      SetWindowLongA(r->window, GWL_ID, FN_MDI_CLIENT_ID);
    else if (r->class_id != KV_SYSCLASS_RADIOBUTTON)
      SetWindowLongA(r->window, GWL_ID, next_id++);
    FN_CtlSubclass(C, r);
  }
  return count;
}
