// An OLE object of the test document server inside a Rowscriber control of
// an opened window, with the engine library built beside the program bound
// as the runtime binds it: the engine draws the object, opens it in place
// on a double click and tells the window of it; the window hides its
// toolbars, merges its menus around the object's, keeps the control as the
// session's Rowscriber in-place window, and ends the activation on a click
// elsewhere, once more later when the object refuses for the moment.
#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <ole2.h>

#include "command_output.h"
#include "kvplat_base.h"
#include "kvplat_screenshot.h"
#include "kvroi.h"
#include "kvrzentries.h"
#include "kvrzoleinfo.h"
#include "ole/api/kvroiapp.h"
#include "ole/api/kvroicontrol.h"
#include "scoped_env.h"
#include "shell/api/fnrtctx.h"
#include "shell/api/fnrzbind.h"
#include "shell/api/fnwndprocs.h"
#include "shell/attributes/fnrecreate.h"
#include "shell/engine/engine_fixture.h"
#include "shell/objcontrols/ole_window_fixture.h"
#include "shell/windows/fnmainwnd.h"
#include "state_dir.h"
#include "testdoc_server.h"

namespace {

// The object in the foreground of a control with no rows, in pixels of the
// control's client area.
constexpr RECT kObject{20, 10, 220, 130};
const char kDefinition[] =
    "release 7;\r\nrowscriber(units=1 processing=0)\r\n"
    "header(height=0)\r\nsummary(height=0)\r\nfooter(height=0)\r\ndetail(height=20)\r\n"
    "table(column=(type=number name=id dbname=\"id\"))\r\n"
    "ole(name=doc band=foreground x=\"20\" y=\"10\" height=\"120\" width=\"200\" range=0 activation=1 "
    "binaryindex=1 displaytype=1)\r\n";

using Compile = RZ_INSTANCE*(KVAPI*)(const char*, char*, obThis*, int32_t);
using LoadOle = int16_t(KVAPI*)(const WCHAR*, RZ_INSTANCE*);
using ControlInfo = RZ_OLE_INFO*(KVAPI*)(HWND);

std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

BOOL CALLBACK find_server_window(HWND child, LPARAM found) {
  char name[64] = "";
  GetClassNameA(child, name, sizeof name);
  if (strcmp(name, "KvTestDocWindow") == 0) *(HWND*)found = child;
  return *(HWND*)found == nullptr;
}

// A screenshot's pixels, 0xRRGGBB row by row, as an independent reader of
// the PNG file gives them.
struct Shot {
  int width = 0, height = 0;
  std::vector<uint32_t> px;
  uint32_t at(int x, int y) const { return px[(size_t)y * width + x]; }
};
uint32_t rgb(COLORREF c) { return (uint32_t)(GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c)); }

class RowscriberOle : public OleWindowTest {
 public:
  void SetUp() override {
    OleWindowTest::SetUp();
    if (HasFatalFailure()) return;
    // The engine built beside the program, bound by name.
    FN_RZUnbindEngine();
    engine_beside_ = true;
    path_.emplace("KVPATH", KV_BIN_DIR);
    kvplat_reset_settings();
    ASSERT_EQ(0, KVROI_Init());
    ASSERT_NO_FATAL_FAILURE(register_test_doc());
    test_doc_mode(KVTESTDOC_MODE_OPEN_IN_PLACE, 1);
  }
  void TearDown() override {
    release_toolbar();
    if (HWND w = window()) DestroyWindow(w);
    window_ = nullptr;  // it went with its window
    pump();
    test_doc_mode(KVTESTDOC_MODE_OPEN_IN_PLACE, 0);
    test_doc_mode(KVTESTDOC_MODE_REFUSE_DEACTIVATE, 0);
    KVROI_Term();
    EXPECT_EQ(0, test_doc_live_objects());
    OleWindowTest::TearDown();
    FN_RZUnbindEngine();
    path_.reset();
    kvplat_reset_settings();
  }
  template <class T>
  T engine(const char* name) {
    return enginetest::engine_export<T>(name);
  }

