// The message box as a dialog of the class "#32770": the text, the buttons
// of its button set, and the answer of the responder when no person presses
// one.
#include "messagebox_dialog.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "dialog.h"
#include "processthreadsapi.h"
#include "responder.h"
#include "wingdi.h"

namespace {

// Dialog units of the layout.
constexpr int kMargin = 7;
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 14;
constexpr int kGap = 4;
constexpr int kMinTextWidth = 60;
constexpr WORD kTextId = 0xFFFF;
constexpr WORD kStaticClass = 0x82;
constexpr WORD kButtonClass = 0x80;

const struct {
  int id;
  const char* text;
} kButtonTexts[] = {{IDOK, "OK"},          {IDCANCEL, "Cancel"}, {IDABORT, "&Abort"}, {IDRETRY, "&Retry"},
                    {IDIGNORE, "&Ignore"}, {IDYES, "&Yes"},      {IDNO, "&No"}};

const char* button_text(int id) {
  for (const auto& b : kButtonTexts)
    if (b.id == id) return b.text;
  return "";
}

struct Box {
  LPCSTR caption;
  LPCSTR text;
  UINT type;
  std::vector<int> buttons;
};

bool offers(const Box& box, int id) {
  for (int b : box.buttons)
    if (b == id) return true;
  return false;
}

INT_PTR CALLBACK box_proc(HWND hdlg, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_INITDIALOG) {
    SetWindowLongA(hdlg, DWL_USER, (LONG)lparam);
    // The default button starts with the focus.
    LRESULT def = SendMessageA(hdlg, DM_GETDEFID, 0, 0);
    if (HWND b = GetDlgItem(hdlg, LOWORD(def))) dlg_set_focus(hdlg, b);
    return FALSE;
  }
  if (msg != WM_COMMAND || HIWORD(wparam) != BN_CLICKED) return FALSE;
  const Box& box = *(const Box*)(LONG_PTR)GetWindowLongA(hdlg, DWL_USER);
  int id = LOWORD(wparam);
  // Esc answers Cancel, or OK on a box whose only button is OK.
  if (id == IDCANCEL && !offers(box, IDCANCEL) && box.buttons.size() == 1 && box.buttons[0] == IDOK) id = IDOK;
  if (offers(box, id)) EndDialog(hdlg, id);
  return TRUE;
}

// The extent of the text's longest line and the number of lines, in dialog units.
SIZE text_units(LPCSTR text, int base_x, int base_y) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  int widest = 0, lines = 0;
  for (const char* p = text;; ++lines) {
    const char* end = p;
    while (*end && *end != '\n') ++end;
    int n = (int)(end - p) - (end > p && end[-1] == '\r');
    SIZE sz = {0, 0};
    if (n > 0) GetTextExtentPoint32A(dc, p, n, &sz);
    if (sz.cx > widest) widest = sz.cx;
    if (!*end) {
      ++lines;
      break;
    }
    p = end + 1;
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  return SIZE{(widest * 4 + base_x - 1) / base_x, lines * 8};
}

// A task-modal box without an owner disables the enabled top-level windows
// of its thread while it runs.
void disable_thread_windows(DlgState& s) {
  DWORD self = GetCurrentThreadId();
  for (HWND h = GetWindow(GetDesktopWindow(), GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
    if (GetWindowThreadProcessId(h, nullptr) == self && IsWindowEnabled(h)) s.disabled.push_back(h);
  for (HWND h : s.disabled) EnableWindow(h, FALSE);
}

}  // namespace

int kvuser::message_dialog(HWND owner, LPCSTR caption, LPCSTR text, UINT type, const int* buttons, int count,
                           int def) {
  Box box{caption, text, type, std::vector<int>(buttons, buttons + count)};
  int bx, by;
  dlg_base_units(nullptr, &bx, &by);
  SIZE t = text_units(text, bx, by);
  int row = count * kButtonWidth + (count - 1) * kGap;
  int inner = std::max<int>({(int)t.cx, row, kMinTextWidth});
  std::vector<KVDLG_ITEM> items(count + 1);
  items[0] = KVDLG_ITEM{WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0, 0, (short)kMargin, (short)kMargin,
                        (short)t.cx, (short)t.cy, kTextId, {kStaticClass, nullptr}, {0, text}, nullptr, 0};
  short y = (short)(kMargin + t.cy + kMargin);
  short x = (short)(kMargin + (inner - row) / 2);
  for (int i = 0; i < count; ++i, x = (short)(x + kButtonWidth + kGap)) {
    DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == def ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | (i ? 0 : WS_GROUP);
    items[i + 1] = KVDLG_ITEM{style, 0, 0, x, y, kButtonWidth, kButtonHeight, (DWORD)buttons[i],
                              {kButtonClass, nullptr}, {0, button_text(buttons[i])}, nullptr, 0};
  }
  KVDLG_TEMPLATE tpl = {};
  tpl.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER | DS_NOIDLEMSG | WS_VISIBLE;
  tpl.cx = (short)(inner + 2 * kMargin);
  tpl.cy = (short)(y + kButtonHeight + kMargin);
  tpl.title = caption;
  tpl.count = (DWORD)items.size();
  tpl.items = items.data();
  auto state = std::make_unique<DlgState>();
  state->modal = true;
  if ((type & MB_TASKMODAL) && !(owner && IsWindow(owner))) disable_thread_windows(*state);
  state->default_answer = [&box](HWND) { return kvuser::respond(box.caption, box.text, box.type); };
  HWND hdlg = dlg_build(nullptr, &tpl, owner && IsWindow(owner) ? owner : nullptr, box_proc, (LPARAM)&box,
                        std::move(state));
  return hdlg ? (int)dlg_run(hdlg) : 0;
}
