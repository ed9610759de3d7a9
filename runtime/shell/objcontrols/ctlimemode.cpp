// The input-method mode of a control's object applied to the control when it
// gains the focus or starts editing a label, and again when the user changes
// the input method's open status under a mode that keeps it fixed.
#include <string.h>

#include "shell/api/fnactive.h"
#include "shell/api/fnctldata.h"
#include "ctlprocs_local.h"
#include "shell/api/fnwndprocs.h"
#include "imm.h"
#include "kvime.h"
#include "core/api/obfield.h"
#include "sysfunc/api/sfwindow.h"

namespace {

constexpr int32_t kFixedMode = 3;
constexpr char kRichTextInner[] = "KV70RichTextEdit";

struct ChildSearch {
  const char* class_name;
  HWND found;
};

BOOL CALLBACK match_class(HWND child, LPARAM data) {
  auto* search = reinterpret_cast<ChildSearch*>(data);
  char name[64];
  if (GetClassNameA(child, name, sizeof name) && strcmp(name, search->class_name) == 0) {
    search->found = child;
    return FALSE;
  }
  return TRUE;
}

// The first window below the given one whose class name is exactly the text.
HWND find_child_class(HWND window, const char* class_name) {
  ChildSearch search{class_name, nullptr};
  EnumChildWindows(window, match_class, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

void apply_nonzero(HWND window, int32_t mode) {
  if (window && mode) SetIMEModeToIMM(window, mode);
}

// The control whose object holds the mode: the window's own record, or, for
// the edit inside a drop-down list, its combo box's.
FN_CTLDATA* holder_of(HWND window) {
  if (FN_CTLDATA* rec = FN_CtlFromWnd(window)) return rec;
  return FN_CtlFromWnd(GetParent(window));
}

int32_t mode_of(FN_CTLDATA* rec, uint32_t field) {
  obThis* C = rec ? FN_WndRt(rec->window) : nullptr;
  if (!C || !rec->object) return 0;
  return ob_get_int_field(C, rec->object, field);
}

}  // namespace

void KVAPI FN_ImeModeApply(HWND window, uint32_t field) {
  FN_CTLDATA* rec = FN_CtlFromWnd(window);
  if (!rec) return;
  const int32_t mode = mode_of(rec, field);
  switch (rec->control_kind) {
    case FN_KIND_DROPDOWN:
      apply_nonzero(FN_FindChildByClass(window, "edit"), mode);
      break;
    case FN_KIND_LISTVIEW:
    case FN_KIND_TREEVIEW:
      apply_nonzero(window, mode);
      apply_nonzero(FN_FindChildByClass(window, "edit"), mode);
      break;
    case FN_KIND_RICHTEXT:
      // The inner editor takes every mode, 0 included.
      if (HWND inner = find_child_class(window, kRichTextInner)) SetIMEModeToIMM(inner, mode);
      break;
    default:
      apply_nonzero(window, mode);
      break;
  }
}

void KVAPI FN_ImeModeOnNotify(HWND window, uint32_t field, WPARAM code) {
  if (code != IMN_SETOPENSTATUS) return;
  if (mode_of(holder_of(window), field) == kFixedMode) SetIMEModeToIMM(window, kFixedMode);
}

void fn_ctl_input_mode(HWND window, UINT message, WPARAM wparam, uint32_t field) {
  if (message == WM_SETFOCUS)
    FN_ImeModeApply(window, field);
  else if (message == WM_IME_NOTIFY)
    FN_ImeModeOnNotify(window, field, wparam);
}
