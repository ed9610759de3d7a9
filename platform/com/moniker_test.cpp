// Monikers: display names parsed and shown, binding to a running object, to
// a file's object loaded through IPersistFile and to an item of it; the
// class of a file; an object made from a file.
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "com_test_registry.h"
#include "objbase.h"
#include "oleauto.h"
#include "state_dir.h"
#include "winerror.h"
#include "winreg.h"

namespace {

// Runs monikers against a hand-built COM object, so the tests know which pointer, path and item
// name to expect. A class factory registered under kDocClass hands out the one global Doc, whose
// interface tables record the path they were told to load and the item they were asked for. The
// fixture ties the .kvt extension to that class and writes a file with it, which is how a path
// leads to the Doc. The recorded strings outlive a test, so SetUp clears them. The last test uses
// the running object table alone.
const CLSID kDocClass = {0x6B7C5001, 0x4B56, 0x11D2, {0x9E, 0x31, 0x00, 0x60, 0x08, 0x4B, 0x56, 0x70}};
const IID kIUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// A document object: loads from a file, and hands out its items.
struct Doc {
  IPersistFile file;
  IOleItemContainer items;
  // Starts with the owner's own reference, and both interfaces count here. Reaching zero frees
  // nothing, since the Docs live in static or stack storage; the count is there to show whether
  // borrowed references came back.
  int refs = 1;
  std::u16string loaded;
  std::u16string last_item;
};
// file is the first member, so its address is also that of the Doc and a plain cast will do. items
// sits further in, so the overload below subtracts its offset. Putting a member before file breaks
// the calls through IPersistFile.
Doc* doc_of(IPersistFile* p) { return reinterpret_cast<Doc*>(p); }
Doc* doc_of(IOleItemContainer* c) { return reinterpret_cast<Doc*>(reinterpret_cast<BYTE*>(c) - offsetof(Doc, items)); }

// IUnknown gives the same pointer whichever interface was asked, as COM's identity rule wants. A
// refused interface nulls *out and leaves the count alone; a granted one costs the caller a
// Release.
HRESULT query(Doc* d, const IID* iid, void** out) {
  if (IsEqualGUID(iid, &kIUnknown) || IsEqualGUID(iid, &IID_IPersistFile))
    *out = &d->file;
  else if (IsEqualGUID(iid, &IID_IOleItemContainer))
    *out = &d->items;
  else
    return *out = nullptr, E_NOINTERFACE;
  ++d->refs;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE FileQuery(IPersistFile* s, const IID* iid, void** out) { return query(doc_of(s), iid, out); }
ULONG STDMETHODCALLTYPE FileAddRef(IPersistFile* s) { return ++doc_of(s)->refs; }
ULONG STDMETHODCALLTYPE FileRelease(IPersistFile* s) { return --doc_of(s)->refs; }
HRESULT STDMETHODCALLTYPE FileClass(IPersistFile*, CLSID* c) {
  *c = kDocClass;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE FileDirty(IPersistFile*) { return S_FALSE; }
HRESULT STDMETHODCALLTYPE FileLoad(IPersistFile* s, LPCOLESTR name, DWORD) {
  // Keeps a copy of the path, so a test can tell a real load from an answer that needed none.
  doc_of(s)->loaded = name;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE FileSave(IPersistFile*, LPCOLESTR, BOOL) { return S_OK; }
HRESULT STDMETHODCALLTYPE FileSaved(IPersistFile*, LPCOLESTR) { return S_OK; }
HRESULT STDMETHODCALLTYPE FileCur(IPersistFile*, LPOLESTR* f) {
  *f = nullptr;
  return S_FALSE;
}
const IPersistFileVtbl kFileVtbl = {FileQuery, FileAddRef, FileRelease, FileClass, FileDirty,
                                    FileLoad,  FileSave,   FileSaved,   FileCur};
HRESULT STDMETHODCALLTYPE ItemsQuery(IOleItemContainer* s, const IID* iid, void** out) {
  return query(doc_of(s), iid, out);
}
ULONG STDMETHODCALLTYPE ItemsAddRef(IOleItemContainer* s) { return ++doc_of(s)->refs; }
ULONG STDMETHODCALLTYPE ItemsRelease(IOleItemContainer* s) { return --doc_of(s)->refs; }
HRESULT STDMETHODCALLTYPE ItemsParse(IOleItemContainer*, IBindCtx*, LPOLESTR, ULONG*, IMoniker**) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE ItemsEnum(IOleItemContainer*, DWORD, void**) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE ItemsLock(IOleItemContainer*, BOOL) { return S_OK; }
// An item is the document itself, remembered by name.
HRESULT STDMETHODCALLTYPE ItemsGet(IOleItemContainer* s, LPOLESTR item, DWORD, IBindCtx*, const IID* iid, void** out) {
  doc_of(s)->last_item = item;
  return query(doc_of(s), iid, out);
}
HRESULT STDMETHODCALLTYPE ItemsStorage(IOleItemContainer*, LPOLESTR, IBindCtx*, const IID*, void**) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE ItemsRunning(IOleItemContainer*, LPOLESTR) { return S_OK; }
const IOleItemContainerVtbl kItemsVtbl = {ItemsQuery, ItemsAddRef, ItemsRelease, ItemsParse, ItemsEnum,
                                          ItemsLock,  ItemsGet,    ItemsStorage, ItemsRunning};

// The class object: every activation answers the one document.
Doc g_doc{{&kFileVtbl}, {&kItemsVtbl}, 1, {}, {}};
// Grants whatever interface is asked and counts nothing, since the factory is static. FactoryRef
// likewise fills both the AddRef and the Release slot with a constant 1.
HRESULT STDMETHODCALLTYPE FactoryQuery(IClassFactory* s, const IID*, void** out) {
  *out = s;
  return S_OK;
}
ULONG STDMETHODCALLTYPE FactoryRef(IClassFactory*) { return 1; }
HRESULT STDMETHODCALLTYPE FactoryCreate(IClassFactory*, IUnknown*, const IID* iid, void** out) {
  return query(&g_doc, iid, out);
}
HRESULT STDMETHODCALLTYPE FactoryLock(IClassFactory*, BOOL) { return S_OK; }
const IClassFactoryVtbl kFactoryVtbl = {FactoryQuery, FactoryRef, FactoryRef, FactoryCreate, FactoryLock};
IClassFactory g_factory = {&kFactoryVtbl};

class Monikers : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(test_state_dir(&dir_));
    ASSERT_EQ(S_OK, CoInitialize(nullptr));
    // Activation of kDocClass finds g_factory through this registration, so it has to precede any
    // bind that loads.
    ASSERT_EQ(S_OK, CoRegisterClassObject(&kDocClass, (IUnknown*)&g_factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                                          &cookie_));
    // A path reaches its class in two steps: .kvt names the ProgID, and the ProgID's CLSID key
    // holds the text form of kDocClass. That text and the constant have to change together.
    ASSERT_NO_FATAL_FAILURE(set_class_value(".kvt", "KvTest.Doc"));
    ASSERT_NO_FATAL_FAILURE(set_class_value("KvTest.Doc\\CLSID", "{6B7C5001-4B56-11D2-9E31-0060084B5670}"));
    doc_ = dir_ + "/orders.kvt";
    // The file has to exist, since parsing and class lookup both fail for a path with nothing
    // behind it. Its content does not matter to the Doc, which only notes the name.
    FILE* f = fopen(doc_.c_str(), "w");
    fputs("orders", f);
    fclose(f);
    g_doc.loaded.clear();
    g_doc.last_item.clear();
  }
  void TearDown() override {
    CoRevokeClassObject(cookie_);
    CoUninitialize();
  }
  std::string dir_, doc_;
  DWORD cookie_ = 0;
};

TEST_F(Monikers, DisplayNamesParseIntoFileAndItemParts) {
  IBindCtx* bc = nullptr;
  ASSERT_EQ(S_OK, CreateBindCtx(0, &bc));
  // eaten counts the characters understood. "!sheet!A1" adds 1 + 5 + 1 + 2 = 9 to the path's
  // length, while "!!A1" stops at the end of the path because the item name between the marks is
  // empty. A path that names no file eats nothing.
  struct Case {
    std::string name;
    HRESULT hr;
    ULONG eaten;
    DWORD kind;
  } cases[] = {
      {doc_, S_OK, (ULONG)doc_.size(), MKSYS_FILEMONIKER},
      {doc_ + "!sheet!A1", S_OK, (ULONG)doc_.size() + 9, MKSYS_GENERICCOMPOSITE},
      {doc_ + "!!A1", MK_E_SYNTAX, (ULONG)doc_.size(), 0},
      {dir_ + "/missing.kvt", MK_E_SYNTAX, 0, 0},
      {"", MK_E_SYNTAX, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IMoniker* m = nullptr;
    // Starts nonzero so that the cases expecting 0 catch a parse that fails without writing the
    // count.
    ULONG eaten = 77;
    EXPECT_EQ(c.hr, MkParseDisplayName(bc, wide(c.name).c_str(), &eaten, &m));
    EXPECT_EQ(c.eaten, eaten);
    if (c.hr != S_OK) {
      EXPECT_EQ(nullptr, m);
      continue;
    }
    EXPECT_EQ(wide(c.name), shown(m));
    DWORD kind = 99;
    m->lpVtbl->IsSystemMoniker(m, &kind);
    EXPECT_EQ(c.kind, kind);
    m->lpVtbl->Release(m);
  }
  // Composed by hand, the same name.
  IMoniker *file = nullptr, *item = nullptr, *both = nullptr;
  ASSERT_EQ(S_OK, CreateFileMoniker(wide(doc_).c_str(), &file));
  ASSERT_EQ(S_OK, CreateItemMoniker(u"!", u"sheet", &item));
  ASSERT_EQ(S_OK, file->lpVtbl->ComposeWith(file, item, FALSE, &both));
  EXPECT_EQ(wide(doc_ + "!sheet"), shown(both));
  IMoniker* parsed = nullptr;
  ULONG eaten = 0;
  ASSERT_EQ(S_OK, MkParseDisplayName(bc, wide(doc_ + "!sheet").c_str(), &eaten, &parsed));
  EXPECT_EQ(S_OK, both->lpVtbl->IsEqual(both, parsed));
  EXPECT_EQ(S_FALSE, both->lpVtbl->IsEqual(both, file));
  // A composite lists its parts, either way; a simple moniker has none.
  for (BOOL forward : {TRUE, FALSE}) {
    IEnumMoniker* parts = nullptr;
    ASSERT_EQ(S_OK, both->lpVtbl->Enum(both, forward, reinterpret_cast<void**>(&parts)));
    ASSERT_NE(nullptr, parts);
    IMoniker* got[3] = {};
    ULONG fetched = 0;
    // Asking for three from a list of two gives S_FALSE with two fetched, and those two are still
    // the caller's to release.
    EXPECT_EQ(S_FALSE, parts->lpVtbl->Next(parts, 3, got, &fetched));
    ASSERT_EQ(2u, fetched);
    const std::u16string first = wide(doc_), second = u"!sheet";
    EXPECT_EQ(forward ? first : second, shown(got[0]));
    EXPECT_EQ(forward ? second : first, shown(got[1]));
    for (ULONG i = 0; i < fetched; ++i) got[i]->lpVtbl->Release(got[i]);
    parts->lpVtbl->Release(parts);
  }
  // Starts as a non-null dummy, so the check proves that Enum itself wrote null while returning
  // S_OK.
  IEnumMoniker* none = reinterpret_cast<IEnumMoniker*>(1);
  EXPECT_EQ(S_OK, file->lpVtbl->Enum(file, TRUE, reinterpret_cast<void**>(&none)));
  EXPECT_EQ(nullptr, none);
  for (IMoniker* m : {file, item, both, parsed}) m->lpVtbl->Release(m);
  bc->lpVtbl->Release(bc);
}

TEST_F(Monikers, BindingLoadsTheFilesObjectOrFindsItRunning) {
  IMoniker* file = nullptr;
  ASSERT_EQ(S_OK, CreateFileMoniker(wide(doc_).c_str(), &file));
  IPersistFile* got = nullptr;
  // The bind goes from the extension to kDocClass, to g_factory, to g_doc and then to its Load, so
  // both the pointer and the recorded path are checked.
  ASSERT_EQ(S_OK, BindMoniker(file, 0, &IID_IPersistFile, (void**)&got));
  EXPECT_EQ(&g_doc.file, got);
  EXPECT_EQ(wide(doc_), g_doc.loaded);  // loaded through IPersistFile
  got->lpVtbl->Release(got);

  // An item of the file binds through the document's item container.
  IMoniker *item = nullptr, *both = nullptr;
  ASSERT_EQ(S_OK, CreateItemMoniker(u"!", u"sheet", &item));
  ASSERT_EQ(S_OK, CreateGenericComposite(file, item, &both));
  IUnknown* sheet = nullptr;
  ASSERT_EQ(S_OK, BindMoniker(both, 0, &kIUnknown, (void**)&sheet));
  EXPECT_EQ(u"sheet", g_doc.last_item);
  sheet->lpVtbl->Release(sheet);

  // A running object under the name is answered without loading.
  IRunningObjectTable* rot = nullptr;
  ASSERT_EQ(S_OK, GetRunningObjectTable(0, &rot));
  // Shares the tables but has its own address, which tells a table hit from a fresh activation. It
  // lives on the stack, so its registrations must be revoked before the test returns.
  Doc running{{&kFileVtbl}, {&kItemsVtbl}, 1, {}, {}};
  DWORD c1 = 0, c2 = 0;
  ASSERT_EQ(S_OK, rot->lpVtbl->Register(rot, 0, (IUnknown*)&running.file, file, &c1));
  // A second registration under an equal name still succeeds, with a different success code and a
  // cookie of its own. Each cookie needs its own Revoke and works once, which is why the repeated
  // Revoke of c2 fails.
  EXPECT_EQ(MK_S_MONIKERALREADYREGISTERED, rot->lpVtbl->Register(rot, 0, (IUnknown*)&running.file, file, &c2));
  EXPECT_EQ(S_OK, file->lpVtbl->IsRunning(file, nullptr, nullptr, nullptr));
  // The first bind left a path here, which would make the emptiness check below fail.
  g_doc.loaded.clear();
  ASSERT_EQ(S_OK, BindMoniker(file, 0, &IID_IPersistFile, (void**)&got));
  EXPECT_EQ(&running.file, got);
  EXPECT_TRUE(g_doc.loaded.empty());
  got->lpVtbl->Release(got);
  EXPECT_EQ(S_OK, rot->lpVtbl->Revoke(rot, c1));
  EXPECT_EQ(S_OK, rot->lpVtbl->Revoke(rot, c2));
  EXPECT_EQ(E_INVALIDARG, rot->lpVtbl->Revoke(rot, c2));
  EXPECT_EQ(1, running.refs);  // the table let its references go
  EXPECT_EQ(S_FALSE, file->lpVtbl->IsRunning(file, nullptr, nullptr, nullptr));
  for (IMoniker* m : {file, item, both}) m->lpVtbl->Release(m);
}

TEST_F(Monikers, TheClassOfAFileAndAnObjectMadeFromIt) {
  CLSID clsid{};
  EXPECT_EQ(S_OK, GetClassFile(wide(doc_).c_str(), &clsid));
  EXPECT_TRUE(IsEqualGUID(&clsid, &kDocClass));
  // A compound file names its class in its root.
  const std::string stg_path = dir_ + "/classed.bin";
  IStorage* stg = nullptr;
  ASSERT_EQ(S_OK, StgCreateDocfile(wide(stg_path).c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &stg));
  // Differs from kDocClass in its first field, 5002 against 5001, so the value the previous lookup
  // left in clsid cannot pass for this one.
  const CLSID kStgClass = {0x6B7C5002, 0x4B56, 0x11D2, {0x9E, 0x31, 0x00, 0x60, 0x08, 0x4B, 0x56, 0x70}};
  stg->lpVtbl->SetClass(stg, &kStgClass);
  // The class has to be in the file, and the exclusive opening given up, before GetClassFile
  // looks.
  stg->lpVtbl->Commit(stg, 0);
  stg->lpVtbl->Release(stg);
  EXPECT_EQ(S_OK, GetClassFile(wide(stg_path).c_str(), &clsid));
  EXPECT_TRUE(IsEqualGUID(&clsid, &kStgClass));
  const std::string plain = dir_ + "/plain.zzz";
  fclose(fopen(plain.c_str(), "w"));
  // Two different failures: plain.zzz exists but the test registers no class for its extension,
  // while absent.kvt has a known extension and no file.
  EXPECT_EQ(MK_E_INVALIDEXTENSION, GetClassFile(wide(plain).c_str(), &clsid));
  EXPECT_EQ(MK_E_CANTOPENFILE, GetClassFile(wide(dir_ + "/absent.kvt").c_str(), &clsid));

  MULTI_QI qi = {&IID_IPersistFile, nullptr, E_FAIL};
  g_doc.loaded.clear();
  std::u16string name = wide(doc_);
  ASSERT_EQ(S_OK, CoGetInstanceFromFile(nullptr, nullptr, nullptr, CLSCTX_SERVER, 0, name.data(), 1, &qi));
  EXPECT_EQ(&g_doc.file, (void*)qi.pItf);
  EXPECT_EQ(name, g_doc.loaded);
  qi.pItf->lpVtbl->Release(qi.pItf);
  // Naming another machine fails both as the result of the call and in the hr of the request
  // itself, which the earlier successful call had already used.
  COSERVERINFO far = {0, (LPWSTR)u"faraway.example", nullptr, 0};
  EXPECT_EQ(HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE),
            CoGetInstanceFromFile(&far, nullptr, nullptr, CLSCTX_SERVER, 0, name.data(), 1, &qi));
  EXPECT_EQ(HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE), qi.hr);
}

}  // namespace

