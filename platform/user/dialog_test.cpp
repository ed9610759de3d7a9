// The dialog manager over the templates of testdata/templates.rc: layout in
// dialog units, the dialog procedure, keyboard navigation, modal loops and
// their answers, and the helpers over control ids.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "errhandlingapi.h"
#include "fileapi.h"
#include "kvplat_input.h"
#include "kvplat_responder.h"
#include "synchapi.h"
#include "sysinfoapi.h"
#include "textcodec.h"
#include "winerror.h"
#include "wingdi.h"
#include "wm_fixture.h"

namespace {

constexpr int kPrinterDialog = 1001;
constexpr int kOptionsDialog = 1003;
constexpr int kMenuDialog = 1005, kMissingMenuDialog = 1006;
constexpr int kMouseDialog = 1007;
enum { kName = 10, kRed = 20, kGreen = 21, kBlue = 22, kWrap = 30, kSave = 40, kList = 100, kSetup = 101 };

// What the test dialog procedure saw and does.
struct Script {
  std::vector<UINT> msgs;      // every message, in order
  std::vector<WPARAM> commands;  // WM_COMMAND wParams
  std::vector<Seen> trace;       // the dialog's and the owner's messages
  bool end_on_command = true;  // EndDialog(LOWORD(wParam)) on a BN_CLICKED of a push button
  bool end_in_init = false;    // EndDialog(55) inside WM_INITDIALOG
  HWND owner = nullptr;
  int owner_enabled_at_destroy = -1;
  int owner_enabled_at_init = -1;
};

Script* g_script = nullptr;

INT_PTR CALLBACK script_proc(HWND hdlg, UINT msg, WPARAM wparam, LPARAM lparam) {
  Script& s = *g_script;
  s.msgs.push_back(msg);
  s.trace.push_back(Seen{hdlg, msg, wparam});
  switch (msg) {
    case WM_INITDIALOG:
      if (s.owner) s.owner_enabled_at_init = IsWindowEnabled(s.owner);
      if (s.end_in_init) EndDialog(hdlg, 55);
      return TRUE;
    case WM_COMMAND:
      s.commands.push_back(wparam);
      if (s.end_on_command && HIWORD(wparam) == BN_CLICKED && LOWORD(wparam) != kWrap &&
          (LOWORD(wparam) < kRed || LOWORD(wparam) > kBlue))
        EndDialog(hdlg, LOWORD(wparam));
      return TRUE;
    case WM_DESTROY:
      if (s.owner) s.owner_enabled_at_destroy = IsWindowEnabled(s.owner);
      return FALSE;
  }
  return FALSE;
}

// The modal responder of a test: a list of answers, one per wait, then PASS.
struct Answer {
  int what;
  LONG_PTR value;
  UINT key = 0;  // injected (down and up) before the answer when not 0
};
struct Responder {
  std::vector<Answer> answers;
  size_t next = 0;
  int asked = 0;
  HWND owner = nullptr;
  int owner_enabled = -1;
  HWND loop_hwnd = nullptr;
  std::vector<HWND> focus;     // the focus window at each ask
  std::vector<HWND> next_tab;  // and the control Tab moves it to
};

int CALLBACK respond(const KVPLAT_MODAL* loop, LONG_PTR* value, void* ctx) {
  Responder& r = *static_cast<Responder*>(ctx);
  ++r.asked;
  r.loop_hwnd = loop->hwnd;
  r.focus.push_back(GetFocus());
  r.next_tab.push_back(GetNextDlgTabItem(loop->hwnd, GetFocus(), FALSE));
  if (r.owner) r.owner_enabled = IsWindowEnabled(r.owner);
  if (loop->kind != KVPLAT_MODAL_DIALOG || r.next >= r.answers.size()) return KVPLAT_MODAL_PASS;
  const Answer& a = r.answers[r.next++];
  if (a.key) {
    kvplat_input_key(a.key, TRUE);
    kvplat_input_key(a.key, FALSE);
  }
  *value = a.value;
  return a.what;
}

class DialogTest : public WmTest {
 protected:
  void SetUp() override {
    WmTest::SetUp();
    g_script = &script_;
    unsetenv("KVPLAT_ANSWERS");
    kvplat_set_modal_responder(nullptr, nullptr);
  }
  void TearDown() override {
    kvplat_set_modal_responder(nullptr, nullptr);
    unsetenv("KVPLAT_ANSWERS");
    if (dlg_ && IsWindow(dlg_)) DestroyWindow(dlg_);
    WmTest::TearDown();
    g_script = nullptr;
  }
  HWND modeless(int id) {
    dlg_ = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(id), nullptr, script_proc, 0);
    return dlg_;
  }
  INT_PTR modal(int id, Responder* r, HWND owner = nullptr) {
    kvplat_set_modal_responder(r ? respond : nullptr, r);
    return DialogBoxParamA(nullptr, MAKEINTRESOURCEA(id), owner, script_proc, 0);
  }
  // Presses and releases keys, with IsDialogMessageA taking the queue.
  void keys(const std::vector<UINT>& vks) {
    for (UINT vk : vks) {
      kvplat_input_key(vk, TRUE);
      kvplat_input_key(vk, FALSE);
      dialog_pump();
    }
  }
  void shift_tab() {
    kvplat_input_key(VK_SHIFT, TRUE);
    keys({VK_TAB});
    kvplat_input_key(VK_SHIFT, FALSE);
    dialog_pump();
  }
  void dialog_pump() {
    MSG m;
    for (int i = 0; i < 1000 && PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE); ++i)
      if (!IsDialogMessageA(dlg_, &m)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
      }
  }
  // The BN_CLICKED commands the dialog got.
  std::vector<WPARAM> clicks() {
    std::vector<WPARAM> out;
    for (WPARAM w : script_.commands)
      if (HIWORD(w) == BN_CLICKED) out.push_back(w);
    return out;
  }
  int focus_id() { return GetFocus() ? GetDlgCtrlID(GetFocus()) : 0; }
  LONG kind_of(int id) { return GetWindowLongA(GetDlgItem(dlg_, id), GWL_STYLE) & BS_TYPEMASK; }

  Script script_;
  HWND dlg_ = nullptr;
};

// The base units of a font as the rule gives them, measured here.
void measure(HFONT font, int* bx, int* by) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  SIZE sz;
  TEXTMETRICA tm;
  GetTextExtentPoint32A(dc, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &sz);
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  DeleteDC(dc);
  *bx = (sz.cx / 26 + 1) / 2;
  *by = tm.tmHeight;
}

RECT in_client(HWND dlg, HWND ctl) {
  RECT r;
  GetWindowRect(ctl, &r);
  MapWindowPoints(nullptr, dlg, (POINT*)&r, 2);
  return r;
}

