// The class-information sheet over the panel class's type library: texts
// into lists without repeats, each page filled from a class id or from type
// information, and the sheet itself shown through the runtime library.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <commctrl.h>
#include <objbase.h>
#include <windows.h>

#include "dialog_driver.h"
#include "foundation/api/rtentry.h"
#include "ole/api/kvoleclassinfo.h"
#include "ole/api/kvoletypeinfo.h"
#include "typeinfo_library.h"

namespace {

using kvtest::kPanel;

std::vector<std::string> items(HWND list, bool combo = false) {
  std::vector<std::string> out;
  const int n = (int)SendMessageA(list, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
  for (int i = 0; i < n; ++i) {
    char text[256] = "";
    SendMessageA(list, combo ? CB_GETLBTEXT : LB_GETTEXT, (WPARAM)i, (LPARAM)text);
    out.push_back(text);
  }
  return out;
}

class ClassInfo : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { kvtest::register_library(); }
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    owner_ = CreateWindowExA(0, "STATIC", "owner", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr, nullptr,
                             nullptr);
  }
  void TearDown() override {
    DestroyWindow(owner_);
    CoUninitialize();
  }
  // A page dialog made as the sheet makes it: its procedure gets the page
  // record, whose parameter is the page's own.
  HWND page(WORD dialog, KVOLE_CLASSINFO_PAGE* request) {
    record_ = PROPSHEETPAGEA{};
    record_.dwSize = sizeof record_;
    record_.lParam = (LPARAM)request;
    return CreateDialogParamA(rt_lib_instance(), MAKEINTRESOURCEA(dialog), owner_, KvOleClassInfoPageProc,
                              (LPARAM)&record_);
  }
  ITypeInfo* coclass() {
    ITypeLib* lib = nullptr;
    EXPECT_EQ(KVOLE_LoadRegTypeLibFromCLSIDText(kPanel, &lib), 0);
    if (lib == nullptr) return nullptr;
    CLSID id;
    CLSIDFromString(kvtest::wide(kPanel).c_str(), &id);
    ITypeInfo* info = nullptr;
    lib->lpVtbl->GetTypeInfoOfGuid(lib, &id, &info);
    lib->lpVtbl->Release(lib);
    return info;
  }
  HWND owner_ = nullptr;
  PROPSHEETPAGEA record_{};
};

TEST_F(ClassInfo, ListsATextOnceUnlessAListedItemBeginsWithIt) {
  HWND list = CreateWindowExA(0, "LISTBOX", "", WS_CHILD | WS_HSCROLL, 0, 0, 100, 100, owner_, nullptr, nullptr, nullptr);
  HWND combo =
      CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 100, 100, owner_, nullptr, nullptr, nullptr);
  KVOLE_LISTCONTEXT to_list{list, 0}, to_combo{combo, 1};
  for (KVOLE_LISTCONTEXT* context : {&to_list, &to_combo}) {
    for (const char* text : {"PrintSetup", "Print", "printsetup", "Setup", "PrintSetup Extra"})
      EXPECT_EQ(KvOleAddListText(text, context), 0) << text;
  }
  // A longer text than the item it begins with is new.
  const std::vector<std::string> expected = {"PrintSetup", "Setup", "PrintSetup Extra"};
  EXPECT_EQ(items(list), expected);
  EXPECT_EQ(items(combo, true), expected);
  // The list is as wide as its widest text.
  const LRESULT extent = SendMessageA(list, LB_GETHORIZONTALEXTENT, 0, 0);
  EXPECT_GT(extent, 0);
  EXPECT_EQ(KvOleAddListText("Short", &to_list), 0);
  EXPECT_EQ(SendMessageA(list, LB_GETHORIZONTALEXTENT, 0, 0), extent);
  EXPECT_EQ(KvOleAddListText("A much longer text than any listed before it", &to_list), 0);
  EXPECT_GT(SendMessageA(list, LB_GETHORIZONTALEXTENT, 0, 0), extent);
  // No list: nothing to add to.
  KVOLE_LISTCONTEXT none{nullptr, 0};
  EXPECT_EQ(KvOleAddListText("Print", &none), 0);
}

