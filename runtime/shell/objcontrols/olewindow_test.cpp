// OLE objects in the windows of a session: an ActiveX control (kvtestctl)
// and a document server (kvtestdoc) active in place in the OLE control
// windows of an opened window, placed at their controls, drawn, given
// border space, focus and menus by the window, and deactivated when the
// focus moves or the window closes.
#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include <comclass.h>
#include <ole2.h>

#include "command_output.h"
#include "kvolesite.h"
#include "kvplat_screenshot.h"
#include "kvroi.h"
#include "lmi.h"
#include "ole/api/kvroiapp.h"
#include "ole/api/kvroicontrol.h"
#include "ole_window_fixture.h"
#include "shell/api/fnrtctx.h"
#include "shell/api/fntoolbar.h"
#include "shell/api/fnwindow.h"
#include "shell/api/fnwndprocs.h"
#include "shell/windows/fnmainwnd.h"
#include "state_dir.h"
#include "testctl_server.h"
#include "testdoc_server.h"

namespace {

constexpr uint32_t kActivateInPlaceUI = 3;
constexpr UINT kGetFocus = 16, kLoseFocus = 17;

// The focus notices (16, 17) the window's controls send it, by window.
std::vector<std::pair<HWND, UINT>> g_notices;
WNDPROC g_window_proc = nullptr;
LRESULT CALLBACK noting_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_COMMAND && (HIWORD(wparam) == kGetFocus || HIWORD(wparam) == kLoseFocus))
    g_notices.emplace_back((HWND)lparam, HIWORD(wparam));
  return CallWindowProcA(g_window_proc, window, message, wparam, lparam);
}

// The window of the server's class below the window, or null.
struct ServerWindow {
  const char* name;
  HWND found;
  RECT within;  // empty: anywhere
};
BOOL CALLBACK find_server_window(HWND child, LPARAM arg) {
  auto* f = (ServerWindow*)arg;
  char name[64] = "";
  GetClassNameA(child, name, sizeof name);
  RECT r{};
  GetWindowRect(child, &r);
  const bool inside = IsRectEmpty(&f->within) || (r.left >= f->within.left && r.top >= f->within.top &&
                                                  r.right <= f->within.right && r.bottom <= f->within.bottom);
  if (strcmp(name, f->name) == 0 && inside) f->found = child;
  return f->found == nullptr;
}
HWND server_window(HWND window, const char* window_class) {
  ServerWindow find{window_class, nullptr, {}};
  EnumChildWindows(window, find_server_window, (LPARAM)&find);
  return find.found;
}
// The server's window lying on the control window.
HWND server_window_on(HWND control, const char* window_class) {
  ServerWindow find{window_class, nullptr, {}};
  GetWindowRect(control, &find.within);
  EnumChildWindows(FN_OleFrameWindow(control), find_server_window, (LPARAM)&find);
  return find.found;
}

// The object data of an ActiveX control as a design tool keeps it: a
// compound file with the control marker stream and the control's own data
// in its sub-storage (a block of a 32-bit length and the bytes).
std::vector<uint8_t> test_control_data() {
  ILockBytes* bytes = nullptr;
  IStorage* root = nullptr;
  IStorage* own = nullptr;
  IStream* marker = nullptr;
  IPersistStorage* persist = nullptr;
  std::vector<uint8_t> block;
  const CLSID clsid = KVTESTCTL_CLSID_INIT;
  if (SUCCEEDED(CreateILockBytesOnHGlobal(nullptr, TRUE, &bytes)) &&
      SUCCEEDED(StgCreateDocfileOnILockBytes(bytes, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &root)) &&
      SUCCEEDED(root->lpVtbl->CreateStream(root, (LPCOLESTR)u"\x03KVOCXSTREAM",
                                           STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &marker)) &&
      SUCCEEDED(root->lpVtbl->CreateStorage(root, (LPCOLESTR)u"KVOCXSTORAGE",
                                            STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &own)) &&
      SUCCEEDED(CoCreateInstance(&clsid, nullptr, CLSCTX_INPROC_SERVER, &IID_IPersistStorage, (void**)&persist)) &&
      SUCCEEDED(persist->lpVtbl->InitNew(persist, own)) && SUCCEEDED(WriteClassStg(own, &clsid)) &&
      SUCCEEDED(persist->lpVtbl->Save(persist, own, TRUE))) {
    persist->lpVtbl->SaveCompleted(persist, nullptr);
    own->lpVtbl->Commit(own, STGC_DEFAULT);
    root->lpVtbl->Commit(root, STGC_DEFAULT);
    HGLOBAL memory = nullptr;
    STATSTG stat{};
    if (SUCCEEDED(GetHGlobalFromILockBytes(bytes, &memory)) && SUCCEEDED(bytes->lpVtbl->Stat(bytes, &stat, STATFLAG_NONAME))) {
      const uint32_t size = (uint32_t)stat.cbSize.QuadPart;
      block.resize(4 + size);
      memcpy(block.data(), &size, 4);
      memcpy(block.data() + 4, GlobalLock(memory), size);
      GlobalUnlock(memory);
    }
  }
  for (IUnknown* u : {(IUnknown*)persist, (IUnknown*)marker, (IUnknown*)own, (IUnknown*)root, (IUnknown*)bytes})
    if (u) u->lpVtbl->Release(u);
  return block;
}

// Every command the window hears, by sender and code.
std::vector<std::pair<HWND, UINT>> g_commands;
WNDPROC g_command_proc = nullptr;
LRESULT CALLBACK command_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_COMMAND) g_commands.emplace_back((HWND)lparam, HIWORD(wparam));
  return CallWindowProcA(g_command_proc, window, message, wparam, lparam);
}

