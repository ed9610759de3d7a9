// The insert-object dialog over the runtime library's property sheet:
// argument checks, the pages a page set shows, a create-new choice shown as
// an icon, the file page refusing a missing file and accepting a locked
// one, the control page's choice; and the two picture controls.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <commctrl.h>
#include <objbase.h>
#include <ole2.h>
#include <windows.h>

#include "class_registry.h"
#include "cp932_text.h"
#include "dialog_driver.h"
#include "kvroi.h"
#include "ole/api/kvroiapp.h"
#include "ole/api/kvroiclasslist.h"
#include "ole/api/kvroiinsert.h"
#include "ole/api/kvroipictures.h"

namespace {

using testsupport::Cp932;

// Drives the real dialog through a handler that is called while the sheet is up, acts on the
// page's controls and returns how the modal loop should go on. What the handler sees is stored in
// local variables and checked after KVROI_UIInsertObject returns, when the windows are gone.
// InsertDialog prepares two registered classes, a folder of files and a default request that a
// test then alters. Pictures creates the two custom controls directly and checks their messages
// and who owns a picture.
const char* const kNewClass = "{0D1A0201-0000-4000-8000-00000000C1A5}";
const char* const kControlClass = "{0D1A0202-0000-4000-8000-00000000C1A5}";

std::string narrow(const WCHAR* text) {
  char out[600] = "";
  WideCharToMultiByte(CP_ACP, 0, text, -1, out, sizeof out, nullptr, nullptr);
  return out;
}

// StringFromCLSID allocates the text, so it is copied into a string before CoTaskMemFree releases
// it.
std::string clsid_text(const CLSID& id) {
  LPOLESTR text = nullptr;
  StringFromCLSID(&id, &text);
  const std::string out = narrow(text);
  CoTaskMemFree(text);
  return out;
}

// The current page of the sheet.
HWND current_page(HWND sheet) { return (HWND)SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0); }

int tab_count(HWND sheet) {
  return (int)SendMessageA((HWND)SendMessageA(sheet, PSM_GETTABCONTROL, 0, 0), TCM_GETITEMCOUNT, 0, 0);
}

void select_item(HWND list, const std::string& prefix) {
  const int n = (int)SendMessageA(list, LB_GETCOUNT, 0, 0);
  for (int i = 0; i < n; ++i) {
    char text[1200] = "";
    SendMessageA(list, LB_GETTEXT, (WPARAM)i, (LPARAM)text);
    // Matches at position 0 only. Callers end the prefix with a tab, so "KvInsert New Class\t"
    // must equal the whole first field and cannot match a longer class name.
    if (std::string(text).rfind(prefix, 0) == 0) {
      SendMessageA(list, LB_SETCURSEL, (WPARAM)i, 0);
      // LB_SETCURSEL sends no LBN_SELCHANGE, so the page would not notice the new selection
      // without this message.
      SendMessageA(GetParent(list), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), LBN_SELCHANGE), (LPARAM)list);
      return;
    }
  }
  ADD_FAILURE() << "no item " << prefix;
}

void click(HWND page, int id) {
  // BM_CLICK acts as a user's click does: the parent receives BN_CLICKED, which CheckDlgButton
  // would not cause.
  SendMessageA(GetDlgItem(page, id), BM_CLICK, 0, 0);
}

// Answers message boxes with IDOK and records their texts while it is in scope. The responder
// holds this object's address, so the object must be declared before the dialog runs and must not
// be copied or moved; the destructor removes the responder.
struct Boxes {
  std::vector<std::string> texts;
  Boxes() { kvplat_set_responder(&Boxes::answer, this); }
  ~Boxes() { kvplat_set_responder(nullptr, nullptr); }
  static int CALLBACK answer(LPCSTR, LPCSTR text, UINT, void* ctx) {
    static_cast<Boxes*>(ctx)->texts.push_back(text);
    return IDOK;
  }
};

