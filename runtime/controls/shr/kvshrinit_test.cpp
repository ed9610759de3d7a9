#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "foundation/api/fdhooks.h"
#include "kvchecklist.h"
#include "kveclasses.h"
#include "kvheader.h"
#include "controls/api/kvlistview.h"
#include "kvplat_base.h"
#include "kvplat_responder.h"
#include "kvplat_version.h"
#include "controls/api/kvshr.h"
#include "kvsimpletab.h"
#include "controls/api/kvtabctrl.h"
#include "controls/tooltip/kvtooltip.h"
#include "controls/api/kvtreeview.h"
#include "shell/api/libhooks.h"
#include "controls/api/shimagebrowser.h"

namespace {

// Each start-up begins with the edit-mask classes unregistered: the field
// tests of this program register them once for all their cases.
class ControlModuleStart : public ::testing::Test {
 protected:
  void SetUp() override { kveUnregisterClasses(0); }
};

TEST_F(ControlModuleStart, RecordsTheLauncherTemplateSize) {
  // A module of resources only carries a 45-byte launcher template.
  HINSTANCE carrier = LoadLibraryA(KV_LAUNCHER_TEMPLATE_MODULE);
  ASSERT_NE(nullptr, carrier);
  EXPECT_EQ(1, KVSHR_Initialize(carrier));
  EXPECT_EQ(carrier, KVSHR_Instance);
  EXPECT_EQ(1, KVSHR_NewShell);  // the platform reports Windows NT 4.0
  EXPECT_EQ(45u, KVSHR_LauncherTemplateSize());
  // The library file manager reads the template through the hooks installed.
  EXPECT_EQ(carrier, fd_launcher_module());
  EXPECT_EQ(45u, fd_launcher_template_size());
  KVSHR_Terminate(0);

  // A module without the resource records 0.
  HINSTANCE platform = GetModuleHandleA("kernel32");
  ASSERT_NE(nullptr, platform);
  EXPECT_EQ(1, KVSHR_Initialize(platform));
  EXPECT_EQ(0u, KVSHR_LauncherTemplateSize());
  EXPECT_EQ(0u, fd_launcher_template_size());
  KVSHR_Terminate(0);
  EXPECT_EQ(nullptr, fd_launcher_module());
  FreeLibrary(carrier);
}

// Every class start-up registers is found under the module instance with its
// settings, and none of them is left after the teardown.
TEST_F(ControlModuleStart, RegistersItsClassesUnderTheInstanceUntilTeardown) {
  HINSTANCE self = GetModuleHandleA(nullptr);
  const struct {
    const char* name;
    WNDPROC proc;
    UINT style;
    int extra;
    HBRUSH background;
  } classes[] = {
      {KV_TOOLTIP_CLASS, KVTooltipProc, CS_GLOBALCLASS, 4, (HBRUSH)(COLOR_BTNFACE + 1)},
      {KV_HEADER_CLASS, KVHeaderProc, CS_GLOBALCLASS | CS_DBLCLKS | CS_VREDRAW, 4, nullptr},
      {KV_LISTVIEW_CLASS, KVListViewProc, CS_GLOBALCLASS | CS_DBLCLKS, 4, nullptr},
      {KV_TREEVIEW_CLASS, KVTreeProc, CS_GLOBALCLASS | CS_DBLCLKS, 4, nullptr},
      {KV_TABCONTROL_CLASS, KVTCProc, CS_GLOBALCLASS | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, 4, nullptr},
      {SH_IMAGEBROWSER_CLASS, shImageBrowserWnd, CS_GLOBALCLASS, 0, (HBRUSH)(COLOR_BTNFACE + 1)},
  };
  WNDCLASSA wc;
  for (const auto& c : classes) EXPECT_FALSE(GetClassInfoA(self, c.name, &wc)) << c.name << " before start-up";
  ASSERT_EQ(1, KVSHR_Initialize(self));
  for (const auto& c : classes) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(GetClassInfoA(self, c.name, &wc));
    EXPECT_EQ(wc.lpfnWndProc, c.proc) << "the platform has no system class to copy";
    EXPECT_EQ(wc.style, c.style);
    EXPECT_EQ(wc.cbWndExtra, c.extra);
    EXPECT_EQ(wc.hInstance, self);
    EXPECT_EQ(wc.hbrBackground, c.background);
    EXPECT_EQ(wc.hCursor, LoadCursorA(nullptr, IDC_ARROW));
    HWND w = CreateWindowExA(0, c.name, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, self, nullptr);
    EXPECT_NE(nullptr, w) << "a window of the class can be made";
    DestroyWindow(w);
  }
  EXPECT_TRUE(GetClassInfoA(self, KV_CHECKLIST_CLASS, &wc)) << "the check list, a superclass of the list box";
  KVSHR_Terminate(0);
  for (const auto& c : classes) EXPECT_FALSE(GetClassInfoA(self, c.name, &wc)) << c.name << " after teardown";
  EXPECT_FALSE(GetClassInfoA(self, KV_CHECKLIST_CLASS, &wc)) << "the check list after teardown";
}