RECT screen_rect_of_client(HWND window) {
  RECT r{};
  GetClientRect(window, &r);
  MapWindowPoints(window, nullptr, (POINT*)&r, 2);
  return r;
}

class OleWindows : public OleWindowTest {
 public:
  void SetUp() override {
    OleWindowTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(0, KVROI_Init());
    ASSERT_NO_FATAL_FAILURE(register_test_ctl());
    ASSERT_NO_FATAL_FAILURE(register_test_doc());
    g_notices.clear();
  }
  void TearDown() override {
    release_toolbar();
    if (HWND w = window()) DestroyWindow(w);
    window_ = nullptr;  // it went with its window
    pump();
    KVROI_Term();
    EXPECT_EQ(0, test_ctl_live_objects());
    EXPECT_EQ(0, test_doc_live_objects());
    OleWindowTest::TearDown();
  }
  // An OLE control of the class at x, y (layout units), 800 by 400.
  OB_OBJECT* add_ole(uint32_t class_id, int16_t x, int16_t y, int16_t tab = 0) {
    OB_OBJECT* o = add(class_id, x, y, tab);
    if (o) {
      ob_set_int_field(C, o, FNF_DRAGOBJECT_WIDTH, 800);
      ob_set_int_field(C, o, FNF_DRAGOBJECT_WIDTH + 1, 400);
      // An embedding control shows its object's content.
      if (class_id == KV_SYSCLASS_OLECONTROL) set(o, FNF_OLECONTROL_DISPLAYTYPE, 1);
    }
    return o;
  }
  void* control(OB_OBJECT* o) { return FN_OleControlOfRecord(FN_CtlFromObj(C, o)); }
  // The test control as the object of an ActiveX control window, loaded
  // from its kept data.
  void load_test_control(OB_OBJECT* o) {
    ASSERT_NE(nullptr, control(o));
    const std::vector<uint8_t> block = test_control_data();
    ASSERT_FALSE(block.empty());
    ASSERT_EQ(0, KVROI_ControlSetBinary(control(o), block.data()));
    int32_t ocx = 0;
    ASSERT_EQ(0, KVROI_ControlGetIsOCX(control(o), &ocx));
    ASSERT_EQ(1, ocx);
  }
  void insert(OB_OBJECT* o, const char* progid) {
    ASSERT_NE(nullptr, control(o));
    KvOleInsertClassRecord record{};
    strcpy(record.class_name, progid);
    ASSERT_EQ(0, KVROI_ControlInsertClass(control(o), &record)) << progid;
  }
  FN_OLEWNDDATA* ole_data(OB_OBJECT* o) { return (FN_OLEWNDDATA*)FN_CtlFromObj(C, o)->runtime_data; }
  // The document server activated in place with its user interface.
  void activate_document(OB_OBJECT* o) {
    HWND w = hwnd(C, o);
    KVROI_ACTIVATE request{};
    request.kind = kActivateInPlaceUI;
    request.window = GetParent(w);
    // The request is packed: its rectangle is filled from an aligned one.
    RECT at{};
    GetClientRect(w, &at);
    MapWindowPoints(w, GetParent(w), (POINT*)&at, 2);
    request.rect = at;
    ASSERT_EQ(0, KVROI_ControlActivate(control(o), &request));
  }
  // A new object of the test document server in a new OLE control of the
  // opened window, active in place and UI-active there.
  OB_OBJECT* active_document_control() {
    OB_OBJECT* o = add_ole(KV_SYSCLASS_OLECONTROL, 400, 700);
    open();
    [&] {
      ASSERT_NO_FATAL_FAILURE(insert(o, KVTESTDOC_PROGID));
      ASSERT_NO_FATAL_FAILURE(activate_document(o));
      ASSERT_EQ(hwnd(C, o), (HWND)rt_->inplace_object);
    }();
    return o;
  }
  void note_focus_notices() {
    g_window_proc = (WNDPROC)(uintptr_t)SetWindowLongA(window(), GWL_WNDPROC, (LONG)(uintptr_t)noting_proc);
  }
};

// The ActiveX control UI-active: its window lies on the control's client
// area, and a screenshot of the control window shows the control's
// pattern.
TEST_F(OleWindows, AnActiveXControlActiveInPlaceCoversItsControlAndShowsItsPattern) {
  OB_OBJECT* o = add_ole(KV_SYSCLASS_OLECUSTOMCONTROL, 200, 300);
  open();
  ShowWindow(window(), SW_SHOW);
  ASSERT_NO_FATAL_FAILURE(load_test_control(o));
  HWND w = hwnd(C, o);
  ASSERT_EQ(0, KVROI_ControlUIActivate(control(o)));
  HWND object_window = server_window(window(), "KvTestCtlWindow");
  ASSERT_NE(nullptr, object_window);
  RECT at{};
  GetWindowRect(object_window, &at);
  const RECT expected = screen_rect_of_client(w);
  EXPECT_EQ(expected.left, at.left);
  EXPECT_EQ(expected.top, at.top);
  EXPECT_EQ(expected.right, at.right);
  EXPECT_EQ(expected.bottom, at.bottom);

  UpdateWindow(window());
  pump();
  std::string dir;
  ASSERT_NO_FATAL_FAILURE(test_state_dir(&dir));
  const std::string png = dir + "/olewindow_pattern.png";
  ASSERT_TRUE(kvplat_screenshot(w, png.c_str())) << png;
  std::istringstream in(
      kvtest::CommandOutput("/usr/bin/python3 " KV_TOOLS_DIR "/testsupport/png_pixels.py '" + png + "'"));
  int width = 0, height = 0;
  in >> width >> height;
  ASSERT_EQ(width, expected.right - expected.left);
  ASSERT_EQ(height, expected.bottom - expected.top);
  std::vector<uint32_t> px;
  for (std::string word; in >> word;) px.push_back((uint32_t)strtoul(word.c_str(), nullptr, 16));
  ASSERT_EQ(px.size(), (size_t)width * height);
  const auto rgb = [](COLORREF c) { return (uint32_t)(GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c)); };
  const struct {
    int x, y;
    COLORREF colour;
  } quarters[] = {{width / 10, height / 10, KVTESTCTL_TOP_LEFT},
                  {width - width / 10, height / 10, KVTESTCTL_TOP_RIGHT},
                  {width / 10, height - height / 10, KVTESTCTL_BOTTOM_LEFT}};
  for (const auto& q : quarters) EXPECT_EQ(px[(size_t)q.y * width + q.x], rgb(q.colour)) << q.x << "," << q.y;

  EXPECT_EQ(0, KVROI_ControlUIDeactivate(control(o)));
}

