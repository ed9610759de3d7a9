// Test support: a control of the runtime holding an object of the test
// document server (kvtestdoc.dll, registered in the test's platform root)
// inserted by its class, made through the control entries as the engine
// and the window layer make theirs.
#pragma once
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "kvroi.h"
#include "objidl.h"
#include "ole2.h"
#include "testdoc_server.h"

// *out becomes a new control holding a new object of the class (a ProgID,
// registered); a fatal failure when either cannot be made.
inline void make_class_control(void** out, const char* progid, const KVROI_CONTROLCREATE& record) {
  *out = nullptr;
  void* control = nullptr;
  ASSERT_EQ(0, KVROI_ControlCreate(&record, &control));
  KvOleInsertClassRecord insert{};
  strcpy(insert.class_name, progid);
  const int32_t inserted = KVROI_ControlInsertClass(control, &insert);
  if (inserted != 0) KVROI_ControlDestroy(control);
  ASSERT_EQ(0, inserted) << progid;
  *out = control;
}

// The same with a document of the test document server, registered first.
inline void make_test_doc_control(void** out, const KVROI_CONTROLCREATE& record = KVROI_CONTROLCREATE{}) {
  *out = nullptr;
  ASSERT_NO_FATAL_FAILURE(register_test_doc());
  ASSERT_NO_FATAL_FAILURE(make_class_control(out, KVTESTDOC_PROGID, record));
}

// The document's text (CF_TEXT of the object the control holds); "" when
// the control holds none.
inline std::string test_doc_text(void* control) {
  IDataObject* data = nullptr;
  if (KVROI_ControlsysGetOleIDataObject(control, &data) != 0 || !data) return "";
  FORMATETC format = {CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM medium{};
  std::string text;
  if (SUCCEEDED(data->lpVtbl->GetData(data, &format, &medium))) {
    if (const char* p = static_cast<const char*>(GlobalLock(medium.hGlobal))) text = p;
    GlobalUnlock(medium.hGlobal);
    ReleaseStgMedium(&medium);
  }
  data->lpVtbl->Release(data);
  return text;
}

// The document's text replaced, as its own window's editing would.
inline void set_test_doc_text(void* control, const std::string& text) {
  IDataObject* data = nullptr;
  ASSERT_EQ(0, KVROI_ControlsysGetOleIDataObject(control, &data));
  ASSERT_NE(nullptr, data);
  FORMATETC format = {CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM medium{};
  medium.tymed = TYMED_HGLOBAL;
  medium.hGlobal = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  memcpy(GlobalLock(medium.hGlobal), text.c_str(), text.size() + 1);
  GlobalUnlock(medium.hGlobal);
  EXPECT_EQ(S_OK, data->lpVtbl->SetData(data, &format, &medium, TRUE));
  data->lpVtbl->Release(data);
}

// The control's contents as a script blob: a 32-bit length, then the bytes.
inline std::string test_doc_blob(void* control) {
  KVROI_BINARY binary{};
  if (KVROI_ControlGetBinary(control, &binary) != 0 || !binary.data) return "";
  std::string block(4 + binary.size, '\0');
  memcpy(&block[0], &binary.size, 4);
  memcpy(&block[4], binary.data, binary.size);
  KVROI_ControlFreeBinary(control, &binary);
  return block;
}

// The blob a control keeps of a new document of the test document server
// holding the text; "" when either cannot be made.
inline std::string test_doc_blob_of(const std::string& text) {
  void* made = nullptr;
  make_test_doc_control(&made);
  if (!made) return "";
  set_test_doc_text(made, text);
  const std::string block = test_doc_blob(made);
  KVROI_ControlDestroy(made);
  return block;
}

// The text of the document a blob holds, loaded into a control of its own.
inline std::string test_doc_text_of_blob(const std::string& block) {
  void* control = nullptr;
  const KVROI_CONTROLCREATE record{};
  if (KVROI_ControlCreate(&record, &control) != 0) return "?";
  const std::string text = KVROI_ControlSetBinary(control, block.data()) == 0 ? test_doc_text(control) : "?";
  KVROI_ControlDestroy(control);
  return text;
}


// The document asks its container to save it (its client site's
// SaveObject), as its server does when a person updates it in its window.
inline void test_doc_asks_save(void* control) {
  IDataObject* data = nullptr;
  ASSERT_EQ(0, KVROI_ControlsysGetOleIDataObject(control, &data));
  ASSERT_NE(nullptr, data);
  IOleObject* object = nullptr;
  data->lpVtbl->QueryInterface(data, &IID_IOleObject, reinterpret_cast<void**>(&object));
  data->lpVtbl->Release(data);
  ASSERT_NE(nullptr, object);
  IOleClientSite* site = nullptr;
  object->lpVtbl->GetClientSite(object, reinterpret_cast<void**>(&site));
  object->lpVtbl->Release(object);
  ASSERT_NE(nullptr, site);
  EXPECT_EQ(S_OK, site->lpVtbl->SaveObject(site));
  site->lpVtbl->Release(site);
}
