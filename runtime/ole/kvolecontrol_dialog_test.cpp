// An OLE control's insertion through the insert-object dialog: the test
// document class chosen on the create-new page becomes the control's
// object shown as content, or as its icon with the page's icon picture in
// the object's cache; a cancelled dialog leaves the control empty; an
// accepted structure handed in later inserts its choice.
#include "oleobject_fixture.h"

#include <commctrl.h>

#include "dialog_driver.h"
#include "ole/api/kvroicontrol.h"
#include "ole/api/kvroiinsert.h"
#include "ole/api/kvroipictures.h"
#include "ole/kvoleobject_local.h"
#include "testdoc_server.h"

namespace {

struct DialogInsertion : oletest::ControlFixture {
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(register_test_doc());
    ControlFixture::SetUp();
  }
  void TearDown() override {
    // The objects are the server's: the control releases them.
    KVROI_ControlDestroy(c);
    c = nullptr;
    ControlFixture::TearDown();
  }
};

// Chooses the item that begins with the text on the sheet's current page.
int choose(HWND sheet, const char* prefix, LONG_PTR* value) {
  HWND page = (HWND)SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0);
  HWND list = GetDlgItem(page, 2103);
  if (list == nullptr) return KVPLAT_MODAL_CANCEL;
  const LRESULT found = SendMessageA(list, LB_FINDSTRING, (WPARAM)-1, (LPARAM)prefix);
  if (found == LB_ERR) return KVPLAT_MODAL_CANCEL;
  SendMessageA(list, LB_SETCURSEL, (WPARAM)found, 0);
  *value = IDOK;
  return KVPLAT_MODAL_CLICK;
}

TEST_F(DialogInsertion, TheClassChosenInTheDialogBecomesTheObject) {
  kvtest::DialogDriver driver(IDOK, [](HWND sheet, LONG_PTR* value) {
    return choose(sheet, KVTESTDOC_USER_TYPE "\t", value);
  });
  KvOleInsertRecord record{};
  ASSERT_EQ(0, KVOLECONTROL_Insert(c, &record));
  ASSERT_NE(nullptr, c->object);
  EXPECT_EQ(static_cast<uint32_t>(KVOLECONTROL_EMBEDDED), c->kind);
  EXPECT_EQ(1u, uint32_t{record.content});
  EXPECT_EQ(static_cast<uint32_t>(KVOLECONTROL_CONTENT), c->display_type);
  char name[64] = "";
  EXPECT_EQ(0, KVOLECONTROL_UserClassName(c, name, sizeof name));
  EXPECT_STREQ(KVTESTDOC_USER_TYPE, name);
}

// The icon aspect's picture the object's cache holds, as a metafile
// picture block (the caller frees it), or null.
HGLOBAL cached_icon(KVOLECONTROL* control) {
  IDataObject* data = nullptr;
  if (FAILED(control->object->lpVtbl->QueryInterface(control->object, &IID_IDataObject,
                                                     reinterpret_cast<void**>(&data))))
    return nullptr;
  FORMATETC icon = {CF_METAFILEPICT, nullptr, DVASPECT_ICON, -1, TYMED_MFPICT};
  STGMEDIUM medium{};
  const HRESULT hr = data->lpVtbl->GetData(data, &icon, &medium);
  data->lpVtbl->Release(data);
  return SUCCEEDED(hr) ? medium.hGlobal : nullptr;
}

// Display as icon checked on the create-new page: the icon picture the
// page fetched for the class is what the object's cache shows for the
// icon aspect, which the control now draws.
TEST_F(DialogInsertion, AnIconChosenInTheDialogIsTheObjectsIconAspect) {
  kvtest::DialogDriver driver(IDOK, [](HWND sheet, LONG_PTR* value) {
    HWND page = (HWND)SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0);
    SendDlgItemMessageA(page, 2104, BM_SETCHECK, BST_CHECKED, 0);
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(2104, BN_CLICKED), (LPARAM)GetDlgItem(page, 2104));
    return choose(sheet, KVTESTDOC_USER_TYPE "\t", value);
  });
  KvOleInsertRecord record{};
  ASSERT_EQ(0, KVOLECONTROL_Insert(c, &record));
  ASSERT_NE(nullptr, c->object);
  EXPECT_EQ(0u, uint32_t{record.content});
  EXPECT_EQ(static_cast<DWORD>(DVASPECT_ICON), c->format.dwAspect);
  HGLOBAL picture = cached_icon(c);
  ASSERT_NE(nullptr, picture) << "the cache holds the dialog's picture";
  const auto* pict = static_cast<const METAFILEPICT*>(GlobalLock(picture));
  EXPECT_GT(pict->xExt, 0);
  EXPECT_GT(GetMetaFileBitsEx(pict->hMF, 0, nullptr), 0u);
  GlobalUnlock(picture);
  KvFreeIconPicture(picture);
}

TEST_F(DialogInsertion, ACancelledDialogLeavesTheControlEmpty) {
  kvtest::DialogDriver driver(IDOK, [](HWND, LONG_PTR*) { return KVPLAT_MODAL_CANCEL; });
  KvOleInsertRecord record{};
  EXPECT_EQ(1, KVOLECONTROL_Insert(c, &record));
  EXPECT_EQ(nullptr, c->object);
}

TEST_F(DialogInsertion, AnAcceptedStructureInsertsItsChoice) {
  KVROI_OLEUIINSERTOBJECT choice{};
  choice.file_name = choice.file_buffer;
  choice.file_capacity = KVROI_INSERT_FILE_CHARS;
  choice.create_new = 1;
  choice.clsid = CLSID KVTESTDOC_CLSID_INIT;
  ASSERT_EQ(0, KVOLECONTROL_InsertFromDialogResult(c, &choice, nullptr));
  ASSERT_NE(nullptr, c->object);
  // A file choice without a file name.
  choice.create_new = 0;
  choice.create_from_file = 1;
  EXPECT_EQ(-6082, KVOLECONTROL_InsertFromDialogResult(c, &choice, nullptr));
  EXPECT_EQ(nullptr, c->object);
}

TEST_F(DialogInsertion, TheDialogWithoutAControlHandsOutItsChoice) {
  KvOleDialogRequest request{};
  {
    kvtest::DialogDriver driver(IDOK, [](HWND, LONG_PTR*) { return KVPLAT_MODAL_CANCEL; });
    EXPECT_EQ(1, KVROI_ControlDialog(&request));
    EXPECT_EQ(nullptr, request.copy);
  }
  kvtest::DialogDriver driver(IDOK, [](HWND sheet, LONG_PTR* value) {
    return choose(sheet, KVTESTDOC_USER_TYPE "\t", value);
  });
  ASSERT_EQ(0, KVROI_ControlDialog(&request));
  ASSERT_NE(nullptr, request.copy);
  EXPECT_EQ(1u, request.content);
  EXPECT_EQ(0u, request.insert_control);
  EXPECT_EQ(request.copy->file_buffer, request.copy->file_name);
  const CLSID doc = KVTESTDOC_CLSID_INIT;
  EXPECT_EQ(0, memcmp(&doc, &request.copy->clsid, sizeof doc));
  ASSERT_EQ(0, KVROI_ControlInsertFromDialogResult(c, request.copy, nullptr));
  EXPECT_NE(nullptr, c->object);
  EXPECT_EQ(0, KVROI_ControlFreeDialogResult(request.copy));
  EXPECT_EQ(static_cast<int32_t>(0xF058FFF7), KVROI_ControlInsertFromDialogResult(nullptr, &request, nullptr))
      << "no control: -4008 packed";
}

}  // namespace