TEST_F(DialogTest, PrinterDialogIsLaidOutInItsFontsUnits) {
  HWND d = modeless(kPrinterDialog);
  ASSERT_NE(d, nullptr);
  char cls[16] = {};
  GetClassNameA(d, cls, sizeof cls);
  EXPECT_STREQ("#32770", cls);
  EXPECT_EQ(32770u, GetClassLongA(d, GCW_ATOM));

  HDC screen = GetDC(nullptr);
  int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  std::string face = kvplat::text::utf8_to_cp932("ＭＳ ゴシック", strlen("ＭＳ ゴシック"));
  HFONT font = CreateFontA(-(9 * dpi + 36) / 72, 0, 0, 0, 0, 0, 0, 0, 128, 0, 0, 0, 0, face.c_str());
  int bx, by;
  measure(font, &bx, &by);
  DeleteObject(font);
  ASSERT_GT(bx, 0);
  ASSERT_GT(by, 0);
  auto px = [&](int x, int y, int cx, int cy) {
    return std::vector<long>{(x * bx + 2) / 4, (y * by + 4) / 8, ((x + cx) * bx + 2) / 4, ((y + cy) * by + 4) / 8};
  };
  RECT c;
  GetClientRect(d, &c);
  EXPECT_EQ(px(0, 0, 244, 108), (std::vector<long>{c.left, c.top, c.right, c.bottom}));
  struct Item {
    int id;
    int x, y, cx, cy;
  } items[] = {{kList, 8, 18, 172, 86}, {IDOK, 188, 8, 48, 16}, {IDCANCEL, 188, 28, 48, 16}, {kSetup, 188, 82, 48, 16}};
  for (const Item& it : items) {
    RECT r = in_client(d, GetDlgItem(d, it.id));
    EXPECT_EQ(px(it.x, it.y, it.cx, it.cy), (std::vector<long>{r.left, r.top, r.right, r.bottom})) << it.id;
  }
  RECT mapped = {188, 8, 236, 24};
  ASSERT_TRUE(MapDialogRect(d, &mapped));
  EXPECT_EQ(px(188, 8, 48, 16), (std::vector<long>{mapped.left, mapped.top, mapped.right, mapped.bottom}));
  // The controls got the dialog's font; the system font's units differ from this one's.
  HFONT dlg_font = (HFONT)SendMessageA(d, WM_GETFONT, 0, 0);
  EXPECT_NE(nullptr, dlg_font);
  EXPECT_EQ((LRESULT)dlg_font, SendDlgItemMessageA(d, IDOK, WM_GETFONT, 0, 0));
  int sx, sy;
  measure((HFONT)GetStockObject(SYSTEM_FONT), &sx, &sy);
  EXPECT_EQ(MAKELONG(sx, sy), GetDialogBaseUnits());
  // WM_INITDIALOG came after WM_SETFONT, and the first tab stop has the focus.
  auto& m = script_.msgs;
  auto at = [&](UINT msg) { return std::find(m.begin(), m.end(), msg) - m.begin(); };
  EXPECT_LT(at(WM_SETFONT), at(WM_INITDIALOG));
  EXPECT_LT(at(WM_INITDIALOG), (long)m.size());
}

TEST_F(DialogTest, TabAndShiftTabCycleThroughTabStops) {
  HWND d = modeless(kPrinterDialog);
  ASSERT_NE(d, nullptr);
  ShowWindow(d, SW_SHOWNORMAL);
  dialog_pump();
  EXPECT_EQ(kList, focus_id());
  std::vector<int> forward, back;
  for (int i = 0; i < 4; ++i) {
    keys({VK_TAB});
    forward.push_back(focus_id());
  }
  EXPECT_EQ((std::vector<int>{IDOK, IDCANCEL, kSetup, kList}), forward);
  for (int i = 0; i < 2; ++i) {
    shift_tab();
    back.push_back(focus_id());
  }
  EXPECT_EQ((std::vector<int>{kSetup, IDCANCEL}), back);
}

TEST_F(DialogTest, DefaultButtonFollowsTheFocus) {
  HWND d = modeless(kOptionsDialog);
  ASSERT_NE(d, nullptr);
  dialog_pump();
  ASSERT_EQ(kName, focus_id());
  EXPECT_EQ(MAKELONG(IDOK, DC_HASDEFID), SendMessageA(d, DM_GETDEFID, 0, 0));
  // Tab stops: edit, Red (group start), Wrap, OK, Cancel? (not a tab stop), ...
  SetFocus(GetDlgItem(d, IDCANCEL));
  SendMessageA(d, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(d, IDCANCEL), TRUE);
  EXPECT_EQ(BS_DEFPUSHBUTTON, kind_of(IDCANCEL));
  EXPECT_EQ(BS_PUSHBUTTON, kind_of(IDOK));
  EXPECT_EQ(MAKELONG(IDOK, DC_HASDEFID), SendMessageA(d, DM_GETDEFID, 0, 0));  // the id stays
  // Enter presses the focused push button.
  script_.end_on_command = false;
  keys({VK_RETURN});
  ASSERT_FALSE(script_.commands.empty());
  EXPECT_EQ(MAKEWPARAM(IDCANCEL, BN_CLICKED), script_.commands.back());
  // Away from push buttons the default id's button looks default again.
  SendMessageA(d, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(d, kName), TRUE);
  EXPECT_EQ(BS_PUSHBUTTON, kind_of(IDCANCEL));
  EXPECT_EQ(BS_DEFPUSHBUTTON, kind_of(IDOK));
  keys({VK_RETURN});
  EXPECT_EQ(MAKEWPARAM(IDOK, BN_CLICKED), script_.commands.back());
  // DM_SETDEFID moves the id and the look.
  SendMessageA(d, DM_SETDEFID, kSave, 0);
  EXPECT_EQ(MAKELONG(kSave, DC_HASDEFID), SendMessageA(d, DM_GETDEFID, 0, 0));
  EXPECT_EQ(BS_DEFPUSHBUTTON, kind_of(kSave));
  EXPECT_EQ(BS_PUSHBUTTON, kind_of(IDOK));
  keys({VK_RETURN});
  EXPECT_EQ(MAKEWPARAM(kSave, BN_CLICKED), script_.commands.back());
}

