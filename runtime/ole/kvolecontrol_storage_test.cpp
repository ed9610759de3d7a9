// Objects of the test document server kept in script storage objects: a
// control inserted into a storage object lives in a sub-storage of it, is
// saved with it and opened from it again; saving a control into another
// storage object moves it there, and a storage object saved under a new
// name takes its controls along. The files are read by olefile.
#include "kvolecontrol_docfixture.h"

#include <fstream>

#include "command_output.h"
#include "ole/api/kvolestorage.h"
#include "testctl_server.h"

namespace {

int16_t script(int32_t packed) { return static_cast<int16_t>(packed & 0xFFFF); }
int16_t internal(int32_t packed) { return static_cast<int16_t>(static_cast<uint32_t>(packed) >> 16); }
uint32_t handle(KVOLESTORAGE* s) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(s)); }

struct StoredControls : oletest::DocumentControls {
  std::vector<KVOLESTORAGE*> storages;
  std::string letter;
  void SetUp() override {
    DocumentControls::SetUp();
    letter = dir + "/letter.kvd";
    std::ofstream(letter) << KVTESTDOC_FILE_HEADER "\nfirst=Hello\nsecond=World\n";
  }
  void TearDown() override {
    // The controls go first: each holds its storage object.
    if (other != nullptr) KVROI_ControlDestroy(other);
    other = nullptr;
    if (c != nullptr) KVROI_ControlDestroy(c);
    c = nullptr;
    for (KVOLESTORAGE* s : storages)
      if (s != nullptr) KVROI_StorageDestroy(s);
    DocumentControls::TearDown();
  }
  // A storage object open read-write on the file (made when missing).
  KVOLESTORAGE* open_storage(const std::string& path) {
    KVOLESTORAGE* s = nullptr;
    EXPECT_EQ(0, KVROI_StorageCreate(nullptr, &s));
    storages.push_back(s);
    KVOLESTORAGEOPENINFO info{};
    strcpy(info.name, path.c_str());
    EXPECT_EQ(0, KVROI_StorageOpen(s, &info));
    return s;
  }
  static uint32_t changed(KVOLESTORAGE* s) {
    uint32_t flag = 99;
    EXPECT_EQ(0, KVROI_StorageHasChanged(s, &flag));
    return flag;
  }
  int32_t insert_letter(KVOLECONTROL* into, KVOLESTORAGE* s, const char* sub) {
    KvOleInsertRecord record{};
    strcpy(record.file_name, letter.c_str());
    record.storage = handle(s);
    strcpy(record.storage_name, sub);
    return KVROI_ControlInsert(into, &record);
  }
  int32_t open_from(KVOLECONTROL* into, KVOLESTORAGE* s, const char* sub) {
    KvOleOpenRecord record{};
    strcpy(record.name, sub);
    record.storage = handle(s);
    return KVROI_ControlOpen(into, &record);
  }
  // The storages of the file with their class ids and the streams, as
  // olefile reads them ("" without olefile).
  static std::string listing(const std::string& path) {
    if (!kvtest::CommandOutput("/usr/bin/python3 -c 'import olefile' 2>&1").empty()) return "";
    return kvtest::CommandOutput(
        "/usr/bin/python3 -c \"import olefile,sys\no=olefile.OleFileIO(sys.argv[1])\n"
        "for e in sorted(o.listdir(streams=True, storages=True)):\n"
        "  p='/'.join(e)\n"
        "  print(p, o.getclsid(p) if o.get_type(p)==olefile.STGTY_STORAGE else 'stream')\" '" +
        path + "' 2>&1");
  }
};

constexpr const char* kDocClass = "6B7C0110-4B56-11D2-9E31-0060084B5670";

