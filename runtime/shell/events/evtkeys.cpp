// Keys the window layer gives meaning beyond the controls' own: a
// mnemonic or accelerator that moves the focus to (and presses) a control,
// Enter and Escape pressing a window's default and cancel buttons, and the
// exclusive check and the arrow keys within a radio group.
#include <ctype.h>
#include <string.h>

#include "shell/api/fnactive.h"
#include "shell/windows/fnmainwnd.h"
#include "shell/api/fnwindow.h"
#include "shell/api/fnwndprocs.h"
#include "core/api/obfield.h"
#include "winbtn.h"
#include "winnls.h"
#include "fnctl_fields.h"

namespace {

constexpr UINT kRowscriberMnemonic = 1349;
constexpr uint32_t kAutomaticField = FNF_RADIOBUTTON_AUTOMATIC;

// The radio group of a radio button: its group box and the first and last
// control ids of the group (-1 while not grouped), as the grouping of the
// window's radio buttons leaves them in the button's run-time data.
const FN_RADIOGROUP* group_of(const FN_CTLDATA* rec) {
  if (!rec || rec->class_id != KV_SYSCLASS_RADIOBUTTON || !rec->runtime_data) return nullptr;
  const FN_RADIOGROUP* g = (const FN_RADIOGROUP*)rec->runtime_data;
  return g->first_id < 0 || g->last_id < g->first_id ? nullptr : g;
}

bool usable(HWND window) { return window && IsWindowEnabled(window) && IsWindowVisible(window); }

bool is_container(const FN_CTLDATA* rec) {
  return rec->class_id == KV_SYSCLASS_USEROBJECT || rec->class_id == KV_SYSCLASS_TAB;
}

// The character after the first "&" of the text, lowered; 0 for none.
int marked_char(const char* text) {
  if (!text) return 0;
  for (const char* p = text; *p; ++p) {
    if (IsDBCSLeadByte((BYTE)*p)) {
      if (!p[1]) return 0;
      ++p;
      continue;
    }
    if (*p == '&') return tolower((unsigned char)p[1]);
  }
  return 0;
}

bool marks_by_text(uint32_t cls) {
  switch (cls) {
    case KV_SYSCLASS_CHECKBOX:
    case KV_SYSCLASS_COMMANDBUTTON:
    case KV_SYSCLASS_GROUPBOX:
    case KV_SYSCLASS_PICTUREBUTTON:
    case KV_SYSCLASS_RADIOBUTTON:
    case KV_SYSCLASS_STATICHYPERLINK:
    case KV_SYSCLASS_STATICTEXT: return true;
    default: return false;
  }
}

// One pass over the controls below a record: by accelerator key, or by
// the character their text marks. 1 when a control took the character.
int32_t search(const FN_CTLDATA* parent, int ch, bool by_text) {
  for (const FN_CTLDATA* rec = parent->first_child; rec; rec = rec->next_sibling) {
    if (!usable(rec->window)) continue;
    if (rec->class_id == KV_SYSCLASS_ROWSCRIBER) {
      if (SendMessageA(rec->window, kRowscriberMnemonic, (WPARAM)ch, 0)) return 1;
      continue;
    }
    if (is_container(rec)) {
      if (search(rec, ch, by_text)) return 1;
      continue;
    }
    if (!by_text) {
      if (rec->accelerator && tolower((int)(rec->accelerator & 0xFF)) == ch) {
        SetFocus(rec->window);
        return 1;
      }
      continue;
    }
    if (!marks_by_text(rec->class_id) || marked_char(rec->text) != ch) continue;
    SetFocus(rec->window);
    if (rec->class_id != KV_SYSCLASS_GROUPBOX && rec->class_id != KV_SYSCLASS_RADIOBUTTON) {
      FN_PostKeyRequest(rec->window, WM_KEYDOWN, VK_SPACE, 0);
      FN_PostKeyRequest(rec->window, WM_KEYUP, VK_SPACE, 0);
    }
    return 1;
  }
  return 0;
}

}  // namespace

int32_t KVAPI FN_MnemonicKey(HWND window, UINT character) {
  const FN_CTLDATA* rec = FN_CtlFromWnd(window);
  if (!rec) return 0;
  const FN_CTLDATA* owner = rec->class_id == KV_SYSCLASS_WINDOW ? rec : FN_CtlFromWnd(rec->owner_window);
  const int ch = tolower((int)(character & 0xFF));
  if (!owner || ch == ' ') return 0;
  return search(owner, ch, false) || search(owner, ch, true) ? 1 : 0;
}

int32_t KVAPI FN_DefaultButtonKey(HWND window, UINT key) {
  if ((key != VK_RETURN && key != VK_ESCAPE) || GetKeyState(VK_CONTROL) < 0) return 0;
  const FN_CTLDATA* rec = FN_CtlFromWnd(window);
  const FN_WNDDATA* data = rec && rec->class_id == KV_SYSCLASS_WINDOW ? (const FN_WNDDATA*)rec->runtime_data : nullptr;
  HWND button = data ? (key == VK_RETURN ? data->current_default : data->cancel_button) : nullptr;
  if (!IsWindow(button) || !usable(button)) return 0;
  SendMessageA(button, WM_KEYDOWN, VK_SPACE, 0);
  PostMessageA(button, WM_CHAR, ' ', 0);
  PostMessageA(button, WM_KEYUP, VK_SPACE, 0);
  return 1;
}

void KVAPI FN_RadioGroupCheck(HWND radio) {
  const FN_CTLDATA* rec = FN_CtlFromWnd(radio);
  const FN_RADIOGROUP* group = group_of(rec);
  obThis* C = rec ? rec->owner_ctx : nullptr;
  if (!group || !C) return;
  HWND parent = GetParent(radio);
  for (int32_t id = group->first_id; id <= group->last_id; ++id) {
    HWND button = GetDlgItem(parent, id);
    const FN_CTLDATA* other = button ? FN_CtlFromWnd(button) : nullptr;
    if (!other || !other->object || !ob_get_int_field(C, other->object, kAutomaticField)) continue;
    SendMessageA(button, BM_SETCHECK, button == radio ? BST_CHECKED : BST_UNCHECKED, 0);
  }
}

HWND KVAPI FN_RadioGroupNext(HWND radio, UINT key) {
  const FN_RADIOGROUP* group = group_of(FN_CtlFromWnd(radio));
  if (!group) return nullptr;
  const int32_t step = key == VK_DOWN || key == VK_RIGHT ? 1 : key == VK_UP || key == VK_LEFT ? -1 : 0;
  if (!step) return nullptr;
  HWND parent = GetParent(radio);
  const int32_t count = group->last_id - group->first_id + 1;
  int32_t id = GetDlgCtrlID(radio);
  for (int32_t k = 1; k < count; ++k) {
    id = group->first_id + ((id - group->first_id + step) % count + count) % count;
    HWND button = GetDlgItem(parent, id);
    if (usable(button)) return button;
  }
  return nullptr;
}