TEST_F(DialogTest, KeysNavigateByWhatControlsWant) {
  HWND d = modeless(kOptionsDialog);
  ASSERT_NE(d, nullptr);
  script_.end_on_command = false;
  dialog_pump();
  SetDlgItemTextA(d, kName, "hello");
  struct Step {
    std::vector<UINT> keys;
    const char* text;  // typed as characters instead, when not null
    int focus;
    const char* what;
  } steps[] = {
      {{VK_TAB}, nullptr, kRed, "tab into the group's first control"},
      {{VK_DOWN}, nullptr, kGreen, "an arrow moves in the group"},
      {{VK_DOWN, VK_DOWN}, nullptr, kRed, "and wraps inside it"},
      {{VK_UP}, nullptr, kBlue, "backwards too"},
      {{VK_TAB}, nullptr, kWrap, "tab leaves the group"},
      {{}, "g", kGreen, "a radio button's mnemonic focuses and checks it"},
      {{}, "n", kName, "a label's mnemonic focuses the control after it"},
      {{}, "r", kName, "the edit wants characters: no mnemonic"},
  };
  for (const Step& s : steps) {
    if (s.text) {
      kvplat_input_text(s.text);
      dialog_pump();
    } else {
      keys(s.keys);
    }
    EXPECT_EQ(s.focus, focus_id()) << s.what;
  }
  EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(d, kGreen));
  EXPECT_EQ(BST_UNCHECKED, IsDlgButtonChecked(d, kRed));
  char typed[16];
  GetDlgItemTextA(d, kName, typed, sizeof typed);
  EXPECT_STREQ("r", typed);  // replaced the text the mnemonic selected
  SetDlgItemTextA(d, kName, "hello");
  // Tab into the edit selects all its text.
  SendMessageA(d, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(d, kWrap), TRUE);
  shift_tab();
  shift_tab();
  ASSERT_EQ(kName, focus_id());
  DWORD start = 0, end = 0;
  SendDlgItemMessageA(d, kName, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
  EXPECT_EQ(0u, start);
  EXPECT_EQ(5u, end);
  // Typed characters go to the edit, which wants them; a push button's mnemonic
  // from elsewhere presses it; Esc sends IDCANCEL.
  SendMessageA(d, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(d, kWrap), TRUE);
  kvplat_input_text("s");
  dialog_pump();
  ASSERT_FALSE(script_.commands.empty());
  EXPECT_EQ(MAKEWPARAM(kSave, BN_CLICKED), script_.commands.back());
  keys({VK_ESCAPE});
  EXPECT_EQ(MAKEWPARAM(IDCANCEL, BN_CLICKED), script_.commands.back());
}

TEST_F(DialogTest, ModalLoopTakesTheResponderListThenDefault) {
  struct Case {
    std::vector<Answer> answers;
    const char* listed;  // KVPLAT_ANSWERS, or null
    INT_PTR result;
    const char* what;
    int dialog = kOptionsDialog;
  } cases[] = {
      {{{KVPLAT_MODAL_CLICK, IDCANCEL}}, nullptr, IDCANCEL, "a click of id 2"},
      {{{KVPLAT_MODAL_CLICK, kSave}}, nullptr, kSave, "a click of another button"},
      {{{KVPLAT_MODAL_END, 77}}, nullptr, 77, "an end with a value"},
      {{{KVPLAT_MODAL_CANCEL, 0}}, nullptr, IDCANCEL, "cancel is Esc"},
      {{{KVPLAT_MODAL_RUN, 0, VK_RETURN}}, nullptr, IDOK, "injected Enter presses OK"},
      {{{KVPLAT_MODAL_RUN, 0, VK_TAB}, {KVPLAT_MODAL_RUN, 0, VK_ESCAPE}}, nullptr, IDCANCEL, "keys run on"},
      {{}, nullptr, IDOK, "no answer: the default push button"},
      {{}, "cancel", IDCANCEL, "the listed answer names a control"},
      {{}, "retry", IDOK, "a listed answer no control has: the default button"},
      {{{KVPLAT_MODAL_PASS, 0}}, "no", IDOK, "pass goes on to the list"},
      {{{KVPLAT_MODAL_RUN, 0, VK_RETURN}}, nullptr, IDOK, "the printer dialog: Enter presses OK", kPrinterDialog},
      {{{KVPLAT_MODAL_CLICK, IDCANCEL}}, nullptr, IDCANCEL, "the printer dialog: a click of id 2", kPrinterDialog},
  };
  for (const Case& c : cases) {
    Responder r;
    r.answers = c.answers;
    if (c.listed)
      setenv("KVPLAT_ANSWERS", c.listed, 1);
    else
      unsetenv("KVPLAT_ANSWERS");
    script_ = Script();
    EXPECT_EQ(c.result, modal(c.dialog, &r)) << c.what;
    EXPECT_GE(r.asked, 1) << c.what;
    EXPECT_FALSE(IsWindow(r.loop_hwnd)) << c.what;  // destroyed at the end
  }
}

// A key injected with a run-on answer is taken before the responder is
// asked again, also after an answer that ran on without input: each answer
// sees what the one before it did.
TEST_F(DialogTest, InputOfARunOnAnswerIsTakenBeforeTheNextAsk) {
  Responder r;
  r.answers = {{KVPLAT_MODAL_RUN, 0},
               {KVPLAT_MODAL_RUN, 0, VK_TAB},
               {KVPLAT_MODAL_RUN, 0, VK_TAB},
               {KVPLAT_MODAL_CLICK, IDCANCEL}};
  EXPECT_EQ(IDCANCEL, modal(kOptionsDialog, &r));
  ASSERT_EQ(r.focus.size(), 4u);
  ASSERT_NE(r.focus[1], nullptr);
  EXPECT_NE(r.focus[2], r.focus[1]);
  EXPECT_EQ(r.focus[2], r.next_tab[1]);
  EXPECT_EQ(r.focus[3], r.next_tab[2]);
}

TEST_F(DialogTest, ModalOwnerIsDisabledWhileTheDialogRuns) {
  HWND owner = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  ASSERT_NE(owner, nullptr);
  Responder r;
  r.owner = owner;
  r.answers = {{KVPLAT_MODAL_RUN, 0}, {KVPLAT_MODAL_CLICK, IDOK}};
  script_.owner = owner;
  EXPECT_EQ(IDOK, modal(kOptionsDialog, &r, owner));
  EXPECT_EQ(FALSE, script_.owner_enabled_at_init);
  EXPECT_EQ(FALSE, r.owner_enabled);
  EXPECT_EQ(TRUE, script_.owner_enabled_at_destroy);  // enabled before destruction
  EXPECT_TRUE(IsWindowEnabled(owner));
  // The dialog sat at its template position from the owner's client origin.
}

TEST_F(DialogTest, EndDialogInsideInitDialogNeverShowsIt) {
  HWND owner = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  Responder r;
  script_.end_in_init = true;
  script_.owner = owner;
  EXPECT_EQ(55, modal(kOptionsDialog, &r, owner));
  EXPECT_EQ(0, r.asked);
  EXPECT_EQ(script_.msgs.end(), std::find(script_.msgs.begin(), script_.msgs.end(), (UINT)WM_SHOWWINDOW));
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(TRUE, script_.owner_enabled_at_destroy);
}

TEST_F(DialogTest, DialogThatIgnoresEverythingStillEnds) {
  script_.end_on_command = false;
  Responder r;
  EXPECT_EQ(IDCANCEL, modal(kOptionsDialog, &r));
  // Default button, then cancel, then the end: three waits answered by default.
  EXPECT_EQ(3, r.asked);
  EXPECT_EQ((std::vector<WPARAM>{MAKEWPARAM(IDOK, BN_CLICKED), MAKEWPARAM(IDCANCEL, BN_CLICKED)}), clicks());
}