namespace {

// Follows one snapshot of the table through Next, Clone, Skip and Reset, then uses reference
// counts to check that the table and the lists have let go. The lists are compared whole, so a
// registration left behind by an earlier test would break this one.
TEST(RunningObjects, AreListedByTheirMonikersAsTheyWereWhenAsked) {
  IRunningObjectTable* rot = nullptr;
  ASSERT_EQ(S_OK, GetRunningObjectTable(0, &rot));
  IMoniker* names[3] = {};
  DWORD cookies[3] = {};
  Doc objects[3];
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(S_OK, CreateItemMoniker(u"!", (i == 0 ? u"one" : i == 1 ? u"two" : u"three"), &names[i]));
    // A default Doc has no tables, so both are set before the running object table sees it.
    objects[i].file.lpVtbl = &kFileVtbl;
    objects[i].items.lpVtbl = &kItemsVtbl;
    objects[i].refs = 1;
    ASSERT_EQ(S_OK, rot->lpVtbl->Register(rot, 0, (IUnknown*)&objects[i].file, names[i], &cookies[i]));
  }
  IEnumMoniker* list = nullptr;
  ASSERT_EQ(S_OK, rot->lpVtbl->EnumRunning(rot, &list));
  // Revoked afterwards: the list still holds what it was given.
  ASSERT_EQ(S_OK, rot->lpVtbl->Revoke(rot, cookies[1]));
  IMoniker* got[4] = {};
  ULONG fetched = 0;
  ASSERT_EQ(S_OK, list->lpVtbl->Next(list, 2, got, &fetched));
  ASSERT_EQ(2u, fetched);
  EXPECT_EQ(u"!one", shown(got[0]));
  EXPECT_EQ(u"!two", shown(got[1]));
  IEnumMoniker* copy = nullptr;
  ASSERT_EQ(S_OK, list->lpVtbl->Clone(list, &copy));
  EXPECT_EQ(S_FALSE, list->lpVtbl->Next(list, 4, got + 2, &fetched));
  ASSERT_EQ(1u, fetched);
  EXPECT_EQ(u"!three", shown(got[2]));
  // At the end there is nothing to skip, hence S_FALSE; from the start, skipping exactly three
  // lands on the end and is still a full success.
  EXPECT_EQ(S_FALSE, list->lpVtbl->Skip(list, 1));
  EXPECT_EQ(S_OK, list->lpVtbl->Reset(list));
  EXPECT_EQ(S_OK, list->lpVtbl->Skip(list, 3));
  // The copy goes on from where the list was.
  ASSERT_EQ(S_OK, copy->lpVtbl->Next(copy, 1, got + 3, nullptr));
  EXPECT_EQ(u"!three", shown(got[3]));
  // The count pointer may be null only when one element is asked for; with two, the caller could
  // not learn how many came.
  EXPECT_EQ(E_INVALIDARG, copy->lpVtbl->Next(copy, 2, got, nullptr));
  for (IMoniker* m : got) m->lpVtbl->Release(m);
  EXPECT_EQ(0u, copy->lpVtbl->Release(copy));
  EXPECT_EQ(0u, list->lpVtbl->Release(list));
  // A list made now leaves the revoked one out.
  ASSERT_EQ(S_OK, rot->lpVtbl->EnumRunning(rot, &list));
  std::vector<std::u16string> now;
  IMoniker* one = nullptr;
  while (list->lpVtbl->Next(list, 1, &one, nullptr) == S_OK) {
    now.push_back(shown(one));
    one->lpVtbl->Release(one);
  }
  list->lpVtbl->Release(list);
  EXPECT_EQ((std::vector<std::u16string>{u"!one", u"!three"}), now);
  for (int i : {0, 2}) ASSERT_EQ(S_OK, rot->lpVtbl->Revoke(rot, cookies[i]));
  // Zero means the reference from CreateItemMoniker was the last one, so both lists, the fetched
  // pointers and the table entries must be gone by now. The middle entry was revoked earlier, the
  // other two just above.
  for (IMoniker* m : names) EXPECT_EQ(0u, m->lpVtbl->Release(m)) << "every reference is given back";
  EXPECT_EQ(E_INVALIDARG, rot->lpVtbl->EnumRunning(rot, nullptr));
}

}  // namespace