class InsertDialog : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // mkdtemp replaces the six X characters in place, so the array must be writable and dir_ is
    // taken from it afterwards.
    char dir[] = "/tmp/kvinsertXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
    std::ofstream(dir_ + "/server.exe") << "server";
    std::ofstream(dir_ + "/present.txt") << "text";
    const std::string server = dir_ + "/server.exe";
    set_class_value(std::string("CLSID\\") + kNewClass, "KvInsert New Class");
    // The Insertable and Control subkeys are what tell the two classes apart; apart from them both
    // have a name and the same server file.
    set_class_value(std::string("CLSID\\") + kNewClass + "\\Insertable", "");
    set_class_value(std::string("CLSID\\") + kNewClass + "\\InprocServer32", server);
    set_class_value(std::string("CLSID\\") + kControlClass, "KvInsert Control");
    set_class_value(std::string("CLSID\\") + kControlClass + "\\Control", "");
    set_class_value(std::string("CLSID\\") + kControlClass + "\\InprocServer32", server);
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(dir_); }
  // Each test starts with create-new chosen and every page bit set. A test for another page has to
  // clear create_new itself as well as set its own flag.
  void SetUp() override {
    ASSERT_GE(KVROI_Init(), 0);
    ASSERT_TRUE(KvRegisterDialogClasses());
    owner_ = CreateWindowExA(0, "STATIC", "owner", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr, nullptr,
                             nullptr);
    request_ = KVROI_OLEUIINSERTOBJECT{};
    request_.size = sizeof request_;
    request_.owner = owner_;
    // The name pointer refers to the buffer inside request_ itself, so a plain copy of the
    // structure still points at this one's buffer.
    request_.file_name = request_.file_buffer;
    request_.file_capacity = KVROI_INSERT_FILE_CHARS;
    request_.create_new = 1;
    request_.pages = 0xFFFFFFFF;
  }
  void TearDown() override {
    // An accepted icon belongs to the caller, here the fixture. It is released before KVROI_Term
    // ends the library.
    KvFreeIconPicture(request_.icon_picture);
    DestroyWindow(owner_);
    KVROI_Term();
  }
  static std::string dir_;
  HWND owner_ = nullptr;
  KVROI_OLEUIINSERTOBJECT request_{};
};
std::string InsertDialog::dir_;

// Each row spoils the default request in one way or more and expects a given error code. The last
// row has a null buffer, a capacity of 0 and an unreadable list, which alone give 116, 125 and
// 124; the answer 124 shows that a later check overwrites an earlier one.
TEST_F(InsertDialog, RefusesBadArgumentsWithoutShowingAnything) {
  int shown = 0;
  kvtest::DialogDriver driver(IDOK, [&](HWND, LONG_PTR*) {
    // Counts any dialog that appears and cancels it, so that a wrongly accepted request fails the
    // test instead of waiting for input.
    ++shown;
    return KVPLAT_MODAL_CANCEL;
  });
  CLSID* unreadable = reinterpret_cast<CLSID*>(16);
  const struct {
    const char* what;
    bool null_file;
    uint32_t capacity;
    CLSID* excluded;
    uint32_t count;
    uint32_t answer;
  } cases[] = {
      {"null buffer", true, 256, nullptr, 0, 116},
      {"capacity 257", false, 257, nullptr, 0, 125},
      {"capacity 0", false, 0, nullptr, 0, 125},
      {"unreadable exclusions", false, 256, unreadable, 1, 124},
      {"the last failing check decides", true, 0, unreadable, 2, 124},
  };
  for (const auto& c : cases) {
    // A fresh copy for each row keeps one row's changes out of the next. Its file_name still
    // points into request_, which outlives it.
    KVROI_OLEUIINSERTOBJECT r = request_;
    if (c.null_file) r.file_name = nullptr;
    r.file_capacity = c.capacity;
    r.excluded = c.excluded;
    r.excluded_count = c.count;
    EXPECT_EQ(KVROI_UIInsertObject(&r), c.answer) << c.what;
  }
  EXPECT_EQ(shown, 0);
}

TEST_F(InsertDialog, PageSetOneShowsOnlyTheControlPage) {
  request_.pages = KVROI_PAGE_INSERT_CONTROL;
  // Starts at -1 so that a handler that never ran cannot pass for a sheet with one tab.
  int tabs = -1;
  bool control_page = false;
  kvtest::DialogDriver driver(IDOK, [&](HWND sheet, LONG_PTR*) {
    tabs = tab_count(sheet);
    // The control list exists on one page, so finding it identifies the current page. The request
    // still has create_new set, yet the page set decides what is shown.
    control_page = GetDlgItem(current_page(sheet), KVROI_CONTROL_LIST) != nullptr;
    return KVPLAT_MODAL_CANCEL;
  });
  EXPECT_EQ(KVROI_UIInsertObject(&request_), (uint32_t)KVROI_OLEUI_CANCEL);
  EXPECT_EQ(tabs, 1);
  EXPECT_TRUE(control_page);
}