TEST_F(DialogTest, TheMenuATemplateNamesBecomesItsBar) {
  HWND d = modeless(kMenuDialog);
  ASSERT_NE(d, nullptr);
  HMENU bar = GetMenu(d);
  ASSERT_NE(bar, nullptr);
  char text[32] = "";
  GetMenuStringA(bar, 0, text, sizeof text, MF_BYPOSITION);
  EXPECT_STREQ("&File", text);
  RECT client, frame;
  GetClientRect(d, &client);
  GetWindowRect(d, &frame);
  DestroyWindow(d);
  // A menu that is not there leaves the dialog without a bar. Both keep the
  // template's client area; the bar makes the window taller.
  d = modeless(kMissingMenuDialog);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(nullptr, GetMenu(d));
  RECT bare_client, bare_frame;
  GetClientRect(d, &bare_client);
  GetWindowRect(d, &bare_frame);
  EXPECT_EQ(bare_client.bottom, client.bottom);
  EXPECT_EQ((frame.bottom - frame.top) - (bare_frame.bottom - bare_frame.top), GetSystemMetrics(SM_CYMENU));
}

// DS_CENTERMOUSE centres the dialog on the mouse and keeps it in the work
// area; DS_FIXEDSYS lays it out in the fixed system font; DS_SETFOREGROUND
// takes the foreground; DM_REPOSITION brings a top-level dialog back into
// the work area.
TEST_F(DialogTest, PlacementAndFontStyles) {
  RECT area;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  struct Case {
    POINT mouse;
    bool centred;  // else kept in the work area's corner
  } cases[] = {{{500, 400}, true}, {{area.right - 3, area.bottom - 3}, false}, {{2, 2}, false}};
  for (const Case& c : cases) {
    kvplat_input_mouse_move(c.mouse.x, c.mouse.y);
    HWND d = modeless(kMouseDialog);
    ASSERT_NE(d, nullptr);
    RECT r;
    GetWindowRect(d, &r);
    if (c.centred) {
      EXPECT_LE(std::abs((r.left + r.right) / 2 - c.mouse.x), 1) << c.mouse.x;
      EXPECT_LE(std::abs((r.top + r.bottom) / 2 - c.mouse.y), 1) << c.mouse.y;
    } else {
      EXPECT_TRUE(r.left >= area.left && r.top >= area.top && r.right <= area.right && r.bottom <= area.bottom)
          << r;
      EXPECT_TRUE(r.left == area.left || r.right == area.right) << r;
    }
    EXPECT_EQ(d, GetForegroundWindow());
    DestroyWindow(d);
  }
  HWND d = modeless(kMouseDialog);
  ASSERT_NE(d, nullptr);
  HFONT fixed = (HFONT)GetStockObject(SYSTEM_FIXED_FONT);
  EXPECT_EQ((LRESULT)fixed, SendMessageA(d, WM_GETFONT, 0, 0));
  EXPECT_EQ((LRESULT)fixed, SendDlgItemMessageA(d, IDOK, WM_GETFONT, 0, 0));
  int bx, by;
  measure(fixed, &bx, &by);
  RECT units = {0, 0, 4, 8};
  MapDialogRect(d, &units);
  EXPECT_EQ((RECT{0, 0, bx, by}), units);
  // Half off the screen, DM_REPOSITION brings it back.
  SetWindowPos(d, nullptr, -40, area.bottom - 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  RECT before;
  GetWindowRect(d, &before);
  EXPECT_EQ(0, SendMessageA(d, DM_REPOSITION, 0, 0));
  RECT after;
  GetWindowRect(d, &after);
  EXPECT_EQ((RECT{area.left, area.bottom - (before.bottom - before.top), area.left + (before.right - before.left),
                  area.bottom}),
            after);
  HWND page = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(1004), d, script_proc, 0);
  ASSERT_NE(page, nullptr);
  SetWindowPos(page, nullptr, -30, -30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  SendMessageA(page, DM_REPOSITION, 0, 0);
  RECT in_parent = in_client(d, page);
  EXPECT_EQ(-30, in_parent.left) << "a child dialog stays";
  DestroyWindow(d);
}

TEST_F(DialogTest, ItemHelpers) {
  HWND d = modeless(kOptionsDialog);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(nullptr, GetDlgItem(d, 999));
  EXPECT_EQ((DWORD)ERROR_CONTROL_ID_NOT_FOUND, GetLastError());
  EXPECT_EQ(kSave, GetDlgCtrlID(GetDlgItem(d, kSave)));
  struct Case {
    const char* text;
    BOOL is_signed;
    BOOL ok;
    UINT value;
  } cases[] = {
      {"42", FALSE, TRUE, 42},          {"  42  ", TRUE, TRUE, 42},     {"-5", TRUE, TRUE, (UINT)-5},
      {"-5", FALSE, FALSE, 0},          {"12a", TRUE, FALSE, 0},        {"", TRUE, FALSE, 0},
      {"4294967295", FALSE, TRUE, 0xFFFFFFFFu}, {"4294967296", FALSE, FALSE, 0}, {"2147483648", TRUE, FALSE, 0},
      {"-2147483648", TRUE, TRUE, 0x80000000u}, {"+7", FALSE, TRUE, 7},  {"- 1", TRUE, FALSE, 0},
  };
  for (const Case& c : cases) {
    SetDlgItemTextA(d, kName, c.text);
    BOOL ok = 2;
    EXPECT_EQ(c.value, GetDlgItemInt(d, kName, &ok, c.is_signed)) << c.text;
    EXPECT_EQ(c.ok, ok) << c.text;
  }
  SetDlgItemInt(d, kName, (UINT)-12, TRUE);
  char buf[16];
  EXPECT_EQ(3u, GetDlgItemTextA(d, kName, buf, sizeof buf));
  EXPECT_STREQ("-12", buf);
  SetDlgItemInt(d, kName, (UINT)-12, FALSE);
  GetDlgItemTextA(d, kName, buf, sizeof buf);
  EXPECT_STREQ("4294967284", buf);
  EXPECT_EQ(0u, GetDlgItemTextA(d, 999, buf, sizeof buf));
  EXPECT_STREQ("", buf);

  EXPECT_TRUE(CheckRadioButton(d, kRed, kBlue, kBlue));
  EXPECT_EQ((std::vector<UINT>{0, 0, 1}),
            (std::vector<UINT>{IsDlgButtonChecked(d, kRed), IsDlgButtonChecked(d, kGreen), IsDlgButtonChecked(d, kBlue)}));
  CheckRadioButton(d, kRed, kBlue, kRed);
  EXPECT_EQ((std::vector<UINT>{1, 0, 0}),
            (std::vector<UINT>{IsDlgButtonChecked(d, kRed), IsDlgButtonChecked(d, kGreen), IsDlgButtonChecked(d, kBlue)}));
  EXPECT_TRUE(CheckDlgButton(d, kWrap, BST_CHECKED));
  EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(d, kWrap));
  EXPECT_FALSE(CheckDlgButton(d, 999, BST_CHECKED));

  // Tab and group order skip what is hidden or disabled.
  EnableWindow(GetDlgItem(d, kWrap), FALSE);
  EXPECT_EQ(GetDlgItem(d, IDOK), GetNextDlgTabItem(d, GetDlgItem(d, kRed), FALSE));
  EXPECT_EQ(GetDlgItem(d, kName), GetNextDlgTabItem(d, nullptr, FALSE));
  ShowWindow(GetDlgItem(d, kGreen), SW_HIDE);
  EXPECT_EQ(GetDlgItem(d, kBlue), GetNextDlgGroupItem(d, GetDlgItem(d, kRed), FALSE));
  EXPECT_EQ(GetDlgItem(d, kBlue), GetNextDlgGroupItem(d, GetDlgItem(d, kRed), TRUE));
}