  // The object data of a test document as an OLE control of the runtime
  // hands it out, made in a control window of the opened window.
  void document_data(OB_OBJECT* holder, std::vector<uint8_t>* out) {
    void* control = FN_OleControlOfRecord(FN_CtlFromObj(C, holder));
    ASSERT_NE(nullptr, control);
    KvOleInsertClassRecord record{};
    strcpy(record.class_name, KVTESTDOC_PROGID);
    ASSERT_EQ(0, KVROI_ControlInsertClass(control, &record));
    KVROI_BINARY binary{};
    ASSERT_EQ(0, KVROI_ControlGetBinary(control, &binary));
    const auto* bytes = static_cast<const uint8_t*>(binary.data);
    out->assign(bytes, bytes + binary.size);
    KVROI_ControlFreeBinary(control, &binary);
    ASSERT_FALSE(out->empty());
  }
  // A report file's OLE part as the engine loads it: "olestg" holding the
  // object's data ("ole_1", a u32 length and the bytes).
  void write_ole_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    IStorage* root = nullptr;
    IStorage* ole = nullptr;
    IStream* stream = nullptr;
    const std::u16string name = wide(path);
    const DWORD mode = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
    ASSERT_EQ(S_OK, StgCreateDocfile((LPCOLESTR)name.c_str(), mode, 0, &root));
    ASSERT_EQ(S_OK, root->lpVtbl->CreateStorage(root, (LPCOLESTR)u"olestg", mode, 0, 0, &ole));
    ASSERT_EQ(S_OK, ole->lpVtbl->CreateStream(ole, (LPCOLESTR)u"ole_1", mode, 0, 0, &stream));
    const uint32_t length = (uint32_t)bytes.size();
    ULONG written = 0;
    EXPECT_EQ(S_OK, stream->lpVtbl->Write(stream, &length, 4, &written));
    EXPECT_EQ(S_OK, stream->lpVtbl->Write(stream, bytes.data(), length, &written));
    stream->lpVtbl->Release(stream);
    ole->lpVtbl->Commit(ole, STGC_DEFAULT);
    ole->lpVtbl->Release(ole);
    root->lpVtbl->Commit(root, STGC_DEFAULT);
    root->lpVtbl->Release(root);
  }
  // The Rowscriber control given the definition with the document's data
  // loaded into its OLE object, painted once.
  void show_document(OB_OBJECT* report) {
    ASSERT_TRUE(enginetest::built_engine_loaded()) << "the engine library beside the program";
    std::vector<uint8_t> bytes;
    ASSERT_NO_FATAL_FAILURE(document_data(holder_, &bytes));
    const std::string file = scratch_.file("olerowscriber.txr");
    ASSERT_NO_FATAL_FAILURE(write_ole_file(file, bytes));
    RZ_INSTANCE* in = engine<Compile>("rzCompile")(kDefinition, nullptr, C, 0);
    ASSERT_NE(nullptr, in);
    ASSERT_EQ(0, engine<LoadOle>("rzLoadDataOle")((const WCHAR*)wide(file).c_str(), in));
    ASSERT_EQ(1, FN_RowscriberReplace(C, FN_CtlFromObj(C, report), in));
    InvalidateRect(hwnd(C, report), nullptr, TRUE);
    UpdateWindow(hwnd(C, report));
  }
  // The window's screenshot written to the test's state directory, for a
  // person to look at, and read back.
  void screenshot(HWND w, const char* name, Shot* shot) {
    std::string dir;
    ASSERT_NO_FATAL_FAILURE(test_state_dir(&dir));
    const std::string png = dir + "/" + name;
    ASSERT_TRUE(kvplat_screenshot(w, png.c_str())) << png;
    std::istringstream in(
        kvtest::CommandOutput("/usr/bin/python3 " KV_TOOLS_DIR "/testsupport/png_pixels.py '" + png + "'"));
    in >> shot->width >> shot->height;
    for (std::string word; in >> word;) shot->px.push_back((uint32_t)strtoul(word.c_str(), nullptr, 16));
    ASSERT_EQ(shot->px.size(), (size_t)shot->width * shot->height);
  }
  RZ_OLE_INFO* info(OB_OBJECT* report) { return engine<ControlInfo>("rzOleGetControlInfo")(hwnd(C, report)); }
  // The window opened with a Rowscriber control of 400 by 250 pixels and an
  // OLE control window below it that makes the document's data: the
  // Rowscriber control's object.
  OB_OBJECT* open_with_report() {
    OB_OBJECT* report = add(KV_SYSCLASS_ROWSCRIBER, 200, 300);
    set(report, FNF_DRAGOBJECT_X + 2, 1600);
    set(report, FNF_DRAGOBJECT_X + 3, 1000);
    holder_ = add(KV_SYSCLASS_OLECONTROL, 200, 1400);
    open();
    ShowWindow(window(), SW_SHOW);
    return report;
  }
  // An MDI frame opened with its client, and a sheet in it holding the
  // Rowscriber control and the OLE control window: the Rowscriber control's
  // object.
  OB_OBJECT* open_mdi_with_report(OB_OBJECT** sheet) {
    set(window_, FNF_WINDOW_WINDOWTYPE, FN_WND_MDI);
    EXPECT_NE(nullptr, add(KV_SYSCLASS_MDICLIENT, 0, 0));
    open();
    ShowWindow(window(), SW_SHOW);
    *sheet = make(KV_SYSCLASS_WINDOW);
    const int16_t place[] = {0, 0, 2000, 1400};
    for (uint32_t k = 0; k < 4; ++k) ob_set_int_field(C, *sheet, FNF_WINDOW_X + k, place[k]);
    OB_OBJECT* report = make(KV_SYSCLASS_ROWSCRIBER);
    holder_ = make(KV_SYSCLASS_OLECONTROL);
    const int16_t at[2][4] = {{200, 200, 1600, 800}, {200, 1100, 400, 100}};
    for (int n = 0; n < 2; ++n) {
      OB_OBJECT* o = n ? holder_ : report;
      append_object(*sheet, FNF_WINDOW_CONTROL, o);
      for (uint32_t k = 0; k < 4; ++k) ob_set_int_field(C, o, FNF_DRAGOBJECT_X + k, at[n][k]);
    }
    EXPECT_EQ(1, FN_WndOpenSheet(C, *sheet, window(), -1, FN_SHEET_LAYERED));
    objects_.erase(std::remove(objects_.begin(), objects_.end(), *sheet), objects_.end());
    return report;
  }
  // The object opened by a double click on it.
  void double_click(OB_OBJECT* report) {
    const LPARAM at = MAKELPARAM((kObject.left + kObject.right) / 2, (kObject.top + kObject.bottom) / 2);
    SendMessageA(hwnd(C, report), WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(hwnd(C, report), WM_LBUTTONUP, 0, at);
    SendMessageA(hwnd(C, report), WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    SendMessageA(hwnd(C, report), WM_LBUTTONUP, 0, at);
  }
  // The window of the document server's class below the window, or null.
  static HWND server_window(HWND window) {
    HWND found = nullptr;
    EnumChildWindows(window, find_server_window, (LPARAM)&found);
    return found;
  }

  std::optional<ScopedEnv> path_;
  OB_OBJECT* holder_ = nullptr;
};

// The object drawn by the engine through its OLE control: a screenshot of
// the control shows the document's fill inside the object's rectangle and
// the control's own background outside it.
TEST_F(RowscriberOle, TheEngineDrawsTheDocumentInItsRectangle) {
  OB_OBJECT* report = open_with_report();
  ASSERT_NO_FATAL_FAILURE(show_document(report));
  Shot shot;
  ASSERT_NO_FATAL_FAILURE(screenshot(hwnd(C, report), "olerowscriber_drawn.png", &shot));
  ASSERT_GT(shot.width, kObject.right);
  ASSERT_GT(shot.height, kObject.bottom);
  const auto at = [&](int x, int y) { return shot.at(x, y); };
  const uint32_t yellow = rgb(KVTESTDOC_FILL);
  EXPECT_EQ(yellow, at(kObject.right - 10, kObject.bottom - 10)) << "inside the object";
  EXPECT_EQ(yellow, at(kObject.left + 150, kObject.top + 60));
  EXPECT_NE(yellow, at(kObject.right + 10, kObject.bottom + 10)) << "outside it";
  EXPECT_NE(yellow, at(kObject.left - 5, kObject.top + 60));
}

// A double click opens the object in place: the engine's notices make the
// control the session's Rowscriber in-place window, hide the toolbars, and
// give the object the window's menus, merged around its own; a click on
// the window elsewhere ends it all.
TEST_F(RowscriberOle, ADoubleClickActivatesInPlaceAndAClickElsewhereEndsIt) {
  give_menu({{"File", 0}, {"Edit", 1}, {"Tools", 4}, {"Window", 2}, {"Help", 5}});
  OB_OBJECT* report = open_with_report();
  HWND group = toolbar_group();
  ASSERT_NE(nullptr, group);
  ASSERT_TRUE(IsWindowVisible(group));
  HMENU frame_bar = GetMenu(window());
  ASSERT_NE(nullptr, frame_bar);
  ASSERT_NO_FATAL_FAILURE(show_document(report));
  HWND rz = hwnd(C, report);
  ASSERT_EQ(nullptr, rt_->rz_inplace_window);

  double_click(report);
  pump();
  RZ_OLE_INFO* state = info(report);
  ASSERT_NE(nullptr, state);
  EXPECT_NE(nullptr, state->active_object) << "the engine's object is active";
  EXPECT_EQ(rz, rt_->rz_inplace_window);
  EXPECT_EQ(0, state->top_level_frame) << "no MDI client";
  EXPECT_EQ(3, state->menu_count) << "File, Tools and Window take part";
  EXPECT_FALSE(IsWindowVisible(group)) << "hidden while the object is UI-active";
  HWND object_window = server_window(window());
  ASSERT_NE(nullptr, object_window);
  RECT at{}, expected = kObject;
  GetWindowRect(object_window, &at);
  MapWindowPoints(rz, nullptr, (POINT*)&expected, 2);
  EXPECT_EQ(expected.left, at.left);
  EXPECT_EQ(expected.top, at.top);
  EXPECT_EQ(expected.right, at.right);
  EXPECT_EQ(expected.bottom, at.bottom);
  HMENU shared = GetMenu(window());
  ASSERT_NE(frame_bar, shared);
  EXPECT_EQ((std::vector<std::string>{"File", KVTESTDOC_MENU_TEXT, "Tools", "Window"}), menu_texts(shared));
  // On screen the server's own window shows at the object's place: painted
  // in another colour, it covers what the engine drew there.
  const DWORD fill = test_doc_mode(KVTESTDOC_MODE_FILL, 0x0000FF00);
  InvalidateRect(object_window, nullptr, TRUE);
  UpdateWindow(object_window);
  Shot shot;
  ASSERT_NO_FATAL_FAILURE(screenshot(rz, "olerowscriber_inplace.png", &shot));
  test_doc_mode(KVTESTDOC_MODE_FILL, fill);
  EXPECT_EQ(rgb(0x0000FF00), shot.at(kObject.right - 10, kObject.bottom - 10));
  EXPECT_NE(rgb(0x0000FF00), shot.at(kObject.right + 10, kObject.bottom + 10));

  // The frame's deactivation and activation reach the object through the
  // engine and the toolbars follow.
  FN_OleWindowActivated(rt_, window(), 1, 0);
  EXPECT_TRUE(IsWindowVisible(group));
  FN_OleWindowActivated(rt_, window(), 1, 1);
  EXPECT_FALSE(IsWindowVisible(group));

  // A click on the window beside the control.
  SendMessageA(window(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  pump();
  EXPECT_EQ(nullptr, state->active_object);
  EXPECT_EQ(nullptr, rt_->rz_inplace_window);
  EXPECT_TRUE(IsWindowVisible(group)) << "shown again";
  EXPECT_EQ(nullptr, server_window(window()));
  EXPECT_EQ(frame_bar, GetMenu(window())) << "the frame's own bar again";
  EXPECT_EQ(1, FN_RzOleDeactivate(rt_, 0)) << "nothing left to deactivate";
}

// An object that refuses to leave for the moment lets go of its user
// interface only: the toolbars come back and the control is no longer the
// session's Rowscriber in-place window, but the object stays active in
// place. The engine asks it again with its own message, and then it goes.
TEST_F(RowscriberOle, ARefusedDeactivationIsRetriedByTheEngine) {
  OB_OBJECT* report = open_with_report();
  HWND group = toolbar_group();
  ASSERT_NE(nullptr, group);
  ASSERT_NO_FATAL_FAILURE(show_document(report));
  HWND rz = hwnd(C, report);
  double_click(report);
  pump();
  ASSERT_EQ(rz, rt_->rz_inplace_window);
  ASSERT_FALSE(IsWindowVisible(group));
  test_doc_mode(KVTESTDOC_MODE_REFUSE_DEACTIVATE, 1);
  EXPECT_EQ(0, FN_RzOleDeactivate(rt_, 0)) << "refused for now";
  EXPECT_EQ(nullptr, rt_->rz_inplace_window) << "no longer UI-active";
  EXPECT_TRUE(IsWindowVisible(group));
  EXPECT_NE(nullptr, info(report)->active_object) << "still active in place";
  EXPECT_NE(nullptr, server_window(window()));
  MSG retry{};
  EXPECT_TRUE(PeekMessageA(&retry, rz, RZ_PM_OLEDEACTIVATE, RZ_PM_OLEDEACTIVATE, PM_NOREMOVE));
  pump();
  EXPECT_EQ(nullptr, info(report)->active_object) << "let go on the retry";
  EXPECT_EQ(nullptr, server_window(window()));
  EXPECT_FALSE(PeekMessageA(&retry, rz, RZ_PM_OLEDEACTIVATE, RZ_PM_OLEDEACTIVATE, PM_NOREMOVE)) << "asked once";
}

// In an MDI frame the window tells the engine that the frame has an MDI
// client and hands it that client for the object's tool space; the object
// lies in its sheet at its place. A change of the frame's size reaches the
// object through the engine, which places its window again.
TEST_F(RowscriberOle, InAnMdiSheetTheObjectGetsTheMdiClientAndIsPlacedAgainOnAResize) {
  OB_OBJECT* sheet = nullptr;
  OB_OBJECT* report = open_mdi_with_report(&sheet);
  HWND client = GetDlgItem(window(), FN_MDI_CLIENT_ID);
  ASSERT_NE(nullptr, client);
  ASSERT_EQ(client, rt_->mdi_client);
  ASSERT_NO_FATAL_FAILURE(show_document(report));
  HWND rz = hwnd(C, report);
  ASSERT_EQ(hwnd(C, sheet), GetParent(rz));
  double_click(report);
  pump();
  RZ_OLE_INFO* state = info(report);
  ASSERT_NE(nullptr, state);
  ASSERT_NE(nullptr, state->active_object);
  EXPECT_EQ(rz, rt_->rz_inplace_window);
  EXPECT_EQ(1, state->top_level_frame) << "the session has an MDI client";
  EXPECT_EQ(client, state->inplace_window);
  HWND object_window = server_window(window());
  ASSERT_NE(nullptr, object_window);
  const auto expect_at_object = [&](const char* when) {
    RECT at{}, expected = kObject;
    GetWindowRect(object_window, &at);
    MapWindowPoints(rz, nullptr, (POINT*)&expected, 2);
    EXPECT_EQ(expected.left, at.left) << when;
    EXPECT_EQ(expected.top, at.top) << when;
    EXPECT_EQ(expected.right, at.right) << when;
    EXPECT_EQ(expected.bottom, at.bottom) << when;
  };
  expect_at_object("activated");
  // The object's window put elsewhere comes back with the frame's resize.
  MoveWindow(object_window, 0, 0, 10, 10, FALSE);
  MoveWindow(window(), 20, 20, 500, 360, TRUE);
  pump();
  expect_at_object("after the frame's resize");
  ASSERT_EQ(1, FN_RzOleDeactivate(rt_, 0));
  EXPECT_EQ(nullptr, rt_->rz_inplace_window);
  EXPECT_EQ(nullptr, state->active_object);
}

// Notices of a control whose engine keeps no OLE state change nothing, and
// a Rowscriber in-place window that went without telling the session is
// forgotten: there is nothing to deactivate.
TEST_F(RowscriberOle, NoticesWithoutOleStateChangeNothingAndAWindowThatWentIsForgotten) {
  OB_OBJECT* report = open_with_report();
  HWND group = toolbar_group();
  ASSERT_NE(nullptr, group);
  ASSERT_TRUE(enginetest::built_engine_loaded());
  HWND rz = hwnd(C, report);
  ASSERT_EQ(nullptr, info(report)) << "no OLE object was shown";
  const UINT id = (UINT)GetDlgCtrlID(rz);
  for (UINT code : {0x926u, 0x928u, 0x929u, 0x930u})
    SendMessageA(window(), WM_COMMAND, MAKEWPARAM(id, code), (LPARAM)rz);
  EXPECT_EQ(nullptr, rt_->rz_inplace_window);
  EXPECT_TRUE(IsWindowVisible(group));
  EXPECT_EQ(1, FN_RzOleDeactivate(rt_, 0));
  EXPECT_EQ(1, FN_RzOleDeactivate(nullptr, 0));

  HWND gone = CreateWindowExA(0, "static", "", WS_CHILD, 0, 0, 10, 10, window(), nullptr, nullptr, nullptr);
  DestroyWindow(gone);
  rt_->rz_inplace_window = gone;
  EXPECT_EQ(1, FN_RzOleDeactivate(rt_, 0));
  EXPECT_EQ(nullptr, rt_->rz_inplace_window);
}

}  // namespace