// Follows an icon from the page's list to the request: selecting the class fetches it, the check
// box turns the icon on, and OK moves it out of the list's item data. The numbers 2104, 2120, 2123
// and 2131 repeat the page's private control ids and must change with them.
TEST_F(InsertDialog, CreateNewAsIconHandsTheIconToTheCaller) {
  std::string result_text;
  kvtest::DialogDriver driver(IDOK, [&](HWND sheet, LONG_PTR* value) {
    HWND page = current_page(sheet);
    select_item(GetDlgItem(page, KVROI_NEWCLASS_LIST), "KvInsert New Class\t");
    click(page, 2104);
    // Read while the sheet is up, because the control no longer exists once the call returns.
    char text[512] = "";
    GetDlgItemTextA(page, 2123, text, sizeof text);
    result_text = text;
    EXPECT_EQ(SendDlgItemMessageA(page, 2120, KVROI_PICTURE_GET, 0, 0), KVROI_RESULT_EMBED_ICON);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(page, 2131))) << "the change-icon button stays hidden";
    *value = IDOK;
    return KVPLAT_MODAL_CLICK;
  });
  ASSERT_EQ(KVROI_UIInsertObject(&request_), (uint32_t)KVROI_OLEUI_OK);
  EXPECT_EQ(result_text, Cp932("新しいオブジェクト KvInsert New Class をアイコンとしてドキュメントに挿入します。"));
  EXPECT_EQ(clsid_text(request_.clsid), kNewClass);
  EXPECT_EQ(request_.create_new, 1u);
  EXPECT_EQ(request_.display_as_icon, 1u);
  // The page clears the name on OK, so a caller cannot take an old file name for part of a
  // create-new answer.
  EXPECT_EQ(request_.file_name[0], 0);
  ASSERT_NE(request_.icon_picture, nullptr);
  // The handle is global memory holding a METAFILEPICT, so it has to be locked to be read.
  // TearDown frees it.
  const auto* pict = static_cast<const METAFILEPICT*>(GlobalLock(request_.icon_picture));
  ASSERT_NE(pict, nullptr);
  EXPECT_NE(pict->hMF, nullptr);
  GlobalUnlock(request_.icon_picture);
}

// The first turn enters a missing file and presses OK, which is refused; the second enters a file
// that exists. The sheet therefore comes up twice within one KVROI_UIInsertObject call.
TEST_F(InsertDialog, AMissingFileIsNamedAndTheSheetShownAgain) {
  const std::string missing = dir_ + "/missing.txt";
  const std::string present = dir_ + "/present.txt";
  request_.create_new = 0;
  request_.create_from_file = 1;
  Boxes boxes;
  int turn = 0;
  std::vector<bool> on_file_page;
  kvtest::DialogDriver driver(IDOK, [&](HWND sheet, LONG_PTR* value) {
    HWND page = current_page(sheet);
    if (page == nullptr) return KVPLAT_MODAL_PASS;  // the box goes to the responder
    on_file_page.push_back(GetDlgItem(page, 1152) != nullptr);
    // turn is 0 on the first pass and picks the missing name; the increment makes every later pass
    // use the present one. A pass for the message box returns earlier and does not count.
    SetDlgItemTextA(page, 1152, (turn++ == 0 ? missing : present).c_str());
    // Changing the text from code moves no focus, so the notification that makes the page copy and
    // check the name is sent by hand.
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(1152, EN_KILLFOCUS), (LPARAM)GetDlgItem(page, 1152));
    *value = IDOK;
    return KVPLAT_MODAL_CLICK;
  });
  ASSERT_EQ(KVROI_UIInsertObject(&request_), (uint32_t)KVROI_OLEUI_OK);
  // The second true shows that the sheet returned on the file page after the refusal, not on its
  // first tab.
  EXPECT_EQ(on_file_page, (std::vector<bool>{true, true}));
  // The missing name is checked twice, on EN_KILLFOCUS and again on OK, but one box appears
  // because the first check merely records the error.
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], Cp932("ファイル ") + missing + Cp932(" は存在しません。"));
  EXPECT_EQ(narrow(request_.file_name), present);
  EXPECT_EQ(request_.create_from_file, 1u);
  EXPECT_EQ(request_.create_new, 0u);
}