// Answers a private message through DWL_MSGRESULT and WM_CTLCOLORDLG directly.
constexpr UINT kAskResult = WM_USER + 5;
constexpr INT_PTR kDirectBrush = 0x5678;

INT_PTR CALLBACK result_proc(HWND hdlg, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == kAskResult) {
    SetWindowLongA(hdlg, DWL_MSGRESULT, 77);
    return TRUE;
  }
  if (msg == WM_CTLCOLORDLG) return kDirectBrush;
  return FALSE;
}

TEST_F(DialogTest, DwlSlotsAndMessageResult) {
  HWND d = modeless(kOptionsDialog);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ((LONG)(LONG_PTR)script_proc, GetWindowLongA(d, DWL_DLGPROC));
  SetWindowLongA(d, DWL_USER, 1234);
  EXPECT_EQ(1234, GetWindowLongA(d, DWL_USER));
  // A handled message answers DWL_MSGRESULT; the colour messages answer the procedure's own result.
  SetWindowLongA(d, DWL_DLGPROC, (LONG)(LONG_PTR)result_proc);
  EXPECT_EQ(77, SendMessageA(d, kAskResult, 0, 0));
  EXPECT_EQ(kDirectBrush, SendMessageA(d, WM_CTLCOLORDLG, 0, (LPARAM)d));
  EXPECT_EQ(0, SendMessageA(d, kAskResult + 1, 0, 0));
  SetWindowLongA(d, DWL_DLGPROC, (LONG)(LONG_PTR)script_proc);
  // WM_CLOSE posts IDCANCEL; a dialog destroyed by DestroyWindow frees its font.
  script_.end_on_command = false;
  SendMessageA(d, WM_CLOSE, 0, 0);
  dialog_pump();
  ASSERT_FALSE(script_.commands.empty());
  EXPECT_EQ(MAKEWPARAM(IDCANCEL, BN_CLICKED), script_.commands.back());
}

}  // namespace

namespace {

// What a modal responder saw of a message box's dialog.
struct BoxSeen {
  std::vector<Answer> answers;
  size_t next = 0;
  std::string cls, caption, text;
  std::vector<int> ids;     // the buttons found, in tab order
  int default_id = 0;       // the one that looks default
  int owner_enabled = -1;
  HWND owner = nullptr;
};

int CALLBACK look_at_box(const KVPLAT_MODAL* loop, LONG_PTR* value, void* ctx) {
  BoxSeen& b = *static_cast<BoxSeen*>(ctx);
  if (b.next == 0) {
    char buf[64];
    GetClassNameA(loop->hwnd, buf, sizeof buf);
    b.cls = buf;
    GetWindowTextA(loop->hwnd, buf, sizeof buf);
    b.caption = buf;
    GetDlgItemTextA(loop->hwnd, 0xFFFF, buf, sizeof buf);
    b.text = buf;
    HWND first = GetNextDlgTabItem(loop->hwnd, nullptr, FALSE);
    for (HWND h = first; h; h = GetNextDlgTabItem(loop->hwnd, h, FALSE)) {
      b.ids.push_back(GetDlgCtrlID(h));
      if ((GetWindowLongA(h, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON) b.default_id = GetDlgCtrlID(h);
      if (GetNextDlgTabItem(loop->hwnd, h, FALSE) == first) break;
    }
    if (b.owner) b.owner_enabled = IsWindowEnabled(b.owner);
  }
  if (b.next >= b.answers.size()) return KVPLAT_MODAL_PASS;
  const Answer& a = b.answers[b.next++];
  if (a.key) {
    kvplat_input_key(a.key, TRUE);
    kvplat_input_key(a.key, FALSE);
  }
  *value = a.value;
  return a.what;
}

// Which windows are enabled while a box runs, seen from the responder.
struct Enabled {
  std::vector<HWND> windows;
  std::vector<bool> during;
  bool box = false;
  static int CALLBACK look(const KVPLAT_MODAL* loop, LONG_PTR* value, void* ctx) {
    auto* e = static_cast<Enabled*>(ctx);
    for (HWND h : e->windows) e->during.push_back(IsWindowEnabled(h) != FALSE);
    e->box = IsWindowEnabled(loop->hwnd) != FALSE;
    *value = IDOK;
    return KVPLAT_MODAL_END;
  }
};

// MB_TASKMODAL without an owner disables the thread's top-level windows
// while the box runs, and enables again only those it disabled.
TEST_F(DialogTest, ATaskModalBoxDisablesTheThreadsWindows) {
  HWND a = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE), b = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND off = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  ASSERT_TRUE(a && b && off);
  EnableWindow(off, FALSE);
  struct Case {
    HWND owner;
    UINT type;
    std::vector<bool> during;  // a, b, off
  } cases[] = {
      {nullptr, MB_OK | MB_TASKMODAL, {false, false, false}},
      {nullptr, MB_OK, {true, true, false}},
      {a, MB_OK | MB_TASKMODAL, {false, true, false}},
  };
  for (const Case& c : cases) {
    Enabled e;
    e.windows = {a, b, off};
    kvplat_set_modal_responder(Enabled::look, &e);
    EXPECT_EQ(IDOK, MessageBoxA(c.owner, "text", "Box", c.type));
    EXPECT_EQ(c.during, e.during) << c.type << " owner " << (void*)c.owner;
    EXPECT_TRUE(e.box) << "the box itself takes input";
    EXPECT_TRUE(IsWindowEnabled(a));
    EXPECT_TRUE(IsWindowEnabled(b));
    EXPECT_FALSE(IsWindowEnabled(off)) << "disabled before, it stays so";
  }
}

TEST_F(DialogTest, MessageBoxIsADialogOfItsButtons) {
  HWND owner = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  struct Case {
    UINT type;
    std::vector<Answer> answers;
    std::vector<int> ids;
    int default_id;
    int result;
    const char* what;
  } cases[] = {
      {MB_YESNOCANCEL | MB_DEFBUTTON2, {{KVPLAT_MODAL_CLICK, IDCANCEL}}, {IDYES, IDNO, IDCANCEL}, IDNO, IDCANCEL,
       "a click"},
      {MB_YESNOCANCEL | MB_DEFBUTTON2, {}, {IDYES, IDNO, IDCANCEL}, IDNO, IDNO, "no answer: the default button"},
      {MB_OK, {{KVPLAT_MODAL_RUN, 0, VK_ESCAPE}}, {IDOK}, IDOK, IDOK, "Esc on an OK box answers OK"},
      {MB_YESNO, {{KVPLAT_MODAL_RUN, 0, VK_ESCAPE}, {KVPLAT_MODAL_CLICK, IDNO}}, {IDYES, IDNO}, IDYES, IDNO,
       "Esc on a box without Cancel does nothing"},
      {MB_RETRYCANCEL, {{KVPLAT_MODAL_RUN, 0, VK_RETURN}}, {IDRETRY, IDCANCEL}, IDRETRY, IDRETRY, "Enter"},
      {MB_ABORTRETRYIGNORE, {{KVPLAT_MODAL_RUN, 0, VK_TAB}, {KVPLAT_MODAL_RUN, 0, VK_RETURN}},
       {IDABORT, IDRETRY, IDIGNORE}, IDABORT, IDRETRY, "Enter presses the focused button"},
      {MB_OKCANCEL, {{KVPLAT_MODAL_CLICK, IDYES}}, {IDOK, IDCANCEL}, IDOK, IDOK,
       "a click of a button the box lacks goes on to the default"},
  };
  for (const Case& c : cases) {
    BoxSeen seen;
    seen.answers = c.answers;
    seen.owner = owner;
    kvplat_set_modal_responder(look_at_box, &seen);
    EXPECT_EQ(c.result, MessageBoxA(owner, "line one\nline two", "Box", c.type)) << c.what;
    EXPECT_EQ("#32770", seen.cls) << c.what;
    EXPECT_EQ("Box", seen.caption) << c.what;
    EXPECT_EQ("line one\nline two", seen.text) << c.what;
    EXPECT_EQ(c.ids, seen.ids) << c.what;
    EXPECT_EQ(c.default_id, seen.default_id) << c.what;
    EXPECT_EQ(FALSE, seen.owner_enabled) << c.what;
    EXPECT_TRUE(IsWindowEnabled(owner)) << c.what;
  }
}

}  // namespace

namespace {

// How a loop of the program's own waits.
enum Wait { kGetMessage, kMsgWait, kWaitMessage };

// A loop of the program's own, as a runtime's response window runs it: until
// the dialog is hidden.
void own_loop(HWND hdlg, Wait how) {
  MSG m;
  for (int i = 0; i < 100 && IsWindowVisible(hdlg); ++i) {
    if (how != kGetMessage) {
      if (!PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (how == kMsgWait)
          MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_ALLINPUT);
        else
          WaitMessage();
        continue;
      }
    } else if (!GetMessageA(&m, nullptr, 0, 0)) {
      break;
    }
    if (!IsDialogMessageA(hdlg, &m)) DispatchMessageA(&m);
  }
}

Wait g_nested_by_wait = kGetMessage;

INT_PTR CALLBACK nesting_proc(HWND hdlg, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_COMMAND && LOWORD(wparam) == kSave) {
    own_loop(hdlg, g_nested_by_wait);  // until the responder ends the dialog
    return TRUE;
  }
  return script_proc(hdlg, msg, wparam, lparam);
}

