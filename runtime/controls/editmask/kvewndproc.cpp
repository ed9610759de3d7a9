// The window procedure of the edit-mask field class "KVEDIT70" over the
// platform edit control, and the registration of the class.
#include <algorithm>

#include "controls/shr/kveclasses.h"
#include "kvefield.h"
#include "controls/api/kvshr.h"
#include "winctl.h"

namespace {

constexpr char kFieldClass[] = "KVEDIT70";

// A double-byte lead byte typed and waiting for its trail byte: one per GUI
// thread, so that the fields of one thread combine their bytes and threads
// of other sessions never see them.
thread_local WORD t_pending_lead = 0;

LRESULT base_of(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return CallWindowProcA(kveBaseProc(), window, message, wparam, lparam);
}

LRESULT on_create(HWND window, WPARAM wparam, LPARAM lparam) {
  auto* cs = (const CREATESTRUCTA*)lparam;
  const auto* create = cs ? (const KVE_CREATE*)cs->lpCreateParams : nullptr;
  KVE_FIELD* f = kveCreateField(window, create);
  if (!f) return base_of(window, WM_CREATE, wparam, lparam);
  f->control_id = (DWORD)(ULONG_PTR)cs->hMenu;
  f->parent = cs->hwndParent;
  LRESULT answer = kveBase(f, WM_CREATE, wparam, lparam);
  if (answer != -1) kveStartField(f, create);
  return answer;
}

bool empty_mask(const KVE_FIELD* f) { return !f->mask || !*f->mask; }

LRESULT on_char(KVE_FIELD* f, WPARAM wparam, LPARAM lparam) {
  unsigned int c = (unsigned char)wparam;
  if (c == 3 || c == 4 || c == 22 || c == 24) return kveBase(f, WM_CHAR, wparam, lparam);
  int cleared = kveClearSelection(f, true, c);
  if (cleared && c == VK_BACK && !(f->state & kveBackDone)) return 1;
  if (f->state & kveBackDone) {
    f->state &= ~(kveBackDone | kveJustReplaced);
    kveSetShift(false);
    kveSetCaret(f, kveGetSel(f).start);
    return 1;
  }
  bool coded = (f->state & kveUseCodeTable) != 0;
  if (empty_mask(f) && (!coded || f->type == KVE_STRING)) return kveBase(f, WM_CHAR, wparam, lparam);
  if (coded && (f->state & kveListOnly)) {
    kveSelectCodeByKey(f, (int)c);
    return 1;
  }
  if (coded) {
    f->state &= ~kveCodeShown;
    if (f->state & kveProgramText) {
      f->state &= ~kveUseCodeTable;
      KVE_FmtSetData(f->window, nullptr);
      f->state |= kveUseCodeTable;
      f->state &= ~kveProgramText;
    }
  }
  if (c == '\t' || c == '\n' || c == VK_ESCAPE) {
    f->state &= ~kveJustReplaced;
    return 0;
  }
  if (kveIsNumberType(f->type)) {
    if (f->key_passed_on) {
      int caret = kveGetSel(f).start;
      if (caret) --caret;
      kveRedraw(f, false);
      kveBase(f, WM_CHAR, wparam, lparam);
      kveReformatNumber(f, nullptr);
      kveSetCaret(f, caret);
    } else {
      kveTypeNumberChar(f, c, lparam);
    }
    f->state &= ~kveJustReplaced;
    return 1;
  }
  if (f->key_passed_on && c == VK_BACK) {
    kveBase(f, WM_CHAR, wparam, lparam);
  } else if (t_pending_lead) {
    unsigned int pair = ((unsigned int)t_pending_lead << 8) | c;
    t_pending_lead = 0;
    kveTypeChar(f, pair, lparam);
  } else if (kveIsLead((unsigned char)c)) {
    t_pending_lead = (WORD)c;
    return 1;
  } else {
    kveTypeChar(f, c, lparam);
  }
  f->state &= ~kveJustReplaced;
  return 1;
}

LRESULT on_button_up(KVE_FIELD* f, WPARAM wparam, LPARAM lparam) {
  if ((f->state & kveUseCodeTable) && (f->state & kveCodeShown) && !(f->state & kveListOnly)) {
    f->state &= ~kveCodeShown;
    return kveBase(f, WM_LBUTTONUP, wparam, lparam);
  }
  std::string text = kveText(f);
  if (empty_mask(f) || (kveIsNumberType(f->type) && !(f->state & kveOverwrite)) || text.empty())
    return kveBase(f, WM_LBUTTONUP, wparam, lparam);
  LRESULT answer = kveBase(f, WM_LBUTTONUP, wparam, lparam);
  int caret = kveGetSel(f).start;
  int index = kveCharIndex(text, caret);
  int ampm = kveAmPmIndex(f, text);
  if (kveInDecimalPlaces(f, text, caret) || (ampm >= 0 && index >= ampm) || caret >= (int)text.size() ||
      kveIsPlaceholder(f, kveMaskAt(f, text, index)))
    return answer;
  int right = kveStepsToPlaceholder(f, index, 1);
  int left = kveStepsToPlaceholder(f, index, -1);
  if (left && (!right || left < right)) {
    kveMoveCaret(f, VK_LEFT, 0);
  } else if (right && right <= left) {
    kveMoveCaret(f, VK_RIGHT, 0);
  }
  return answer;
}

void place_spin(KVE_FIELD* f) {
  RECT frame, client;
  GetWindowRect(f->window, &frame);
  if (!f->spin || IsRectEmpty(&frame)) return;
  GetClientRect(f->window, &client);
  int width = KVE_GetSpinWidth(f->window, 0);
  MoveWindow(f->spin, client.right - width, 0, width, client.bottom, TRUE);
  ShowWindow(f->spin, SW_SHOW);
}

}  // namespace