TEST_F(StoredControls, AControlInsertedIntoAStorageObjectIsSavedAndReopenedWithIt) {
  const std::string path = dir + "/document.stg";
  KVOLESTORAGE* s = open_storage(path);
  ASSERT_EQ(0, KVROI_StorageSave(s));
  ASSERT_EQ(0u, changed(s));
  ASSERT_EQ(0, insert_letter(c, s, "letter"));
  ASSERT_NE(nullptr, c->object);
  EXPECT_EQ(s, c->attached_storage);
  EXPECT_EQ(2, s->refs) << "the control holds the storage object";
  EXPECT_EQ(1u, changed(s));
  const std::string text = text_of(c);
  EXPECT_NE(std::string::npos, text.find("Hello"));
  char* document = nullptr;
  ASSERT_EQ(0, KVOLECONTROL_GetDocFileName(c, session.ctx(), &document));
  EXPECT_EQ(path, std::string(document != nullptr ? document : "")) << "the storage object's file is the document";
  // The control saved into its sub-storage changes the storage object; the
  // storage object's save saves the control and clears the flag.
  ASSERT_EQ(0, KVROI_StorageSave(s));
  EXPECT_EQ(0u, changed(s));
  EXPECT_EQ(0, script(KVROI_ControlSave(c)));
  EXPECT_EQ(1u, changed(s));
  // Closing the storage object saves and lets the control go.
  ASSERT_EQ(0, KVROI_StorageClose(s));
  EXPECT_EQ(nullptr, c->attached_storage);
  EXPECT_EQ(nullptr, c->object);
  const std::string files = listing(path);
  if (!files.empty()) {
    EXPECT_NE(std::string::npos, files.find(std::string("letter ") + kDocClass + "\n")) << files;
    EXPECT_NE(std::string::npos, files.find("letter/" KVTESTDOC_STREAM " stream\n")) << files;
  }
  // Opened again from the reopened file, in another control.
  KVOLESTORAGE* again = open_storage(path);
  ASSERT_EQ(0, open_from(other, again, "letter"));
  ASSERT_NE(nullptr, other->object);
  EXPECT_EQ(again, other->attached_storage);
  EXPECT_EQ(text, text_of(other));
}

TEST_F(StoredControls, SavingIntoAnotherStorageObjectMovesTheControlAndSaveAsTakesItAlong) {
  KVOLESTORAGE* first = open_storage(dir + "/first.stg");
  KVOLESTORAGE* second = open_storage(dir + "/second.stg");
  ASSERT_EQ(0, insert_letter(c, first, "letter"));
  const std::string text = text_of(c);
  ASSERT_EQ(0, KVROI_StorageSave(second));
  KVROI_SAVEASINFO request{};
  request.storage = handle(second);
  strcpy(request.name, "moved");
  ASSERT_EQ(0, KVROI_ControlSaveAs(c, &request));
  EXPECT_EQ(second, c->attached_storage);
  EXPECT_EQ(nullptr, first->controls) << "out of the first storage object's list";
  EXPECT_EQ(1, first->refs);
  EXPECT_EQ(2, second->refs);
  EXPECT_EQ(1u, changed(second));
  // The second storage object under a new name: the control moves to its
  // sub-storage in the copy and is saved there.
  KVOLESAVEASINFO info{};
  const std::string path = dir + "/third.stg";
  strcpy(info.name, path.c_str());
  ASSERT_EQ(0, KVROI_StorageSaveAs(second, &info));
  EXPECT_EQ(second, c->attached_storage);
  ASSERT_EQ(0, KVROI_StorageClose(second));
  const std::string files = listing(path);
  if (!files.empty()) {
    EXPECT_NE(std::string::npos, files.find(std::string("moved ") + kDocClass + "\n")) << files;
  }
  KVOLESTORAGE* third = open_storage(path);
  ASSERT_EQ(0, open_from(other, third, "moved"));
  EXPECT_EQ(text, text_of(other));
}

TEST_F(StoredControls, StorageObjectRequestsThatCannotBeMetAnswerTheirCodes) {
  KVOLESTORAGE* s = open_storage(dir + "/codes.stg");
  // Not a storage object, or one that is not open: -6054, nothing attached.
  KVOLESTORAGE* closed = nullptr;
  ASSERT_EQ(0, KVROI_StorageCreate(nullptr, &closed));
  storages.push_back(closed);
  const struct {
    uint32_t storage;
    int16_t code;
  } refused[] = {{77u, -6054}, {handle(closed), -6054}};
  for (const auto& r : refused) {
    KvOleInsertClassRecord record{};
    strcpy(record.class_name, KVTESTDOC_PROGID);
    record.storage = r.storage;
    strcpy(record.storage_name, "x");
    EXPECT_EQ(r.code, internal(KVROI_ControlInsertClass(c, &record))) << r.storage;
    EXPECT_EQ(nullptr, c->object);
    EXPECT_EQ(nullptr, c->attached_storage);
  }
  // Opening a sub-storage that is not there: -6031, the control empty and
  // detached again.
  EXPECT_EQ(-6031, internal(open_from(c, s, "missing")));
  EXPECT_EQ(nullptr, c->object);
  EXPECT_EQ(nullptr, c->attached_storage);
  EXPECT_EQ(1, s->refs);
  // Save-as into something that is no storage object, or without a name.
  ASSERT_EQ(0, insert_letter(c, s, "letter"));
  KVROI_SAVEASINFO request{};
  request.storage = 77;
  strcpy(request.name, "copy");
  EXPECT_EQ(-6063, internal(KVROI_ControlSaveAs(c, &request)));
  request.storage = handle(s);
  request.name[0] = 0;
  EXPECT_EQ(-6064, internal(KVROI_ControlSaveAs(c, &request)));
  EXPECT_EQ(s, c->attached_storage) << "a refused save-as keeps the control where it was";
  // Loading from a given storage: a null one only closes the object; the
  // sub-storage of the saved file gives the object back.
  const std::string text = text_of(c);
  ASSERT_EQ(0, KVROI_StorageClose(s));
  EXPECT_EQ(0, other->ops->LoadFromStorage(other, nullptr));
  EXPECT_EQ(nullptr, other->object);
  const std::u16string path = u"" + std::u16string(dir.begin(), dir.end()) + u"/codes.stg";
  IStorage* root = nullptr;
  ASSERT_EQ(S_OK, StgOpenStorage(reinterpret_cast<LPCOLESTR>(path.c_str()), nullptr,
                                 STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &root));
  IStorage* sub = nullptr;
  ASSERT_EQ(S_OK, root->lpVtbl->OpenStorage(root, reinterpret_cast<LPCOLESTR>(u"letter"), nullptr,
                                            STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &sub));
  EXPECT_EQ(0, other->ops->LoadFromStorage(other, sub));
  sub->lpVtbl->Release(sub);
  ASSERT_NE(nullptr, other->object);
  EXPECT_EQ(text, text_of(other));
  KVROI_ControlDestroy(other);
  other = nullptr;
  root->lpVtbl->Release(root);
}