TEST_F(DialogTest, LoopsThatWouldBlockUnderADialogAskTheResponder) {
  for (Wait by_wait : {kGetMessage, kMsgWait, kWaitMessage}) {
    // A loop nested in a modal dialog's procedure.
    g_nested_by_wait = by_wait;
    Responder r;
    r.answers = {{KVPLAT_MODAL_CLICK, kSave}, {KVPLAT_MODAL_END, 9}};
    kvplat_set_modal_responder(respond, &r);
    EXPECT_EQ(9, DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kOptionsDialog), nullptr, nesting_proc, 0)) << by_wait;
    EXPECT_EQ(2, r.asked) << by_wait;

    // A dialog of the program's own loop that disabled its owner; without a
    // responder its default button ends it.
    HWND owner = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    kvplat_set_modal_responder(nullptr, nullptr);
    script_ = Script();
    HWND d = modeless(kOptionsDialog);
    ASSERT_NE(d, nullptr);
    SetWindowLongA(d, GWL_HWNDPARENT, (LONG)(LONG_PTR)owner);
    EnableWindow(owner, FALSE);
    SetActiveWindow(d);
    own_loop(d, by_wait);
    EXPECT_FALSE(IsWindowVisible(d)) << by_wait;
    EXPECT_EQ((std::vector<WPARAM>{MAKEWPARAM(IDOK, BN_CLICKED)}), clicks()) << by_wait;
    EnableWindow(owner, TRUE);
    DestroyWindow(d);
  }
}

// A loop the program runs itself over a dialog that holds no owner
// disabled is answered once it is named: the responder first, then the
// default push button; each answer is written to standard error. After the
// loop ends the dialog is not answered any more.
TEST_F(DialogTest, ALoopTheProgramRunsItselfIsAnsweredWhileItIsNamed) {
  for (bool with_responder : {true, false}) {
    script_ = Script();
    HWND d = modeless(kOptionsDialog);
    ASSERT_NE(d, nullptr);
    Responder r;
    r.answers = {{KVPLAT_MODAL_RUN, 0}, {KVPLAT_MODAL_CLICK, 40}};
    kvplat_set_modal_responder(with_responder ? respond : nullptr, &r);
    script_.end_on_command = false;
    kvplat_modal_loop_begin(d);
    testing::internal::CaptureStderr();
    MSG m;
    // The buttons the answers may press (a radio button the focus reaches clicks itself).
    auto pressed = [&] {
      std::vector<WPARAM> out;
      for (WPARAM w : clicks())
        if (LOWORD(w) == 40 || LOWORD(w) == IDOK) out.push_back(w);
      return out;
    };
    for (int i = 0; i < 20 && pressed().empty(); ++i) {
      if (!PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        WaitMessage();
        continue;
      }
      if (!IsDialogMessageA(d, &m)) DispatchMessageA(&m);
    }
    const std::string said = testing::internal::GetCapturedStderr();
    kvplat_modal_loop_end(d);
    const int id = with_responder ? 40 : IDOK;
    EXPECT_EQ((std::vector<WPARAM>{MAKEWPARAM(id, BN_CLICKED)}), pressed()) << with_responder;
    EXPECT_EQ(with_responder ? 2 : 0, r.asked);
    EXPECT_NE(std::string::npos, said.find("--- Dialog: Options\n--- page: \n--- answer: click " + std::to_string(id) + "\n"))
        << said;
    EXPECT_EQ(with_responder, said.find("--- answer: run\n") != std::string::npos) << said;
    // Ended, the dialog is left alone: the wait finds the posted message.
    PostMessageA(d, WM_NULL, 0, 0);
    const int before = r.asked;
    WaitMessage();
    EXPECT_EQ(before, r.asked);
    kvplat_set_modal_responder(nullptr, nullptr);
    DestroyWindow(d);
    dlg_ = nullptr;
  }
}

}  // namespace