// The shell flag follows the platform's major version, read at start-up;
// either way the tooltip class is the own implementation.
TEST_F(ControlModuleStart, TheShellFlagFollowsTheWindowsVersion) {
  HINSTANCE self = GetModuleHandleA(nullptr);
  const struct {
    DWORD major;
    int new_shell;
  } cases[] = {{3, 0}, {4, 1}, {5, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.major);
    kvplat_set_major_version(c.major);
    ASSERT_EQ(1, KVSHR_Initialize(self));
    EXPECT_EQ(KVSHR_NewShell, c.new_shell);
    WNDCLASSA wc;
    ASSERT_TRUE(GetClassInfoA(self, KV_TOOLTIP_CLASS, &wc));
    EXPECT_EQ(wc.lpfnWndProc, KVTooltipProc);
    KVSHR_Terminate(0);
  }
  kvplat_set_major_version(0);
}

// The standard classes a control superclasses declare their true extra
// bytes: a superclass's own bytes behind them are never touched by the base.
TEST_F(ControlModuleStart, StandardClassesDeclareTheWindowBytesTheyUse) {
  HINSTANCE self = GetModuleHandleA(nullptr);
  for (const char* name : {"edit", "button", "listbox", "combobox", "combolbox"}) {
    SCOPED_TRACE(name);
    WNDCLASSA base;
    ASSERT_TRUE(GetClassInfoA(nullptr, name, &base));
    ASSERT_NE(nullptr, base.lpfnWndProc);
    WNDCLASSA super = base;
    super.hInstance = self;
    super.cbWndExtra = base.cbWndExtra + 4;
    super.lpszClassName = "KVTestSuperclass";
    super.style &= ~CS_GLOBALCLASS;
    ASSERT_TRUE(RegisterClassA(&super));
    HWND w = CreateWindowExA(0, "KVTestSuperclass", "text", WS_POPUP | WS_VISIBLE, 0, 0, 120, 60, nullptr, nullptr,
                             self, nullptr);
    ASSERT_NE(nullptr, w);
    SetWindowLongA(w, base.cbWndExtra, 0x5A5A1234);
    // Work the control through its base procedure.
    SendMessageA(w, WM_SETTEXT, 0, (LPARAM) "other text");
    SendMessageA(w, WM_SETFOCUS, 0, 0);
    SendMessageA(w, WM_KEYDOWN, VK_END, 0);
    SendMessageA(w, WM_CHAR, 'x', 0);
    SendMessageA(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageA(w, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    SendMessageA(w, LB_ADDSTRING, 0, (LPARAM) "item");
    SendMessageA(w, CB_ADDSTRING, 0, (LPARAM) "item");
    UpdateWindow(w);
    EXPECT_EQ(GetWindowLongA(w, base.cbWndExtra), 0x5A5A1234);
    DestroyWindow(w);
    UnregisterClassA("KVTestSuperclass", self);
  }
}

// The stop box of an unsupported function: a beep first, then the box with
// the release caption and the notice.
struct Box {
  std::string caption, text, log_at_box;
  UINT type = 0;
};

std::string request_log() {
  const char* root = getenv("KVROOT");
  std::ifstream f(std::string(root ? root : ".") + "/requests.log", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

int CALLBACK record_box(LPCSTR caption, LPCSTR text, UINT type, void* ctx) {
  Box* box = static_cast<Box*>(ctx);
  box->caption = caption ? caption : "";
  box->text = text ? text : "";
  box->type = type;
  box->log_at_box = request_log();
  return IDOK;
}

TEST_F(ControlModuleStart, FeatureUnsupportedBeepsAndShowsTheReleaseBox) {
  HINSTANCE self = GetModuleHandleA(nullptr);
  ASSERT_EQ(1, KVSHR_Initialize(self));
  const std::string before = request_log();
  Box box;
  kvplat_set_responder(record_box, &box);
  EXPECT_EQ(IDOK, KVSHR_FeatureUnsupported(nullptr));
  kvplat_set_responder(nullptr, nullptr);
  KVSHR_Terminate(0);
  EXPECT_EQ(box.caption, "Release 7.0");
  char want[300];
  ASSERT_GT(LoadStringA(self, 108, want, sizeof want), 0);
  EXPECT_EQ(box.text, want);
  EXPECT_EQ(box.type & 0xF0, (UINT)MB_ICONSTOP);
  EXPECT_EQ(box.type & 0x0F, (UINT)MB_OK);
  EXPECT_EQ(box.log_at_box, before + "MessageBeep\t0\n") << "the beep comes before the box";
}

}  // namespace

namespace {

// The edit-mask field and its spin are registered at start-up under the
// module instance and gone after the teardown; a field class name already
// taken makes the start-up answer 0.
TEST_F(ControlModuleStart, TheEditMaskClassesComeAndGoWithTheModuleAndATakenNameRefusesStartUp) {
  HINSTANCE self = GetModuleHandleA(nullptr);
  WNDCLASSA wc;
  ASSERT_EQ(1, KVSHR_Initialize(self));
  for (const char* name : {"KVEDIT70", "spin"}) {
    EXPECT_TRUE(GetClassInfoA(self, name, &wc)) << name;
    EXPECT_EQ(wc.hInstance, self) << name;
  }
  KVSHR_Terminate(0);
  for (const char* name : {"KVEDIT70", "spin"}) EXPECT_FALSE(GetClassInfoA(self, name, &wc)) << name;

  WNDCLASSA taken{};
  taken.lpfnWndProc = DefWindowProcA;
  taken.hInstance = self;
  taken.lpszClassName = "KVEDIT70";
  ASSERT_NE(0, RegisterClassA(&taken));
  EXPECT_EQ(0, KVSHR_Initialize(self));
  KVSHR_Terminate(0);
  UnregisterClassA("KVEDIT70", self);
}

// "KVTabCtrl70" is registered last, with a button-face brush of its own
// that the teardown deletes; its registration is the start-up's answer.
TEST_F(ControlModuleStart, TheSimpleTabClassAnswersTheStartUpAndTakesItsBrushAlong) {
  HINSTANCE self = GetModuleHandleA(nullptr);
  WNDCLASSA wc;
  ASSERT_EQ(1, KVSHR_Initialize(self));
  ASSERT_TRUE(GetClassInfoA(self, KV_SIMPLETAB_CLASS, &wc));
  EXPECT_EQ(wc.lpfnWndProc, kvTabProc);
  EXPECT_EQ(wc.style, (UINT)CS_GLOBALCLASS);
  EXPECT_EQ(0, wc.cbWndExtra);
  EXPECT_EQ(wc.hCursor, LoadCursorA(nullptr, IDC_ARROW));
  LOGBRUSH lb = {};
  ASSERT_EQ((int)sizeof lb, GetObjectA(wc.hbrBackground, sizeof lb, &lb));
  EXPECT_EQ((UINT)BS_SOLID, lb.lbStyle);
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), lb.lbColor);
  const HBRUSH brush = wc.hbrBackground;
  KVSHR_Terminate(0);
  EXPECT_FALSE(GetClassInfoA(self, KV_SIMPLETAB_CLASS, &wc));
  EXPECT_EQ(0, GetObjectA(brush, sizeof lb, &lb)) << "the brush went with the class";

  WNDCLASSA taken{};
  taken.lpfnWndProc = DefWindowProcA;
  taken.hInstance = self;
  taken.lpszClassName = KV_SIMPLETAB_CLASS;
  ASSERT_NE(0, RegisterClassA(&taken));
  EXPECT_EQ(0, KVSHR_Initialize(self));
  EXPECT_TRUE(GetClassInfoA(self, KV_TABCONTROL_CLASS, &wc)) << "the earlier classes stay registered";
  KVSHR_Terminate(0);
  UnregisterClassA(KV_SIMPLETAB_CLASS, self);
}

}  // namespace