// The test control's caption, read or written through its dispatch
// interface.
std::string caption(KVOLECONTROL* control, const char* put = nullptr) {
  IDispatch* d = nullptr;
  if (control->object == nullptr ||
      FAILED(control->object->lpVtbl->QueryInterface(control->object, &IID_IDispatch, reinterpret_cast<void**>(&d))))
    return "(no dispatch)";
  VARIANT value;
  VariantInit(&value);
  DISPID named = DISPID_PROPERTYPUT;
  std::string text;
  if (put != nullptr) {
    const std::u16string wide(put, put + strlen(put));
    value.vt = VT_BSTR;
    value.bstrVal = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    DISPPARAMS params{&value, &named, 1, 1};
    if (FAILED(d->lpVtbl->Invoke(d, KVTESTCTL_CAPTION, &IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr,
                                 nullptr)))
      text = "(refused)";
  } else {
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    if (SUCCEEDED(d->lpVtbl->Invoke(d, KVTESTCTL_CAPTION, &IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &value, nullptr,
                                    nullptr)) &&
        value.vt == VT_BSTR)
      for (UINT k = 0; k < SysStringLen(value.bstrVal); ++k) text += static_cast<char>(value.bstrVal[k]);
  }
  VariantClear(&value);
  d->lpVtbl->Release(d);
  return text;
}

TEST_F(StoredControls, AnActiveXControlInAStorageObjectKeepsItsPropertiesThroughSaveAs) {
  ASSERT_NO_FATAL_FAILURE(register_test_ctl());
  host.design = 1;  // nothing activates the control
  KVOLESTORAGE* s = open_storage(dir + "/controls.stg");
  // The control as an insertion places one: in a sub-storage of the
  // storage object.
  ASSERT_EQ(0, QMCPPSTRING_Set(c, &c->storage_element_name, "ocx"));
  KVOLESTORAGE_AttachControl(s, c);
  ASSERT_EQ(0, KVOLECONTROL_CreateObjectStorage(c, s->storage));
  c->ocx = 1;
  const CLSID control = KVTESTCTL_CLSID_INIT;
  ASSERT_EQ(0, KVOLECONTROL_InsertOleControl(c, &control));
  ASSERT_EQ("", caption(c, "kept"));
  // Saved under a new name, the storage object takes the control along:
  // its data in the copy's sub-storage, not in the old file's.
  KVOLESAVEASINFO info{};
  const std::string path = dir + "/moved.stg";
  strcpy(info.name, path.c_str());
  ASSERT_EQ(0, KVROI_StorageSaveAs(s, &info));
  ASSERT_EQ(0, KVROI_StorageClose(s));
  const std::string files = listing(path);
  if (!files.empty()) {
    EXPECT_NE(std::string::npos, files.find("ocx/\x03KVOCXSTREAM stream\n")) << files;
    EXPECT_NE(std::string::npos, files.find("ocx/KVOCXSTORAGE " + std::string(KVTESTCTL_CLSID_TEXT).substr(1, 36) + "\n"))
        << files;
  }
  KVOLESTORAGE* again = open_storage(path);
  ASSERT_EQ(0, open_from(other, again, "ocx"));
  EXPECT_EQ(1u, other->ocx);
  EXPECT_EQ("kept", caption(other));
}

}  // namespace