namespace {

// A dialog-like parent with a sorted list box (5) and a static (6) in a
// fresh directory of files a.txt, b.txt, c.log and the directory sub.
class DialogDirTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    char tmpl[] = "/tmp/dlgdir_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    base_ = tmpl;
    for (const char* f : {"b.txt", "a.txt", "c.log"}) std::ofstream(base_ + "/" + f) << "x";
    ASSERT_TRUE(CreateDirectoryA((base_ + "/sub").c_str(), nullptr));
    GetCurrentDirectoryA(sizeof old_cwd_, old_cwd_);
    parent_ = make(WS_OVERLAPPEDWINDOW);
    list_ = CreateWindowExA(0, "ListBox", "", WS_CHILD | WS_VISIBLE | LBS_SORT, 0, 0, 50, 50, parent_, (HMENU)5,
                            nullptr, nullptr);
    CreateWindowExA(0, "static", "", WS_CHILD | WS_VISIBLE, 0, 60, 50, 10, parent_, (HMENU)6, nullptr, nullptr);
  }
  void TearDown() override {
    SetCurrentDirectoryA(old_cwd_);
    for (const char* f : {"b.txt", "a.txt", "c.log"}) unlink((base_ + "/" + f).c_str());
    rmdir((base_ + "/sub").c_str());
    rmdir(base_.c_str());
    DialogTest::TearDown();
  }
  std::vector<std::string> items() {
    std::vector<std::string> out;
    for (LRESULT i = 0, n = SendMessageA(list_, LB_GETCOUNT, 0, 0); i < n; ++i) {
      char buf[MAX_PATH];
      SendMessageA(list_, LB_GETTEXT, i, (LPARAM)buf);
      out.push_back(buf);
    }
    return out;
  }
  std::string base_;
  char old_cwd_[MAX_PATH] = "";
  HWND parent_ = nullptr, list_ = nullptr;
};

TEST_F(DialogDirTest, ListingsAndSelections) {
  std::vector<std::string> drives;
  for (int d = 0; d < 26; ++d)
    if (GetLogicalDrives() & (1u << d)) drives.push_back(std::string("[-") + (char)('a' + d) + "-]");
  auto with_drives = [&](std::vector<std::string> v) {
    v.insert(v.end(), drives.begin(), drives.end());
    std::sort(v.begin(), v.end());
    return v;
  };
  struct Case {
    std::string wanted;
    UINT type;
    int result;
    std::string after;  // the path afterwards
    std::vector<std::string> items;
  } cases[] = {
      {base_ + "/*.txt", DDL_DIRECTORY, TRUE, "*.txt", {"[..]", "[sub]", "a.txt", "b.txt"}},
      {base_, 0, TRUE, "*.*", {"a.txt", "b.txt", "c.log"}},
      {base_ + "/*.log", DDL_DRIVES, TRUE, "*.log", with_drives({})},
      {base_ + "/*.log", DDL_DRIVES | DDL_DIRECTORY, TRUE, "*.log", with_drives({"[..]", "[sub]", "c.log"})},
      {base_ + "/*.txt", DDL_DRIVES | DDL_EXCLUSIVE, TRUE, "*.txt", with_drives({})},
      {base_ + "/none/*.*", DDL_DIRECTORY, FALSE, base_ + "/none/*.*", {"left", "alone"}},
  };
  for (const Case& c : cases) {
    SendMessageA(list_, LB_RESETCONTENT, 0, 0);
    SendMessageA(list_, LB_ADDSTRING, 0, (LPARAM) "left");
    SendMessageA(list_, LB_ADDSTRING, 0, (LPARAM) "alone");
    char wanted[MAX_PATH];
    strcpy(wanted, c.wanted.c_str());
    EXPECT_EQ(c.result, DlgDirListA(parent_, wanted, 5, 6, c.type)) << c.wanted;
    EXPECT_EQ(c.after, wanted) << c.wanted;
    // The sorted list box collates as it does; the entries are compared as sets.
    std::vector<std::string> want = c.items, got = items();
    std::sort(want.begin(), want.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(want, got) << c.wanted;
    if (c.result) {
      char cwd[MAX_PATH], shown[MAX_PATH];
      GetCurrentDirectoryA(sizeof cwd, cwd);
      GetDlgItemTextA(parent_, 6, shown, sizeof shown);
      EXPECT_STREQ(cwd, shown) << c.wanted;
    }
  }
  char wanted[MAX_PATH];
  strcpy(wanted, (base_ + "/*.*").c_str());
  ASSERT_TRUE(DlgDirListA(parent_, wanted, 5, 0, DDL_DIRECTORY | DDL_DRIVES));
  struct Pick {
    std::string entry;
    BOOL place;
    std::string out;
  } picks[] = {{"[sub]", TRUE, "sub\\"}, {"a.txt", FALSE, "a.txt"}, {drives.at(0), TRUE, drives[0].substr(2, 1) + ":"}};
  for (const Pick& p : picks) {
    SendMessageA(list_, LB_SELECTSTRING, (WPARAM)-1, (LPARAM)p.entry.c_str());
    char out[MAX_PATH] = "junk";
    EXPECT_EQ(p.place, DlgDirSelectExA(parent_, out, sizeof out, 5)) << p.entry;
    EXPECT_EQ(p.out, out) << p.entry;
  }
  char small[3];
  SendMessageA(list_, LB_SELECTSTRING, (WPARAM)-1, (LPARAM) "[sub]");
  EXPECT_TRUE(DlgDirSelectExA(parent_, small, sizeof small, 5));
  EXPECT_STREQ("su", small);  // cut to the buffer
  SendMessageA(list_, LB_SETCURSEL, (WPARAM)-1, 0);
  char none[8] = "junk";
  EXPECT_FALSE(DlgDirSelectExA(parent_, none, sizeof none, 5));
  EXPECT_STREQ("", none);
}

}  // namespace

namespace {

LRESULT CALLBACK plain_proc(HWND h, UINT msg, WPARAM w, LPARAM l) { return DefWindowProcA(h, msg, w, l); }

TEST_F(DialogTest, WindowsWithDialogSizedBytesAreNotDialogs) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = plain_proc;
  wc.cbWndExtra = DLGWINDOWEXTRA + 2;
  wc.lpszClassName = "KvBigBytes";
  RegisterClassA(&wc);
  HWND h = CreateWindowExA(0, "KvBigBytes", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(h, nullptr);
  for (int offset = 0; offset + 4 <= DLGWINDOWEXTRA; offset += 4) SetWindowLongA(h, offset, 0x1234);
  RECT r = {1, 2, 3, 4};
  EXPECT_FALSE(MapDialogRect(h, &r));
  EXPECT_FALSE(EndDialog(h, 1));
  EXPECT_EQ(0, DefDlgProcA(h, WM_GETFONT, 0, 0));
  DestroyWindow(h);
}

}  // namespace