// Border space in a window that is not an MDI frame: the tools must fit in
// the margins around the control; widths beyond them are refused and
// nothing is recorded, widths inside are recorded and narrow the clip.
TEST_F(OleWindows, BorderSpaceBeyondTheMarginsAroundTheControlIsRefused) {
  OB_OBJECT* o = add_ole(KV_SYSCLASS_OLECONTROL, 400, 400);
  open();
  HWND w = hwnd(C, o);
  RECT margins{}, client{};
  GetWindowRect(w, &margins);
  MapWindowPoints(nullptr, window(), (POINT*)&margins, 2);
  GetClientRect(window(), &client);
  const LONG top = margins.top - client.top, left = margins.left - client.left;
  KvOleSiteCallbacks* site = nullptr;
  ASSERT_EQ(0, KVROI_ControlGetIROIControlSite(control(o), &site));
  ASSERT_NE(nullptr, site);
  int32_t mdi = -1, refused = -1;
  EXPECT_EQ(S_OK, site->lpVtbl->IsMDIFrame(site, &mdi, &refused));
  EXPECT_EQ(0, mdi);
  const struct {
    RECT widths;
    int32_t refused;
  } cases[] = {{{0, top + 1, 0, 0}, 1}, {{left + 1, 0, 0, 0}, 1}, {{0, 0, client.right, 0}, 1}, {{0, top, 0, 0}, 0},
               {{left, 2, 3, 4}, 0}};
  for (const auto& c : cases) {
    RECT widths = c.widths;
    const uint32_t as_value = (uint32_t)(uintptr_t)&widths;
    EXPECT_EQ(S_OK, site->lpVtbl->RequestFrameBorderSpace(site, as_value, &refused));
    EXPECT_EQ(c.refused, refused) << widths.left << " " << widths.top << " " << widths.right;
    EXPECT_EQ(S_OK, site->lpVtbl->RequestDocBorderSpace(site, as_value, &refused));
    EXPECT_EQ(c.refused, refused);
    *ole_data(o) = FN_OLEWNDDATA{ole_data(o)->control, 0, ole_data(o)->design, {}, {}};
    EXPECT_EQ(S_OK, site->lpVtbl->SetFrameBorderSpace(site, &widths, &refused));
    EXPECT_EQ(c.refused, refused);
    const int32_t* doc = ole_data(o)->doc_border;
    if (c.refused) {
      EXPECT_EQ(0, doc[0] | doc[1] | doc[2] | doc[3]) << "nothing recorded";
      continue;
    }
    EXPECT_EQ(widths.left, doc[0]);
    EXPECT_EQ(widths.top, doc[1]);
    EXPECT_EQ(widths.right, doc[2]);
    EXPECT_EQ(widths.bottom, doc[3]);
    RECT clip{};
    EXPECT_EQ(S_OK, site->lpVtbl->GetClipRect(site, &clip, &refused));
    EXPECT_EQ(widths.left, clip.left);
    EXPECT_EQ(widths.top, clip.top);
    EXPECT_EQ(client.right - widths.right, clip.right);
  }
  site->lpVtbl->Release(site);
}

// The document server UI-active in place: the session's in-place window is
// its control's and the window's toolbars are hidden until it lets go. It
// asks for tool space at the top: granted when the control leaves that
// margin, else it goes without.
TEST_F(OleWindows, ADocumentActiveInPlaceHidesTheToolbarsAndGetsToolSpaceOnlyInsideTheMargin) {
  OB_OBJECT* high = add_ole(KV_SYSCLASS_OLECONTROL, 400, 8);
  OB_OBJECT* low = add_ole(KV_SYSCLASS_OLECONTROL, 400, 700);
  open();
  ShowWindow(window(), SW_SHOW);
  HWND group = toolbar_group();
  ASSERT_NE(nullptr, group);
  ASSERT_TRUE(IsWindowVisible(group));
  for (OB_OBJECT* o : {high, low}) ASSERT_NO_FATAL_FAILURE(insert(o, KVTESTDOC_PROGID));
  ASSERT_NO_FATAL_FAILURE(activate_document(high));
  EXPECT_EQ(0, ole_data(high)->doc_border[1]) << "refused: the control sits at the top";
  EXPECT_EQ(hwnd(C, high), (HWND)rt_->inplace_object);
  EXPECT_FALSE(IsWindowVisible(group)) << "hidden while the object is UI-active";
  HWND object_window = server_window(window(), "KvTestDocWindow");
  ASSERT_NE(nullptr, object_window);
  RECT at{};
  GetWindowRect(object_window, &at);
  const RECT expected = screen_rect_of_client(hwnd(C, high));
  EXPECT_EQ(expected.left, at.left);
  EXPECT_EQ(expected.top, at.top);
  ASSERT_EQ(1, FN_OleDeactivateInPlace(rt_, window(), 0, 0));
  EXPECT_EQ(nullptr, rt_->inplace_object);
  EXPECT_TRUE(IsWindowVisible(group)) << "shown again";
  ASSERT_NO_FATAL_FAILURE(activate_document(low));
  EXPECT_EQ(KVTESTDOC_TOOL_SPACE, ole_data(low)->doc_border[1]);
  ASSERT_EQ(1, FN_OleDeactivateInPlace(rt_, window(), 0, 0));
}