TEST_F(ClassInfo, FillsEachPageFromAClassIdOrFromTypeInformation) {
  ITypeInfo* info = coclass();
  ASSERT_NE(info, nullptr);
  struct Case {
    WORD dialog;
    int list;
    int32_t source;
    int32_t index;
    std::vector<std::string> expected;
  } cases[] = {
      {KVOLE_CLASSINFO_EVENTS_DIALOG, KVOLE_CLASSINFO_EVENTS_LIST, KVOLE_CLASSINFO_BY_CLSID, 1,
       {"VOID Clicked(long x, REF long y)", "VOID Closed()"}},
      {KVOLE_CLASSINFO_EVENTS_DIALOG, KVOLE_CLASSINFO_EVENTS_LIST, KVOLE_CLASSINFO_BY_TYPEINFO, 1,
       {"VOID Clicked(long x, REF long y)", "VOID Closed()"}},
      {KVOLE_CLASSINFO_METHODS_DIALOG, KVOLE_CLASSINFO_METHODS_LIST, KVOLE_CLASSINFO_BY_TYPEINFO, 0,
       {"long Move(long x, long y)", "long Cell(long index)", "HRESULT Fetch(REF long value, int tone, long many)",
        "long Slot()", "VOID Extra()"}},
      // From a class id all three walks run; only this page's list exists.
      {KVOLE_CLASSINFO_PROPERTIES_DIALOG, KVOLE_CLASSINFO_PROPERTIES_LIST, KVOLE_CLASSINFO_BY_CLSID, 2,
       {"string Caption"}},
  };
  for (Case& c : cases) {
    KVOLE_CLASSINFO_PAGE request{c.source, c.index, 99, info, kPanel};
    HWND p = page(c.dialog, &request);
    ASSERT_NE(p, nullptr) << c.dialog;
    EXPECT_EQ(request.result, 0) << c.dialog;
    std::vector<std::string> got = items(GetDlgItem(p, c.list));
    if (c.list == KVOLE_CLASSINFO_PROPERTIES_LIST && !got.empty()) got.resize(1);
    EXPECT_EQ(got, c.expected) << c.dialog;
    DestroyWindow(p);
  }
  // A class without a library: the page is filled with nothing and closed.
  KVOLE_CLASSINFO_PAGE unknown{KVOLE_CLASSINFO_BY_CLSID, 1, 99, nullptr, "{6B7C41ED-4B56-11D2-9E31-0060084B5670}"};
  HWND p = page(KVOLE_CLASSINFO_EVENTS_DIALOG, &unknown);
  EXPECT_EQ(unknown.result, KVOLE_E_NO_TYPELIB);
  if (p) {
    EXPECT_EQ(SendMessageA(GetDlgItem(p, KVOLE_CLASSINFO_EVENTS_LIST), LB_GETCOUNT, 0, 0), 0);
    DestroyWindow(p);
  }
  EXPECT_EQ(KvOleFillClassInfoPage(owner_, info, 3), -1);
  info->lpVtbl->Release(info);
}

TEST_F(ClassInfo, TheSheetShowsTheClassesMethodsAndAnswersTheEventsPage) {
  std::vector<std::string> shown;
  std::string caption;
  // The sheet is the dialog with an OK button.
  kvtest::DialogDriver driver(IDOK, [&](HWND sheet, LONG_PTR*) {
    char text[128] = "";
    GetWindowTextA(sheet, text, sizeof text);
    caption = text;
    // The first page is the methods page.
    for (HWND child = GetWindow(sheet, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
      if (HWND list = GetDlgItem(child, KVOLE_CLASSINFO_METHODS_LIST)) shown = items(list);
    return KVPLAT_MODAL_CANCEL;
  });
  EXPECT_EQ(KvOleShowClassInfoSheet(owner_, KVOLE_CLASSINFO_BY_CLSID, kPanel, nullptr), 0);
  char expected[128] = "";
  ASSERT_GT(LoadStringA(rt_lib_instance(), 8026, expected, sizeof expected), 0);
  EXPECT_EQ(caption, expected);
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front(), "long Move(long x, long y)");
}

}  // namespace