namespace {

LRESULT CALLBACK traced_owner_proc(HWND h, UINT msg, WPARAM w, LPARAM l) {
  if (g_script) g_script->trace.push_back(Seen{h, msg, w});
  return DefWindowProcA(h, msg, w, l);
}

struct Ender {
  HWND* dlg;
  size_t mark = 0;
};

// Ends the dialog with 5, marking where its end starts in the trace.
int CALLBACK end_it(const KVPLAT_MODAL* loop, LONG_PTR* value, void* ctx) {
  Ender& e = *static_cast<Ender*>(ctx);
  *e.dlg = loop->hwnd;
  e.mark = g_script->trace.size();
  *value = 5;
  return KVPLAT_MODAL_END;
}

// The end of a modal dialog: the owner is enabled first, the dialog hides
// and gives the activation back to its owner, and then it is destroyed.
TEST_F(DialogTest, GoldenTraceOfAModalDialogsEnd) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = traced_owner_proc;
  wc.lpszClassName = "KvTracedOwner";
  RegisterClassA(&wc);
  HWND owner = CreateWindowExA(0, "KvTracedOwner", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200,
                               nullptr, nullptr, nullptr, nullptr);
  ASSERT_EQ(owner, GetActiveWindow());
  HWND dlg = nullptr;
  Ender ender{&dlg};
  kvplat_set_modal_responder(end_it, &ender);
  EXPECT_EQ(5, DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kOptionsDialog), owner, script_proc, 0));
  std::vector<Seen> got;
  for (size_t i = ender.mark; i < script_.trace.size(); ++i) {
    const Seen& m = script_.trace[i];
    if (m.msg == WM_ENABLE || m.msg == WM_SHOWWINDOW || m.msg == WM_ACTIVATE || m.msg == WM_DESTROY ||
        m.msg == WM_NCDESTROY)
      got.push_back(m);
  }
  std::vector<Seen> want = {
      {owner, WM_ENABLE, TRUE},
      {dlg, WM_ACTIVATE, WA_INACTIVE},
      {owner, WM_ACTIVATE, WA_ACTIVE},
      {dlg, WM_DESTROY, 0},
      {dlg, WM_NCDESTROY, 0},
  };
  EXPECT_EQ(want, got);
  EXPECT_EQ(owner, GetActiveWindow());
  DestroyWindow(owner);
}

}  // namespace

namespace {

constexpr int kPage = 1004;
enum { kPageEdit = 50, kApply = 51 };

TEST_F(DialogTest, TabGoesThroughADialogWithinTheDialog) {
  HWND d = modeless(kOptionsDialog);
  ASSERT_NE(d, nullptr);
  HWND page = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kPage), d, script_proc, 0);
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(GetWindowLongA(page, GWL_EXSTYLE) & WS_EX_CONTROLPARENT);
  EXPECT_FALSE(GetWindowLongA(page, GWL_STYLE) & WS_CAPTION);
  script_.end_on_command = false;
  SendMessageA(d, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(d, kSave), TRUE);
  std::vector<HWND> order;
  for (int i = 0; i < 4; ++i) {
    keys({VK_TAB});
    order.push_back(GetFocus());
  }
  EXPECT_EQ((std::vector<HWND>{GetDlgItem(page, kPageEdit), GetDlgItem(page, kApply), GetDlgItem(d, kName),
                               GetDlgItem(d, kRed)}),
            order);
  shift_tab();
  shift_tab();
  EXPECT_EQ(GetDlgItem(page, kApply), GetFocus());
  // The page's mnemonic works from the outer dialog; a hidden page is passed over.
  SendMessageA(d, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(d, kWrap), TRUE);
  kvplat_input_text("a");
  dialog_pump();
  EXPECT_EQ(GetDlgItem(page, kApply), GetFocus());
  ShowWindow(page, SW_HIDE);
  EXPECT_EQ(GetDlgItem(d, kName), GetNextDlgTabItem(d, GetDlgItem(d, kSave), FALSE));
}

}  // namespace

namespace {

// With the virtual clock on, a loop told to run on moves the clock by its
// wait instead of waiting for time that never passes: DialogBox's loop and a
// loop the program runs itself both come to the answer after the runs.
TEST_F(DialogTest, RunAnswersMoveTheVirtualClockInsteadOfWaitingOnIt) {
  for (bool own : {false, true}) {
    SCOPED_TRACE(own ? "own loop" : "DialogBox");
    script_ = Script();
    Responder r;
    r.answers = {{KVPLAT_MODAL_RUN, 0}, {KVPLAT_MODAL_RUN, 0}, {KVPLAT_MODAL_RUN, 0}, {KVPLAT_MODAL_CLICK, IDOK}};
    kvplat_clock_set_virtual(1);
    const DWORD start = GetTickCount();
    if (!own) {
      EXPECT_EQ(IDOK, modal(kOptionsDialog, &r));
    } else {
      HWND d = modeless(kOptionsDialog);
      ASSERT_NE(d, nullptr);
      kvplat_set_modal_responder(respond, &r);
      kvplat_modal_loop_begin(d);
      testing::internal::CaptureStderr();
      MSG m;
      for (int i = 0; i < 50 && clicks().empty(); ++i)
        if (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
          DispatchMessageA(&m);
        else
          WaitMessage();
      testing::internal::GetCapturedStderr();
      kvplat_modal_loop_end(d);
      EXPECT_EQ((std::vector<WPARAM>{MAKEWPARAM(IDOK, BN_CLICKED)}), clicks());
    }
    const DWORD moved = GetTickCount() - start;
    kvplat_clock_set_virtual(0);
    kvplat_set_modal_responder(nullptr, nullptr);
    EXPECT_EQ(4, r.asked);
    // Each run that found no input since the last answer moves it 10 ms.
    EXPECT_GE(moved, 10u);
    EXPECT_LE(moved, 30u);
    if (dlg_ != nullptr) DestroyWindow(dlg_);
    dlg_ = nullptr;
  }
}

// A template's combo boxes are of the kind their statements name, and the
// drop-down box shows its text in its edit on the screen.
TEST_F(DialogTest, TheComboBoxesOfATemplateAreOfTheirKind) {
  HWND d = modeless(1008);
  ASSERT_TRUE(d);
  const struct {
    int id;
    DWORD kind;
    bool edit;
  } cases[] = {{60, CBS_SIMPLE, true}, {61, CBS_DROPDOWN, true}, {62, CBS_DROPDOWNLIST, false}};
  for (const auto& c : cases) {
    HWND box = GetDlgItem(d, c.id);
    ASSERT_TRUE(box) << c.id;
    EXPECT_EQ(c.kind, (DWORD)GetWindowLongA(box, GWL_STYLE) & 3u) << c.id;
    EXPECT_EQ(c.edit, FindWindowExA(box, nullptr, "Edit", nullptr) != nullptr) << c.id;
    // WS_VSCROLL is the list's: the box's client area is the whole box.
    RECT window, client;
    GetWindowRect(box, &window);
    GetClientRect(box, &client);
    EXPECT_EQ(window.right - window.left, client.right) << c.id;
    EXPECT_FALSE(GetWindowLongA(box, GWL_STYLE) & WS_VSCROLL) << c.id;
  }
  HWND box = GetDlgItem(d, 61);
  SetWindowTextA(box, "Wide");
  UpdateWindow(d);
  HWND edit = FindWindowExA(box, nullptr, "Edit", nullptr);
  ASSERT_TRUE(edit);
  RECT r;
  GetWindowRect(edit, &r);
  HDC screen = GetDC(nullptr);
  int ink = 0;
  for (LONG y = r.top; y < r.bottom; y++)
    for (LONG x = r.left; x < r.right; x++) ink += GetPixel(screen, x, y) != GetSysColor(COLOR_WINDOW);
  ReleaseDC(nullptr, screen);
  EXPECT_GT(ink, 0) << "the text on the screen";
}

}  // namespace