// A close while the object refuses to leave in-place activation leaves the
// window open; the control window's retry (0x500) lets the object go and
// closes the window then.
TEST_F(OleWindows, ARefusedDeactivationKeepsTheClosingWindowOpenUntilTheRetrySucceeds) {
  OB_OBJECT* o = nullptr;
  ASSERT_NO_FATAL_FAILURE(o = active_document_control());
  HWND w = window();
  test_doc_mode(KVTESTDOC_MODE_REFUSE_DEACTIVATE, 1);
  EXPECT_EQ(0, SendMessageA(w, WM_CLOSE, 0, 0));
  EXPECT_TRUE(IsWindow(w)) << "held open by the object";
  EXPECT_EQ(0u, data()->closing);
  EXPECT_EQ(hwnd(C, o), (HWND)rt_->inplace_object) << "still active";
  MSG retry{};
  EXPECT_TRUE(PeekMessageA(&retry, hwnd(C, o), FN_MSG_OLE_RETRY_DEACTIVATE, FN_MSG_OLE_RETRY_DEACTIVATE, PM_NOREMOVE));
  pump();
  EXPECT_EQ(nullptr, rt_->inplace_object);
  EXPECT_FALSE(IsWindow(w)) << "closed once the object let go";
  if (!IsWindow(w)) window_ = nullptr;  // it went with its window
  test_doc_mode(KVTESTDOC_MODE_REFUSE_DEACTIVATE, 0);
}