TEST_F(InsertDialog, AFileLockedByAnotherProgramIsAccepted) {
  const std::string locked = dir_ + "/locked.txt";
  std::ofstream(locked) << "locked";
  // Another program's exclusive open, as the platform's share modes see it.
  HANDLE other = CreateFileA(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  request_.create_new = 0;
  request_.create_from_file = 1;
  Boxes boxes;
  kvtest::DialogDriver driver(IDOK, [&](HWND sheet, LONG_PTR* value) {
    HWND page = current_page(sheet);
    // No EN_KILLFOCUS is sent here, so the test also depends on OK copying the visible field by
    // itself.
    SetDlgItemTextA(page, 1152, locked.c_str());
    *value = IDOK;
    return KVPLAT_MODAL_CLICK;
  });
  // EXPECT rather than ASSERT, so that a failure still reaches CloseHandle.
  EXPECT_EQ(KVROI_UIInsertObject(&request_), (uint32_t)KVROI_OLEUI_OK);
  CloseHandle(other);
  EXPECT_TRUE(boxes.texts.empty());
  EXPECT_EQ(narrow(request_.file_name), locked);
}

TEST_F(InsertDialog, TheControlPageChoosesAControl) {
  request_.create_new = 0;
  request_.insert_control = 1;
  std::string result_text;
  kvtest::DialogDriver driver(IDOK, [&](HWND sheet, LONG_PTR* value) {
    HWND page = current_page(sheet);
    // The prefix ends in a tab for the same reason as on the create-new page, and the selection
    // notice lets the page write the result text read next.
    select_item(GetDlgItem(page, KVROI_CONTROL_LIST), "KvInsert Control\t");
    char text[512] = "";
    GetDlgItemTextA(page, 2124, text, sizeof text);
    result_text = text;
    *value = IDOK;
    return KVPLAT_MODAL_CLICK;
  });
  ASSERT_EQ(KVROI_UIInsertObject(&request_), (uint32_t)KVROI_OLEUI_OK);
  EXPECT_EQ(result_text, Cp932("新しい OLE カスタム コントロール KvInsert Control をドキュメントに挿入します。"));
  EXPECT_EQ(clsid_text(request_.clsid), kControlClass);
  EXPECT_EQ(request_.insert_control, 1u);
}

// One handler serves two dialogs. It is first called for the sheet, where it selects a class and
// clicks Browse; then for the browser, where it records the tree and presses OK; then for the
// sheet again, which it cancels because browsed is now true.
TEST_F(InsertDialog, BrowseOpensTheClassBrowserOnTheSelectedClass) {
  std::vector<std::string> shown;
  bool browsed = false;
  kvtest::DialogDriver driver(IDOK, [&](HWND dialog, LONG_PTR* value) {
    // The tree control is present in the browser alone, so it tells the two dialogs apart. This
    // test comes first because the code below expects a property sheet.
    if (HWND tree = GetDlgItem(dialog, 3107)) {
      // The browser: the one class opened, with its class information.
      for (HTREEITEM item = (HTREEITEM)SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0); item != nullptr;
           item = (HTREEITEM)SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, (LPARAM)item)) {
        char text[256] = "";
        TVITEMA read{};
        read.mask = TVIF_TEXT;
        read.hItem = item;
        read.pszText = text;
        read.cchTextMax = sizeof text;
        SendMessageA(tree, TVM_GETITEMA, 0, (LPARAM)&read);
        shown.push_back(text);
      }
      *value = IDOK;
      return KVPLAT_MODAL_CLICK;
    }
    HWND page = current_page(dialog);
    if (browsed || page == nullptr) return KVPLAT_MODAL_CANCEL;
    // Set before the click, because the click can bring up the browser and call this handler again
    // before it returns.
    browsed = true;
    select_item(GetDlgItem(page, KVROI_NEWCLASS_LIST), "KvInsert New Class\t");
    // Selecting a class whose key exists has to enable the button; a click on a disabled one would
    // open nothing.
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, 2128)));
    click(page, 2128);
    return KVPLAT_MODAL_RUN;
  });
  EXPECT_EQ(KVROI_UIInsertObject(&request_), (uint32_t)KVROI_OLEUI_CANCEL);
  // The loop walks the root and its siblings, so a single name means the browser was limited to
  // the selected class.
  EXPECT_EQ(shown, std::vector<std::string>{"KvInsert New Class"});
}