LRESULT KVAPI KVE_SuperEditWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CREATE) return on_create(window, wparam, lparam);
  KVE_FIELD* f = kveFieldFromWindow(window);
  if (!f) return base_of(window, message, wparam, lparam);
  switch (message) {
    case WM_DESTROY:
      kveDestroyField(window, f);
      return base_of(window, message, wparam, lparam);
    case WM_MOVE: f->state &= ~kveCodeShown; break;
    case WM_SIZE: place_spin(f); break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (f->spin) InvalidateRect(f->spin, nullptr, TRUE);
      break;
    case WM_PAINT:
      if (f->spin) {
        ShowWindow(f->spin, SW_SHOW);
        InvalidateRect(f->spin, nullptr, TRUE);
        UpdateWindow(f->spin);
      }
      break;
    case WM_WININICHANGE:
      kveLoadLocale();
      kveDropNumberFormat(f);
      break;
    case WM_KEYDOWN:
      if (!empty_mask(f) && kveKeyDown(f, (UINT)wparam, lparam)) return 1;
      break;
    case WM_KEYUP: f->key_passed_on = 0; break;
    case WM_CHAR: return on_char(f, wparam, lparam);
    case WM_LBUTTONUP: return on_button_up(f, wparam, lparam);
    case WM_CUT:
      kveCopy(f);
      kveClearSelection(f, false, VK_DELETE);
      kveBase(f, EM_SETMODIFY, TRUE, 0);
      return 1;
    case WM_COPY: kveCopy(f); return 1;
    case WM_PASTE: kvePaste(f); return 1;
    case WM_CLEAR:
      kveClearSelection(f, true, (unsigned int)wparam);
      return on_char(f, wparam, lparam);
    default: break;
  }
  return kveBase(f, message, wparam, lparam);
}

int kveRegisterClasses(void) {
  WNDCLASSA wc;
  if (!GetClassInfoA(nullptr, "edit", &wc)) return 0;
  kveSetBaseProc(wc.lpfnWndProc);
  wc.style |= CS_GLOBALCLASS;
  wc.hInstance = KVSHR_Instance;
  wc.lpszMenuName = nullptr;
  wc.lpfnWndProc = (WNDPROC)KVE_SuperEditWndProc;
  wc.lpszClassName = kFieldClass;
  if (!RegisterClassA(&wc) || !kveRegisterSpinClass()) return 0;
  kveLoadSettings();
  return 1;
}

int kveUnregisterClasses(int keep) {
  if (keep) return 0;
  UnregisterClassA(kFieldClass, KVSHR_Instance);
  kveUnregisterSpinClass();
  return 1;
}