// Another window's close leaves the object active in place alone, and with
// nothing active there is nothing to deactivate; the object's refusal is
// asked once, then once more by the queued retry.
TEST_F(OleWindows, OnlyTheObjectsOwnWindowAsksItToDeactivateAndARefusalIsAskedOnceMore) {
  OB_OBJECT* o = nullptr;
  ASSERT_NO_FATAL_FAILURE(o = active_document_control());
  HWND w = window();
  HWND other = CreateWindowExA(0, "static", "", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  // What is left of the server's refusals shows whether it was asked.
  test_doc_mode(KVTESTDOC_MODE_REFUSE_DEACTIVATE, 1);
  EXPECT_EQ(1, FN_OleDeactivateInPlace(rt_, other, 0, WM_CLOSE)) << "another window's object stays active";
  EXPECT_EQ(1u, test_doc_mode(KVTESTDOC_MODE_REFUSE_DEACTIVATE, 1)) << "not asked";
  EXPECT_EQ(0, FN_OleDeactivateInPlace(rt_, w, 0, WM_CLOSE));
  EXPECT_EQ(hwnd(C, o), (HWND)rt_->inplace_object) << "the object refused: still active";
  EXPECT_EQ(0u, test_doc_mode(KVTESTDOC_MODE_REFUSE_DEACTIVATE, 0)) << "asked once and refused";
  pump();
  EXPECT_EQ(nullptr, rt_->inplace_object) << "asked again by the queued retry, it let go";
  EXPECT_FALSE(IsWindow(w)) << "the held-up close went through";
  if (!IsWindow(w)) window_ = nullptr;  // it went with its window
  EXPECT_EQ(1, FN_OleDeactivateInPlace(rt_, other, 0, WM_CLOSE)) << "nothing active";
  DestroyWindow(other);
}

// The object active in place hears of its frame's border change, with the
// frame's client rectangle, and of the activation of the window it lies
// in, and hit tests go to its window; another window's activation and a
// session without an object active in place tell it nothing.
TEST_F(OleWindows, TheObjectActiveInPlaceHearsOfItsWindowsBordersAndActivation) {
  OB_OBJECT* o = nullptr;
  ASSERT_NO_FATAL_FAILURE(o = active_document_control());
  HWND w = window();
  HWND other = CreateWindowExA(0, "static", "", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  test_doc_active_notices();  // what the activation itself told it
  FN_OleResizeBorder(rt_, 1);
  RECT client{};
  GetClientRect(w, &client);
  const std::string border = std::to_string(client.left) + "," + std::to_string(client.top) + "," +
                             std::to_string(client.right) + "," + std::to_string(client.bottom);
  EXPECT_EQ("ResizeBorder " + border + " frame\n", test_doc_active_notices()) << "the frame's client rectangle";
  FN_OleWindowActivated(rt_, w, 0, 1);
  FN_OleWindowActivated(rt_, other, 0, 0);  // not the object's window
  FN_OleWindowActivated(rt_, w, 0, 0);
  EXPECT_EQ("DocActivate 1\nDocActivate 0\n", test_doc_active_notices());
  // The hit test of the object's own window, in the window's client
  // coordinates.
  HWND own = server_window_on(hwnd(C, o), "KvTestDocWindow");
  ASSERT_NE(nullptr, own);
  RECT inside{};
  GetWindowRect(own, &inside);
  MapWindowPoints(nullptr, w, reinterpret_cast<POINT*>(&inside), 2);
  EXPECT_EQ(1, FN_OlePointInInPlaceWindow(rt_, inside.left + 1, inside.top + 1));
  EXPECT_EQ(1, FN_OlePointInInPlaceWindow(rt_, inside.right - 2, inside.bottom - 2));
  void* active = rt_->inplace_object;
  rt_->inplace_object = nullptr;
  EXPECT_EQ(0, FN_OlePointInInPlaceWindow(rt_, inside.left + 1, inside.top + 1)) << "no object in place";
  FN_OleResizeBorder(rt_, 0);
  FN_OleWindowActivated(rt_, w, 0, 1);
  EXPECT_EQ("", test_doc_active_notices()) << "with no object in place nobody hears";
  rt_->inplace_object = active;
  DestroyWindow(other);
}

// Tab moves the focus from one ActiveX control to the next in tab order,
// UI-activating it; a click brings it back: each gains the focus with its
// getfocus notice before the other's losefocus.
TEST_F(OleWindows, TabAndClicksMoveTheFocusBetweenActiveXControlsWithTheirNotices) {
  OB_OBJECT* first = add_ole(KV_SYSCLASS_OLECUSTOMCONTROL, 100, 100, 10);
  OB_OBJECT* second = add_ole(KV_SYSCLASS_OLECUSTOMCONTROL, 100, 700, 20);
  open();
  ShowWindow(window(), SW_SHOW);
  for (OB_OBJECT* o : {first, second}) ASSERT_NO_FATAL_FAILURE(load_test_control(o));
  HWND a = hwnd(C, first), b = hwnd(C, second);
  ASSERT_EQ(b, FN_CtlFromWnd(a)->next_tab);
  SetFocus(a);
  ASSERT_EQ(0, KVROI_ControlUIActivate(control(first)));
  pump();
  HWND in_a = server_window_on(a, "KvTestCtlWindow");
  ASSERT_NE(nullptr, in_a);
  note_focus_notices();
  g_notices.clear();
  // Keys and clicks land on the objects' own windows.
  MSG tab{in_a, WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
  EXPECT_EQ(1, FN_OlePreTranslateMessage(&tab));
  const std::vector<std::pair<HWND, UINT>> tabbed = {{b, kGetFocus}, {a, kLoseFocus}};
  EXPECT_EQ(tabbed, g_notices);
  HWND in_b = server_window_on(b, "KvTestCtlWindow");
  ASSERT_NE(nullptr, in_b) << "the next control is UI-active";
  EXPECT_EQ(in_b, GetFocus());
  g_notices.clear();
  MSG click{in_a, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3), 0, {3, 3}};
  EXPECT_EQ(0, FN_OlePreTranslateMessage(&click));
  EXPECT_EQ(in_a, GetFocus());
  const std::vector<std::pair<HWND, UINT>> clicked = {{a, kGetFocus}, {b, kLoseFocus}};
  EXPECT_EQ(clicked, g_notices);
  SetWindowLongA(window(), GWL_WNDPROC, (LONG)(uintptr_t)g_window_proc);
}

// The window's answers to the control: its windows and rectangles, the
// design flag (user mode while the session runs), the ambient colours and
// text alignment of the record, notices as commands of number + 30 to the
// parent, and the object's rectangle written back into the control
// object's place and size.
TEST_F(OleWindows, TheSiteCallbacksAnswerFromTheControlsWindowAndRecord) {
  OB_OBJECT* o = add_ole(KV_SYSCLASS_OLECUSTOMCONTROL, 200, 300);
  set(o, FNF_OLECUSTOMCONTROL_TEXTCOLOR, RGB(1, 2, 3));
  set(o, FNF_OMCONTROL_BACKCOLOR, RGB(4, 5, 6));
  set(o, FNF_OLECUSTOMCONTROL_ALIGNMENT, 2);
  open();
  HWND w = hwnd(C, o);
  KvOleSiteCallbacks* site = nullptr;
  ASSERT_EQ(0, KVROI_ControlGetIROIControlSite(control(o), &site));
  ASSERT_NE(nullptr, site);
  void* same = nullptr;
  EXPECT_EQ(S_OK, site->lpVtbl->QueryInterface(site, &IID_KvOleSiteCallbacks, &same));
  EXPECT_EQ((void*)site, same);
  site->lpVtbl->Release(site);
  EXPECT_EQ(E_NOINTERFACE, site->lpVtbl->QueryInterface(site, &IID_IDispatch, &same));
  EXPECT_EQ(nullptr, same);

  int32_t refused = -1;
  HWND got = nullptr;
  EXPECT_EQ(S_OK, site->lpVtbl->GetControlWindow(site, &got, &refused));
  EXPECT_EQ(w, got);
  EXPECT_EQ(S_OK, site->lpVtbl->GetContainerWindow(site, &got, &refused));
  EXPECT_EQ(window(), got);
  EXPECT_EQ(S_OK, site->lpVtbl->GetFrameWindow(site, &got, &refused));
  EXPECT_EQ(window(), got);
  RECT r{};
  EXPECT_EQ(S_OK, site->lpVtbl->GetControlRect[1](site, &r, &refused));
  RECT expected{};
  GetClientRect(w, &expected);
  MapWindowPoints(w, window(), (POINT*)&expected, 2);
  EXPECT_TRUE(EqualRect(&expected, &r));
  const auto value = [&](auto slot) {
    uint32_t v = 0xEEEEEEEE;
    EXPECT_EQ(S_OK, slot(site, (uint32_t)(uintptr_t)&v, &refused));
    EXPECT_EQ(0, refused);
    return v;
  };
  EXPECT_EQ(1u, value(site->lpVtbl->IsUserMode)) << "the session runs";
  EXPECT_EQ((uint32_t)RGB(1, 2, 3), value(site->lpVtbl->GetForeColor));
  EXPECT_EQ((uint32_t)RGB(4, 5, 6), value(site->lpVtbl->GetBackColor));
  EXPECT_EQ(2u, value(site->lpVtbl->GetTextAlign));
  int32_t flag = -1;
  EXPECT_EQ(S_OK, site->lpVtbl->IsDesignMode[0](site, &flag, &refused));
  EXPECT_EQ(0, flag);
  EXPECT_EQ(E_NOTIMPL, site->lpVtbl->OnInPlaceSetFocus(site, &refused));
  EXPECT_EQ(0, refused);

  g_commands.clear();
  g_command_proc = (WNDPROC)(uintptr_t)SetWindowLongA(window(), GWL_WNDPROC, (LONG)(uintptr_t)command_proc);
  for (uint32_t number : {0u, 6u, 10u}) EXPECT_EQ(S_OK, site->lpVtbl->NotifyContainer[3](site, number, &refused));
  SetWindowLongA(window(), GWL_WNDPROC, (LONG)(uintptr_t)g_command_proc);
  const std::vector<std::pair<HWND, UINT>> sent = {{w, 36}, {w, 40}};
  EXPECT_EQ(sent, g_commands) << "number 0 sends nothing";

  // A drag over the control shows its drag icon when that loads.
  FN_CTLDATA* rec = FN_CtlFromObj(C, o);
  const char* kept_icon = rec->drag_icon;
  for (const char* icon : {"none!", "Exclamation!"}) {
    rec->drag_icon = icon;
    const bool loads = strcmp(icon, "Exclamation!") == 0;
    EXPECT_EQ(loads ? 1u : 0u, value(site->lpVtbl->SetDragCursor[1])) << icon;
    EXPECT_EQ(loads, rt_->drag_cursor != nullptr);
    if (loads) {
      EXPECT_EQ(rt_->drag_cursor, GetCursor());
    }
  }
  EXPECT_EQ(S_OK, site->lpVtbl->ResetDragCursor(site, &refused));
  EXPECT_EQ(nullptr, rt_->drag_cursor);
  rec->drag_icon = kept_icon;

  RECT outer{}, inner{};
  GetWindowRect(w, &outer);
  GetClientRect(w, &inner);
  RECT object{30, 40, 130, 90};
  EXPECT_EQ(S_OK, site->lpVtbl->SetObjectRect(site, (uint32_t)(uintptr_t)&object, &refused));
  EXPECT_EQ(FN_ConvertUnits(30, 1), field(o, FNF_DRAGOBJECT_X));
  EXPECT_EQ(FN_ConvertUnits(40, 2), field(o, FNF_DRAGOBJECT_X + 1));
  EXPECT_EQ(FN_ConvertUnits(100 + (outer.right - outer.left) - inner.right, 1), field(o, FNF_DRAGOBJECT_WIDTH));
  EXPECT_EQ(FN_ConvertUnits(50 + (outer.bottom - outer.top) - inner.bottom, 2), field(o, FNF_DRAGOBJECT_WIDTH + 1));
  RECT now{};
  GetWindowRect(w, &now);
  MapWindowPoints(nullptr, window(), (POINT*)&now, 2);
  EXPECT_EQ(30, now.left) << "the window follows its object";
  EXPECT_EQ(40, now.top);
  site->lpVtbl->Release(site);
}

// Enter and Escape on an ActiveX control go to the control when its
// control information says it takes them, else to the window.
TEST_F(OleWindows, EnterAndEscapeStayWithAnActiveXControlThatTakesThem) {
  OB_OBJECT* o = add_ole(KV_SYSCLASS_OLECUSTOMCONTROL, 200, 300);
  open();
  const struct {
    DWORD flags;
    int32_t enter, escape;
  } cases[] = {{0, 0, 0}, {1, 1, 0}, {2, 0, 1}, {3, 1, 1}};
  for (const auto& c : cases) {
    test_ctl_mode(KVTESTCTL_MODE_CTRLINFO_FLAGS, c.flags);
    ASSERT_NO_FATAL_FAILURE(load_test_control(o));
    EXPECT_EQ(c.enter, FN_CtlKeyDown(hwnd(C, o), WM_KEYDOWN, VK_RETURN, 0)) << c.flags;
    EXPECT_EQ(c.escape, FN_CtlKeyDown(hwnd(C, o), WM_KEYDOWN, VK_ESCAPE, 0)) << c.flags;
  }
  test_ctl_mode(KVTESTCTL_MODE_CTRLINFO_FLAGS, 0);
}

// On an MDI frame the document's shared menu takes the frame's menus of
// the container's groups in order (file, container, then the window menu)
// around its own, through the MDI client; the frame's bar comes back when
// it lets go.
TEST_F(OleWindows, AnMdiFramesMenusAreMergedInOrderAroundTheDocumentsOwn) {
  set(window_, FNF_WINDOW_WINDOWTYPE, FN_WND_MDI);
  give_menu({{"File", 0}, {"Edit", 1}, {"Tools", 4}, {"Window", 2}, {"Help", 5}});
  ASSERT_NE(nullptr, add(KV_SYSCLASS_MDICLIENT, 0, 0));
  OB_OBJECT* o = add_ole(KV_SYSCLASS_OLECONTROL, 400, 700);
  open();
  ShowWindow(window(), SW_SHOW);
  pump();
  ASSERT_NE(nullptr, GetDlgItem(window(), FN_MDI_CLIENT_ID));
  HMENU frame_bar = GetMenu(window());
  ASSERT_NE(nullptr, frame_bar);
  ASSERT_EQ(5, GetMenuItemCount(frame_bar));
  EXPECT_EQ(3, FN_OleCountContainerMenus(C, hwnd(C, o))) << "File, Tools and Window";
  ASSERT_NO_FATAL_FAILURE(insert(o, KVTESTDOC_PROGID));
  ASSERT_NO_FATAL_FAILURE(activate_document(o));
  pump();
  HMENU shared = GetMenu(window());
  ASSERT_NE(frame_bar, shared);
  EXPECT_EQ((std::vector<std::string>{"File", KVTESTDOC_MENU_TEXT, "Tools", "Window"}), menu_texts(shared));
  ASSERT_EQ(1, FN_OleDeactivateInPlace(rt_, window(), 0, 0));
  pump();
  EXPECT_EQ(frame_bar, GetMenu(window())) << "the frame's own bar again";
}

// The window draws an embedded object from the control's picture: a second
// paint at the same size shows what the first one drew, a paint at another
// size asks the object again.
TEST_F(OleWindows, ASecondPaintAtTheSameSizeReusesTheDrawnPicture) {
  OB_OBJECT* o = add_ole(KV_SYSCLASS_OLECONTROL, 400, 700);
  open();
  ShowWindow(window(), SW_SHOW);
  ASSERT_NO_FATAL_FAILURE(insert(o, KVTESTDOC_PROGID));
  HWND w = hwnd(C, o);
  const auto painted = [&] {
    RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    RECT r{};
    GetClientRect(w, &r);
    HDC dc = GetDC(w);
    const COLORREF centre = GetPixel(dc, r.right / 2, r.bottom / 2);
    ReleaseDC(w, dc);
    return centre;
  };
  const COLORREF blue = RGB(0, 0, 0xFF);
  EXPECT_EQ((COLORREF)KVTESTDOC_FILL, painted());
  test_doc_mode(KVTESTDOC_MODE_FILL, blue);
  EXPECT_EQ((COLORREF)KVTESTDOC_FILL, painted()) << "the same size: the picture drawn before";
  RECT r{};
  GetWindowRect(w, &r);
  SetWindowPos(w, nullptr, 0, 0, r.right - r.left + 20, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(blue, painted()) << "another size: drawn again";
  test_doc_mode(KVTESTDOC_MODE_FILL, KVTESTDOC_FILL);
}

// A control whose object's class group keeps object data in its library's
// binary entry is given that data when its window opens: the test
// control's. While the session runs, a control invisible at run time
// leaves its object hidden; a visible one stays shown.
TEST_F(OleWindows, AControlTakesTheDataItsGroupKeepsAndAnInvisibleOneStaysHidden) {
  // The library holds the group "app" and that group's binary entry.
  const std::string library = scratch_.file("w_kept.kvl");
  const std::vector<uint8_t> block = test_control_data();
  ASSERT_FALSE(block.empty());
  ASSERT_EQ(0, LMI_CreateLibrary(rt_->pool, library.c_str(), "kept data"));
  LMI_LIBRARY* lib = LMI_OpenLibrary(rt_->pool, library.c_str(), LM_MODE_UPDATE, 0);
  ASSERT_NE(nullptr, lib);
  ASSERT_EQ(0, LMI_OpenEntry(lib, "app.bin", LM_ENTRY_WRITE, nullptr));
  ASSERT_EQ((int)block.size(), LMI_WriteEntry(lib, block.data(), (DWORD)block.size()));
  LMI_CloseEntry(lib);
  LMI_CloseLibrary(lib);
  std::string error;
  const obtest::Assembly a = pasm_assemble(C,
                                           "group \"" + library + "\" \"app.apl\"\n"
                                           "class ole_kept : olecustomcontrol\n  init width = 800\n"
                                           "  init height = 400\nendclass\n"
                                           "class w_kept : window\n  init width = 2400\n  init height = 1600\n"
                                           "  control ole_kept\nendclass\n",
                                           &error);
  ASSERT_TRUE(a.ok) << error;
  const std::string group = ob_get_group_name(C, a.group_id);
  ASSERT_EQ("app", group);
  for (const bool invisible : {false, true}) {
    test_ctl_mode(KVTESTCTL_MODE_MISC, KVTESTCTL_MISC_DEFAULT | (invisible ? OLEMISC_INVISIBLEATRUNTIME : 0));
    OB_OBJECT* w = ob_create_obinst(C, OB_HNDL(a.group_id, a.classes.at("w_kept")));
    ASSERT_NE(nullptr, w);
    OB_OBJECT* o = ob_get_inst_field(C, w, ob_get_first_user_field(C, w));
    ASSERT_NE(nullptr, o);
    set_text(o, FNF_OMCONTROL_BINARYKEY, (group + ".ole_kept").c_str());
    ASSERT_EQ(1, FN_WndOpen(C, w, nullptr));
    int32_t ocx = 0;
    EXPECT_EQ(0, KVROI_ControlGetIsOCX(control(o), &ocx));
    EXPECT_EQ(1, ocx) << "the kept data made the test control";
    EXPECT_EQ(invisible ? 0 : 1, field(o, FNF_GRAPHICOBJECT_VISIBLE)) << invisible;
    DestroyWindow(hwnd(C, w));
    pump();
  }
  test_ctl_mode(KVTESTCTL_MODE_MISC, KVTESTCTL_MISC_DEFAULT);
}

// The notices the object posts to its control window (1281) reach the
// window as the control's commands of code + 30: data change, save, rename
// and close; other codes, and whatever word a script puts beside them, do
// nothing.
TEST_F(OleWindows, TheObjectsPostedNoticesReachTheWindowAsCommands) {
  OB_OBJECT* o = add_ole(KV_SYSCLASS_OLECONTROL, 400, 700);
  open();
  HWND w = hwnd(C, o);
  g_commands.clear();
  g_command_proc = (WNDPROC)(uintptr_t)SetWindowLongA(window(), GWL_WNDPROC, (LONG)(uintptr_t)command_proc);
  for (LPARAM code : {5, 6, 7, 8, 9, 10}) PostMessageA(w, 1281, 0x12345678, code);
  pump();
  SetWindowLongA(window(), GWL_WNDPROC, (LONG)(uintptr_t)g_command_proc);
  const std::vector<std::pair<HWND, UINT>> sent = {{w, 36}, {w, 37}, {w, 38}, {w, 39}};
  EXPECT_EQ(sent, g_commands);
}

// An embedding control activates its object by its activation setting:
// on getting the focus (2) or on a double click (1); the object is then
// UI-active in the control.
TEST_F(OleWindows, AnEmbeddedObjectIsActivatedOnFocusOrDoubleClickAsItsControlSays) {
  OB_OBJECT* on_focus = add_ole(KV_SYSCLASS_OLECONTROL, 100, 100);
  OB_OBJECT* on_click = add_ole(KV_SYSCLASS_OLECONTROL, 100, 700);
  set(on_focus, FNF_OLECONTROL_ACTIVATION, 2);
  set(on_click, FNF_OLECONTROL_ACTIVATION, 1);
  open();
  ShowWindow(window(), SW_SHOW);
  for (OB_OBJECT* o : {on_focus, on_click}) ASSERT_NO_FATAL_FAILURE(insert(o, KVTESTDOC_PROGID));
  SetFocus(hwnd(C, on_click));
  pump();
  EXPECT_EQ(nullptr, rt_->inplace_object) << "the focus alone does not activate on a double click's control";
  SendMessageA(hwnd(C, on_click), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
  pump();
  EXPECT_EQ(hwnd(C, on_click), (HWND)rt_->inplace_object);
  ASSERT_EQ(1, FN_OleDeactivateInPlace(rt_, window(), 0, 0));
  SetFocus(hwnd(C, on_focus));
  pump();
  EXPECT_EQ(hwnd(C, on_focus), (HWND)rt_->inplace_object);
  ASSERT_EQ(1, FN_OleDeactivateInPlace(rt_, window(), 0, 0));
}

// A document in a sheet of an MDI frame: the frame's border is the frame's
// client area, tool space comes out of the MDI client, which moves down to
// make room, and space the client cannot give is refused.
TEST_F(OleWindows, ADocumentInAnMdiSheetTakesItsToolSpaceFromTheMdiClient) {
  set(window_, FNF_WINDOW_WINDOWTYPE, FN_WND_MDI);
  ASSERT_NE(nullptr, add(KV_SYSCLASS_MDICLIENT, 0, 0));
  open();
  ShowWindow(window(), SW_SHOW);
  HWND client = GetDlgItem(window(), FN_MDI_CLIENT_ID);
  ASSERT_NE(nullptr, client);
  OB_OBJECT* sheet = make(KV_SYSCLASS_WINDOW);
  const int16_t place[] = {0, 0, 2000, 1200};
  for (uint32_t k = 0; k < 4; ++k) ob_set_int_field(C, sheet, FNF_WINDOW_X + k, place[k]);
  OB_OBJECT* o = make(KV_SYSCLASS_OLECONTROL);
  append_object(sheet, FNF_WINDOW_CONTROL, o);
  const int16_t at[] = {100, 100, 800, 400};
  for (uint32_t k = 0; k < 4; ++k) ob_set_int_field(C, o, FNF_DRAGOBJECT_X + k, at[k]);
  set(o, FNF_OLECONTROL_DISPLAYTYPE, 1);
  ASSERT_EQ(1, FN_WndOpenSheet(C, sheet, window(), -1, FN_SHEET_LAYERED));
  objects_.erase(std::remove(objects_.begin(), objects_.end(), sheet), objects_.end());
  ASSERT_EQ(client, GetParent(hwnd(C, sheet)));
  ASSERT_NO_FATAL_FAILURE(insert(o, KVTESTDOC_PROGID));
  KvOleSiteCallbacks* site = nullptr;
  ASSERT_EQ(0, KVROI_ControlGetIROIControlSite(control(o), &site));
  ASSERT_NE(nullptr, site);
  int32_t refused = -1, mdi = -1;
  EXPECT_EQ(S_OK, site->lpVtbl->IsMDIFrame(site, &mdi, &refused));
  EXPECT_EQ(1, mdi);
  HWND document = nullptr;
  EXPECT_EQ(S_OK, site->lpVtbl->GetContainerWindow(site, &document, &refused));
  EXPECT_EQ(hwnd(C, sheet), document) << "the sheet is the document window";
  RECT border{}, frame_client{};
  EXPECT_EQ(S_OK, site->lpVtbl->GetFrameBorder(site, &border, &refused));
  GetClientRect(window(), &frame_client);
  EXPECT_TRUE(EqualRect(&frame_client, &border));
  RECT too_wide{frame_client.right, 0, frame_client.right, 0};
  EXPECT_EQ(S_OK, site->lpVtbl->RequestFrameBorderSpace(site, (uint32_t)(uintptr_t)&too_wide, &refused));
  EXPECT_EQ(1, refused);
  EXPECT_EQ(S_OK, site->lpVtbl->SetFrameBorderSpace(site, &too_wide, &refused));
  EXPECT_EQ(1, refused);
  EXPECT_EQ(0, ole_data(o)->frame_border[0]) << "nothing recorded";
  RECT fits{0, 10, 0, 0};
  EXPECT_EQ(S_OK, site->lpVtbl->SetFrameBorderSpace(site, &fits, &refused));
  EXPECT_EQ(0, refused);
  EXPECT_EQ(10, ole_data(o)->frame_border[1]);
  RECT moved{};
  GetWindowRect(client, &moved);
  MapWindowPoints(nullptr, window(), (POINT*)&moved, 2);
  EXPECT_EQ(10, moved.top) << "the MDI client makes room at the top";
  EXPECT_EQ(frame_client.bottom, moved.bottom);
  site->lpVtbl->Release(site);

  // The document's own tool space is granted from the MDI client.
  ASSERT_NO_FATAL_FAILURE(activate_document(o));
  EXPECT_EQ(KVTESTDOC_TOOL_SPACE, ole_data(o)->frame_border[1]);
  ASSERT_EQ(1, FN_OleDeactivateInPlace(rt_, hwnd(C, sheet), 0, 0));
}

}  // namespace