// Gives the control tests an initialised library, the registered window classes and a parent
// window. Destroying the parent also destroys the controls made under it, which happens before the
// shared result images are freed and the library ends.
class Pictures : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GE(KVROI_Init(), 0);
    ASSERT_TRUE(KvRegisterDialogClasses());
    EXPECT_TRUE(KvRegisterDialogClasses()) << "a second registration is no failure";
    parent_ = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPEDWINDOW, 0, 0, 200, 200, nullptr, nullptr, nullptr, nullptr);
  }
  void TearDown() override {
    DestroyWindow(parent_);
    KvFreeResultImages();
    KVROI_Term();
  }
  HWND make(const char* cls) {
    return CreateWindowExA(0, cls, "", WS_CHILD | WS_VISIBLE, 0, 0, 80, 60, parent_, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
  }
  // Each call makes a picture of its own, which the test must free or hand to a box.
  static HGLOBAL picture() {
    CLSID id{};
    return OleGetIconOfClass(&id, nullptr, TRUE);
  }
  HWND parent_ = nullptr;
};

TEST_F(Pictures, TheResultPictureTakesSevenIndicesAndNone) {
  HWND result = make(KVROI_RESULTIMAGE_CLASS);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(SendMessageA(result, KVROI_PICTURE_GET, 0, 0), KVROI_RESULT_NONE);
  // A set answers the index that was there before, so the first one reports KVROI_RESULT_NONE and
  // not 3.
  EXPECT_EQ(SendMessageA(result, KVROI_PICTURE_SET, 3, 0), KVROI_RESULT_NONE);
  // Valid indices run from 0 to 6. For 7 the answer is the current 3, and the get that follows
  // confirms that it stayed.
  EXPECT_EQ(SendMessageA(result, KVROI_PICTURE_SET, 7, 0), 3) << "index 7 changes nothing";
  EXPECT_EQ(SendMessageA(result, KVROI_PICTURE_GET, 0, 0), 3);
  EXPECT_EQ(SendMessageA(result, KVROI_PICTURE_SET, KVROI_RESULT_NONE, 0), 3);
  EXPECT_EQ(SendMessageA(result, KVROI_PICTURE_GET, 0, 0), KVROI_RESULT_NONE);
}

TEST_F(Pictures, TheStripAtNinetySixDotsHasCellsOfSixtyByForty) {
  ASSERT_TRUE(KvLoadResultImages(parent_));
  void* block = KVROI_GetBitmapInfo(32326, nullptr);
  ASSERT_NE(block, nullptr);
  BITMAPINFOHEADER h;
  // The header starts four bytes into the block and is copied out, so the block's address is never
  // read through a header pointer.
  memcpy(&h, (char*)block + 4, sizeof h);
  EXPECT_EQ(h.biWidth, 60);
  // The strip is seven cells stacked vertically, so a height of 280 gives 40 for each.
  EXPECT_EQ(h.biHeight / 7, 40);
  KVROI_Free(&block);
}

// Traces three pictures through one box. The first is handed back and freed by the test, the
// second is freed by the box when the third replaces it, and the third is freed by
// KVROI_ICONBOX_FREE.
TEST_F(Pictures, TheIconBoxHandsBackOrFreesTheOldPicture) {
  HWND box = make(KVROI_ICONBOX_CLASS);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(SendMessageA(box, KVROI_PICTURE_GET, 0, 0), 0);
  HGLOBAL first = picture(), second = picture(), third = picture();
  EXPECT_EQ(SendMessageA(box, KVROI_PICTURE_SET, (WPARAM)first, 0), 0);
  // Without the flag the sender gets the old picture back.
  EXPECT_EQ((HGLOBAL)SendMessageA(box, KVROI_PICTURE_SET, (WPARAM)second, 0), first);
  KvFreeIconPicture(first);
  // With the flag the box frees it.
  EXPECT_EQ(SendMessageA(box, KVROI_PICTURE_SET, (WPARAM)third, 1), 0);
  // GlobalSize answers 0 for a handle that is no longer valid, which is how the release is seen
  // from outside.
  EXPECT_EQ(GlobalSize(second), 0u) << "the second picture was freed";
  EXPECT_EQ((HGLOBAL)SendMessageA(box, KVROI_PICTURE_GET, 0, 0), third);
  // The box releases the third picture itself and is then empty, so the test must not free that
  // handle again.
  EXPECT_EQ(SendMessageA(box, KVROI_ICONBOX_FREE, 0, 0), 1);
  EXPECT_EQ(SendMessageA(box, KVROI_PICTURE_GET, 0, 0), 0);
}

}  // namespace
