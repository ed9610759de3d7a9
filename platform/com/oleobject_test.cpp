// Embedded objects: creation by class, saving and loading through their
// storage, the default handler drawing a stored presentation, the
// "\1CompObj" stream, advise holders and the registry's class entries.
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "com_test_registry.h"
#include "filled_metafile.h"
#include "globalmem.h"
#include "ole2.h"
#include "olepres_local.h"
#include "state_dir.h"
#include "wingdi.h"
#include "winmuldiv.h"

namespace {

// The fixture registers a class object for kSketch alone. kAbsent differs from it in one byte and
// has no class object, so creating it fails and loading it falls back to the default handler.
const CLSID kSketch = {0x6B7C0101, 0x4B56, 0x11D2, {0x9E, 0x31, 0x00, 0x60, 0x08, 0x4B, 0x56, 0x70}};
const CLSID kAbsent = {0x6B7C01FF, 0x4B56, 0x11D2, {0x9E, 0x31, 0x00, 0x60, 0x08, 0x4B, 0x56, 0x70}};
// The registry spells a class id as text. These strings must match the two structs above, as must
// the AutoConvertTo value written out in the registry test.
const char kSketchKey[] = "CLSID\\{6B7C0101-4B56-11D2-9E31-0060084B5670}";
const char kAbsentKey[] = "CLSID\\{6B7C01FF-4B56-11D2-9E31-0060084B5670}";

// A null id compares as different instead of being read. Because b is a reference, sizeof b is the
// size of the whole id, not of a pointer.
bool same(const IID* a, const IID& b) { return a && memcmp(a, &b, sizeof b) == 0; }

// An object of the test's own class: it records the calls the platform
// makes, in order, and keeps one stream of data in its storage.
struct Sketch {
  // The three faces lie at different offsets in one object, and the address of a member is the
  // interface pointer callers get. The way back to the Sketch therefore has to know which face it
  // starts from.
  IOleObject ole;
  IPersistStorage persist;
  IOleCache cache;
  // The first reference belongs to f_create, which drops it once the caller holds its own. All
  // three faces share this one count.
  int refs = 1;
  DWORD misc = 0;
  std::string data = "sketch";
  // Points at the log of the factory that made the object and isn't owned. The factory must
  // outlive its objects, and objects made by the same factory write into one log.
  std::string* log;
};
// Steps back from a face to the Sketch that holds it, counting in bytes through char*. Nothing
// checks that off belongs to the face passed in; a wrong offset gives a pointer into the wrong
// place.
template <typename T>
Sketch* of(T* f, size_t off) {
  return reinterpret_cast<Sketch*>(reinterpret_cast<char*>(f) - off);
}
// Works only where the interface parameter is named f, and takes the offset from the member's
// name. The o_ functions must pass ole, the p_ functions persist and the c_ functions cache.
#define SK(face) of(f, offsetof(Sketch, face))

// QueryInterface for all three faces. The out pointer is cleared first, so an unknown id leaves
// null and the count untouched.
HRESULT query(Sketch* s, const IID* iid, void** out) {
  *out = nullptr;
  // IUnknown is answered with the ole face whichever face was asked, so that comparing IUnknown
  // pointers identifies the object, as COM requires.
  if (same(iid, IID_IUnknown) || same(iid, IID_IOleObject))
    *out = &s->ole;
  else if (same(iid, IID_IPersistStorage))
    *out = &s->persist;
  else if (same(iid, IID_IOleCache))
    *out = &s->cache;
  else
    return E_NOINTERFACE;
  // Each pointer handed out carries one reference, which the receiver gives back through any
  // face's Release.
  ++s->refs;
  return S_OK;
}
ULONG release(Sketch* s) {
  // The new count is kept in a local because the object may be gone by the time it is returned.
  int left = --s->refs;
  if (left == 0) delete s;
  return left;
}

HRESULT STDMETHODCALLTYPE o_qi(IOleObject* f, const IID* iid, void** out) { return query(SK(ole), iid, out); }
ULONG STDMETHODCALLTYPE o_add(IOleObject* f) { return ++SK(ole)->refs; }
ULONG STDMETHODCALLTYPE o_rel(IOleObject* f) { return release(SK(ole)); }
// Only notes whether a site was given or taken away. The pointer isn't kept and no reference is
// added, so the object itself has no hold on the site to give back.
HRESULT STDMETHODCALLTYPE o_site(IOleObject* f, void* site) {
  *SK(ole)->log += site ? "site " : "nosite ";
  return S_OK;
}
HRESULT STDMETHODCALLTYPE o_pp(IOleObject*, void**) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE o_names(IOleObject*, LPCOLESTR, LPCOLESTR) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE o_close(IOleObject* f, DWORD) {
  *SK(ole)->log += "close ";
  return S_OK;
}
HRESULT STDMETHODCALLTYPE o_setmk(IOleObject*, DWORD, void*) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE o_getmk(IOleObject*, DWORD, DWORD, void**) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE o_init(IOleObject*, IDataObject*, BOOL, DWORD) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE o_clip(IOleObject*, DWORD, IDataObject**) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE o_verb(IOleObject*, LONG, void*, void*, LONG, HWND, const RECT*) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE o_none(IOleObject*) { return E_NOTIMPL; }
// A fixed answer, the same id the factory is registered under.
HRESULT STDMETHODCALLTYPE o_class(IOleObject*, CLSID* c) {
  *c = kSketch;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE o_type(IOleObject*, DWORD, LPOLESTR*) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE o_extent(IOleObject*, DWORD, SIZE*) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE o_advise(IOleObject*, void*, DWORD*) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE o_unadvise(IOleObject*, DWORD) { return E_NOTIMPL; }
// Gives the same bits for every aspect. OLEMISC_SETCLIENTSITEFIRST here is what makes OleCreate
// hand over the site before the storage.
HRESULT STDMETHODCALLTYPE o_misc(IOleObject* f, DWORD, DWORD* status) {
  *status = SK(ole)->misc;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE o_colors(IOleObject*, void*) { return E_NOTIMPL; }
// The slots must follow the interface's declared order. Functions with the same signature serve
// several slots: o_pp stands for GetClientSite, EnumVerbs and EnumAdvise, o_none for Update and
// IsUpToDate, o_extent for SetExtent and GetExtent.
const IOleObjectVtbl kOle = {o_qi,   o_add,    o_rel,    o_site,   o_pp,     o_names,    o_close, o_setmk,
                             o_getmk, o_init,  o_clip,   o_verb,   o_pp,     o_none,     o_none,  o_class,
                             o_type,  o_extent, o_extent, o_advise, o_unadvise, o_pp,    o_misc,  o_colors};

HRESULT STDMETHODCALLTYPE p_qi(IPersistStorage* f, const IID* iid, void** out) {
  return query(SK(persist), iid, out);
}
ULONG STDMETHODCALLTYPE p_add(IPersistStorage* f) { return ++SK(persist)->refs; }
ULONG STDMETHODCALLTYPE p_rel(IPersistStorage* f) { return release(SK(persist)); }
HRESULT STDMETHODCALLTYPE p_class(IPersistStorage*, CLSID* c) {
  *c = kSketch;
  return S_OK;
}
// For IsDirty, S_OK means there are changes to save, so the object reports itself as changed at
// any time.
HRESULT STDMETHODCALLTYPE p_dirty(IPersistStorage*) { return S_OK; }
// Neither writes to the storage nor keeps it. The "data" stream first appears with p_save, and a
// class id found after creation was written by the platform.
HRESULT STDMETHODCALLTYPE p_init(IPersistStorage* f, IStorage*) {
  *SK(persist)->log += "initnew ";
  return S_OK;
}
// Replaces the data with the contents of the "data" stream. The call is logged before the stream
// is opened, so a failed load still shows in the log, and the old data then stays.
HRESULT STDMETHODCALLTYPE p_load(IPersistStorage* f, IStorage* stg) {
  Sketch* s = SK(persist);
  *s->log += "load ";
  IStream* st = nullptr;
  HRESULT hr = stg->lpVtbl->OpenStream(stg, u"data", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &st);
  if (FAILED(hr)) return hr;
  // One read of at most 64 bytes, so texts used in these tests have to fit; "drawn twice" takes
  // 11.
  char buf[64];
  ULONG n = 0;
  st->lpVtbl->Read(st, buf, sizeof buf, &n);
  st->lpVtbl->Release(st);
  // The length comes from the count read, because p_save stores no terminating zero.
  s->data.assign(buf, n);
  return S_OK;
}
// Stores the data under the name p_load opens. The flag telling whether this is the storage the
// object was loaded from is ignored, since the object keeps no storage of its own.
HRESULT STDMETHODCALLTYPE p_save(IPersistStorage* f, IStorage* stg, BOOL) {
  Sketch* s = SK(persist);
  *s->log += "save ";
  IStream* st = nullptr;
  // STGM_CREATE replaces an earlier stream, so a shorter text leaves no tail of a longer one
  // behind.
  HRESULT hr = stg->lpVtbl->CreateStream(stg, u"data", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &st);
  if (FAILED(hr)) return hr;
  st->lpVtbl->Write(st, s->data.data(), static_cast<ULONG>(s->data.size()), nullptr);
  st->lpVtbl->Release(st);
  return S_OK;
}
// No storage or stream is held between calls, so there is nothing to take up again here or to let
// go in p_handsoff.
HRESULT STDMETHODCALLTYPE p_completed(IPersistStorage*, IStorage*) { return S_OK; }
HRESULT STDMETHODCALLTYPE p_handsoff(IPersistStorage*) { return S_OK; }
const IPersistStorageVtbl kPersist = {p_qi,   p_add,  p_rel,  p_class,     p_dirty,
                                      p_init, p_load, p_save, p_completed, p_handsoff};

HRESULT STDMETHODCALLTYPE c_qi(IOleCache* f, const IID* iid, void** out) { return query(SK(cache), iid, out); }
ULONG STDMETHODCALLTYPE c_add(IOleCache* f) { return ++SK(cache)->refs; }
ULONG STDMETHODCALLTYPE c_rel(IOleCache* f) { return release(SK(cache)); }
// Logs the format number and the advise flags: CF_TEXT is 1 and ADVF_PRIMEFIRST is 2, so a primed
// text cache reads "cache1:2 ". The connection number is a constant, as c_uncache doesn't use it.
HRESULT STDMETHODCALLTYPE c_cache(IOleCache* f, FORMATETC* format, DWORD advf, DWORD* id) {
  *SK(cache)->log += "cache" + std::to_string(format->cfFormat) + ":" + std::to_string(advf) + " ";
  *id = 1;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE c_uncache(IOleCache*, DWORD) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE c_enum(IOleCache*, IEnumSTATDATA**) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE c_initcache(IOleCache*, IDataObject*) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE c_setdata(IOleCache*, FORMATETC*, STGMEDIUM*, BOOL) { return E_NOTIMPL; }
const IOleCacheVtbl kCache = {c_qi, c_add, c_rel, c_cache, c_uncache, c_enum, c_initcache, c_setdata};

// The class object: makes Sketch objects that log into `log`.
struct Factory {
  // Must stay the first member: f_create casts the interface pointer straight to Factory.
  IClassFactory iface;
  std::string log;
  // Copied into an object when it is made. A change affects later objects, not those already
  // there.
  DWORD misc = 0;
};
// Every id is answered with the factory itself and without counting, as it implements one
// interface and lives inside the fixture.
HRESULT STDMETHODCALLTYPE f_qi(IClassFactory* self, const IID*, void** out) {
  *out = self;
  return S_OK;
}
// Constant counts: no Release can destroy the factory, whose lifetime is the fixture's.
ULONG STDMETHODCALLTYPE f_add(IClassFactory*) { return 2; }
ULONG STDMETHODCALLTYPE f_rel(IClassFactory*) { return 1; }
// The new object starts with one reference, query adds the caller's, and release drops the first,
// leaving one. If query refuses the id, the same release brings the count to zero and deletes the
// object, so a failure leaks nothing.
HRESULT STDMETHODCALLTYPE f_create(IClassFactory* self, IUnknown*, const IID* iid, void** out) {
  auto* factory = reinterpret_cast<Factory*>(self);
  auto* s = new Sketch;
  s->ole.lpVtbl = &kOle;
  s->persist.lpVtbl = &kPersist;
  s->cache.lpVtbl = &kCache;
  s->log = &factory->log;
  s->misc = factory->misc;
  HRESULT hr = query(s, iid, out);
  release(s);
  return hr;
}
HRESULT STDMETHODCALLTYPE f_lock(IClassFactory*, BOOL) { return S_OK; }
const IClassFactoryVtbl kFactory = {f_qi, f_add, f_rel, f_create, f_lock};

// A client site that is only ever compared and counted.
struct Site {
  // First member, because s_add and s_rel cast the interface pointer back to Site.
  IOleClientSite iface;
  // Starts at one for the test's own hold. Reaching zero frees nothing; a test expects one again
  // after the objects are gone to show that no reference was kept.
  int refs = 1;
};
// Refuses every interface, so the platform has to manage with the bare site.
HRESULT STDMETHODCALLTYPE s_qi(IOleClientSite*, const IID*, void** out) {
  *out = nullptr;
  return E_NOINTERFACE;
}
ULONG STDMETHODCALLTYPE s_add(IOleClientSite* f) { return ++reinterpret_cast<Site*>(f)->refs; }
ULONG STDMETHODCALLTYPE s_rel(IOleClientSite* f) { return --reinterpret_cast<Site*>(f)->refs; }
HRESULT STDMETHODCALLTYPE s_none(IOleClientSite*) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE s_mk(IOleClientSite*, DWORD, DWORD, IMoniker**) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE s_cont(IOleClientSite*, IOleContainer**) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE s_show(IOleClientSite*, BOOL) { return E_NOTIMPL; }
// s_none fills SaveObject, ShowObject and RequestNewObjectLayout, which share one signature.
const IOleClientSiteVtbl kSite = {s_qi, s_add, s_rel, s_none, s_mk, s_cont, s_none, s_show, s_none};

class OleObjects : public ::testing::Test {
 protected:
  // Prepares what the tests need in order: the state directory, then OLE, then the class object,
  // then an empty storage in memory. Registering the factory in the process is what lets OleCreate
  // and OleLoad find kSketch.
  void SetUp() override {
    std::string dir;
    ASSERT_NO_FATAL_FAILURE(test_state_dir(&dir));
    ASSERT_EQ(S_OK, OleInitialize(nullptr));
    factory_.iface.lpVtbl = &kFactory;
    ASSERT_EQ(S_OK, CoRegisterClassObject(&kSketch, reinterpret_cast<IUnknown*>(&factory_.iface),
                                          CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie_));
    // TRUE ties the memory block to the byte array, so releasing the array frees it and no handle
    // has to be kept.
    ASSERT_EQ(S_OK, CreateILockBytesOnHGlobal(nullptr, TRUE, &bytes_));
    ASSERT_EQ(S_OK, StgCreateDocfileOnILockBytes(bytes_, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                                 &storage_));
  }
  // Undoes SetUp backwards: the storage goes before the bytes it lies on, and the class is revoked
  // while OLE is still initialized.
  void TearDown() override {
    storage_->lpVtbl->Release(storage_);
    bytes_->lpVtbl->Release(bytes_);
    CoRevokeClassObject(cookie_);
    OleUninitialize();
  }
  Factory factory_;
  DWORD cookie_ = 0;
  ILockBytes* bytes_ = nullptr;
  IStorage* storage_ = nullptr;
  // The inner braces set the function table of iface; refs keeps its default of one.
  Site site_{{&kSite}};
};

// The log shows the order of the platform's calls. Drawing asks for a cache of format 0 with flags
// 2, rendering nothing asks for none, and the status bit moves "site" ahead of "initnew".
TEST_F(OleObjects, CreationStampsTheClassAndGivesSiteStorageAndCacheInTheObjectsOrder) {
  const struct {
    DWORD misc;
    DWORD render;
    const char* calls;
  } cases[] = {
      {0, OLERENDER_NONE, "initnew site "},
      {0, OLERENDER_DRAW, "initnew site cache0:2 "},
      {OLEMISC_SETCLIENTSITEFIRST, OLERENDER_DRAW, "site initnew cache0:2 "},
  };
  for (const auto& c : cases) {
    // Both the log and the status have to be set before OleCreate, since f_create copies the
    // status into the object.
    factory_.log.clear();
    factory_.misc = c.misc;
    IOleObject* object = nullptr;
    ASSERT_EQ(S_OK, OleCreate(&kSketch, &IID_IOleObject, c.render, nullptr, &site_.iface, storage_,
                              reinterpret_cast<void**>(&object)));
    EXPECT_EQ(c.calls, factory_.log) << c.misc;
    object->lpVtbl->Release(object);
    // p_init writes nothing, so a matching id here must come from OleCreate. It is read after the
    // object's release to show that it stays in the storage.
    CLSID stamped;
    ASSERT_EQ(S_OK, ReadClassStg(storage_, &stamped));
    EXPECT_TRUE(same(&stamped, kSketch));
  }
  // With OLERENDER_FORMAT the caller's format reaches the cache, here as 1. The null site leaves
  // no "site " entry in the log.
  FORMATETC text = {CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  IOleObject* object = nullptr;
  factory_.log.clear();
  factory_.misc = 0;
  ASSERT_EQ(S_OK, OleCreate(&kSketch, &IID_IOleObject, OLERENDER_FORMAT, &text, nullptr, storage_,
                            reinterpret_cast<void**>(&object)));
  EXPECT_EQ("initnew cache1:2 ", factory_.log);
  object->lpVtbl->Release(object);
  // Failures leave the out pointer null.
  void* out = &out;
  // out starts as its own address, not null, so the null found afterwards shows that the failing
  // call cleared it.
  EXPECT_EQ(REGDB_E_CLASSNOTREG, OleCreate(&kAbsent, &IID_IOleObject, OLERENDER_NONE, nullptr, nullptr, storage_, &out));
  EXPECT_EQ(nullptr, out);
  // A missing storage is an invalid argument, and so is OLERENDER_FORMAT without a format to
  // render.
  EXPECT_EQ(E_INVALIDARG, OleCreate(&kSketch, &IID_IOleObject, OLERENDER_NONE, nullptr, nullptr, nullptr, &out));
  EXPECT_EQ(E_INVALIDARG, OleCreate(&kSketch, &IID_IOleObject, OLERENDER_FORMAT, nullptr, nullptr, storage_, &out));
  EXPECT_EQ(nullptr, out);
}

TEST_F(OleObjects, ASavedObjectLoadsBackByItsStoragesClass) {
  IOleObject* object = nullptr;
  ASSERT_EQ(S_OK, OleCreate(&kSketch, &IID_IOleObject, OLERENDER_NONE, nullptr, nullptr, storage_,
                            reinterpret_cast<void**>(&object)));
  IPersistStorage* persist = nullptr;
  ASSERT_EQ(S_OK, object->lpVtbl->QueryInterface(object, &IID_IPersistStorage, reinterpret_cast<void**>(&persist)));
  // Changes the object behind its interface, so that the text loaded later can't be mistaken for
  // the default "sketch".
  of(persist, offsetof(Sketch, persist))->data = "drawn twice";
  ASSERT_EQ(S_OK, OleSave(persist, storage_, TRUE));
  // Both references go, which deletes the object. What OleLoad returns next can then only have
  // come from the storage.
  persist->lpVtbl->Release(persist);
  object->lpVtbl->Release(object);

  factory_.log.clear();
  ASSERT_EQ(S_OK, OleLoad(storage_, &IID_IPersistStorage, &site_.iface, reinterpret_cast<void**>(&persist)));
  // A loaded object gets its storage first and then the site, and "initnew" must not appear.
  EXPECT_EQ("load site ", factory_.log);
  EXPECT_EQ("drawn twice", of(persist, offsetof(Sketch, persist))->data);
  persist->lpVtbl->Release(persist);
  // Back to the test's own reference: whatever the platform took on the site during loading has
  // been returned.
  EXPECT_EQ(1, site_.refs);
}

// The filled metafile's bits.
std::vector<BYTE> filled_metafile(COLORREF colour) {
  // The first GetMetaFileBitsEx call, with a null buffer, gives the size and the second fills the
  // vector. The bits are a copy, so the metafile can be deleted before they are returned.
  HMETAFILE mf = filled_metafile_handle(colour);
  std::vector<BYTE> bits(GetMetaFileBitsEx(mf, 0, nullptr));
  GetMetaFileBitsEx(mf, static_cast<UINT>(bits.size()), bits.data());
  DeleteMetaFile(mf);
  return bits;
}

// Nothing is registered for kAbsent, so OleLoad falls back to the default handler. That handler
// answers from the stored presentation but refuses whatever needs a running server.
TEST_F(OleObjects, AnUnregisteredClassLoadsAsTheDefaultHandlerThatDrawsButCannotRun) {
  ASSERT_EQ(S_OK, WriteClassStg(storage_, &kAbsent));
  olepres::Presentation p;
  p.format = CF_METAFILEPICT;
  // In HIMETRIC, where 2540 units are an inch: one inch by half an inch. GetExtent must return the
  // same pair without a server.
  p.extent = {2540, 1270};
  p.data = filled_metafile(RGB(0, 0, 255));
  ASSERT_EQ(S_OK, olepres::write(storage_, olepres::kFirstStream, p));

  IOleObject* object = nullptr;
  ASSERT_EQ(S_OK, OleLoad(storage_, &IID_IOleObject, nullptr, reinterpret_cast<void**>(&object)));
  CLSID clsid;
  // The handler reports the class stamped on the storage, even though no such class can be
  // created.
  ASSERT_EQ(S_OK, object->lpVtbl->GetUserClassID(object, &clsid));
  EXPECT_TRUE(same(&clsid, kAbsent));
  SIZE extent{};
  ASSERT_EQ(S_OK, object->lpVtbl->GetExtent(object, DVASPECT_CONTENT, &extent));
  EXPECT_EQ(2540, extent.cx);
  EXPECT_EQ(1270, extent.cy);
  // The stored picture serves the content aspect. With none for the icon, both GetExtent and
  // OleDraw answer that the object is blank.
  EXPECT_EQ(OLE_E_BLANK, object->lpVtbl->GetExtent(object, DVASPECT_ICON, &extent));
  RECT r = {0, 0, 10, 10};
  // Running a verb, updating and resizing all need the server, unlike the questions above.
  EXPECT_EQ(OLE_E_NOTRUNNING, object->lpVtbl->DoVerb(object, OLEIVERB_PRIMARY, nullptr, nullptr, 0, nullptr, &r));
  EXPECT_EQ(OLE_E_NOTRUNNING, object->lpVtbl->Update(object));
  EXPECT_EQ(OLE_E_NOTRUNNING, object->lpVtbl->SetExtent(object, DVASPECT_CONTENT, &extent));

  // The presentation fills the rectangle it is drawn into, and only that.
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // A new memory DC holds a one-pixel monochrome bitmap, so a colour bitmap compatible with the
  // screen has to be selected before drawing.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 40, 40);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all = {0, 0, 40, 40};
  // A white ground makes pixels the picture didn't touch recognizable.
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  RECT bounds = {10, 10, 30, 20};
  ASSERT_EQ(S_OK, OleDraw(reinterpret_cast<IUnknown*>(object), DVASPECT_CONTENT, dc, &bounds));
  // Right and bottom edges are exclusive. With bounds of 10,10 to 30,20, pixel 29,19 is the last
  // one filled, while x = 30 and y = 20 lie just outside.
  EXPECT_EQ(RGB(0, 0, 255), GetPixel(dc, 15, 15));
  EXPECT_EQ(RGB(0, 0, 255), GetPixel(dc, 29, 19));
  EXPECT_EQ(RGB(255, 255, 255), GetPixel(dc, 5, 5));
  EXPECT_EQ(RGB(255, 255, 255), GetPixel(dc, 30, 15));
  EXPECT_EQ(RGB(255, 255, 255), GetPixel(dc, 15, 20));
  EXPECT_EQ(OLE_E_BLANK, OleDraw(reinterpret_cast<IUnknown*>(object), DVASPECT_ICON, dc, &bounds));
  // The bitmap has to leave the DC before it is deleted, as GDI doesn't delete a selected bitmap.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  object->lpVtbl->Release(object);

  // A damaged presentation is refused when loading.
  IStream* s = nullptr;
  // The same stream name with STGM_CREATE, so the damaged data takes the place of the good
  // presentation and the class stamp stays.
  ASSERT_EQ(S_OK, storage_->lpVtbl->CreateStream(storage_, olepres::kFirstStream,
                                                 STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &s));
  // The stream ends right behind 0x7FFFFFF0. A reader taking that value for a length would find no
  // bytes to go with it.
  const DWORD damaged[] = {0xFFFFFFFF, CF_METAFILEPICT, 4, 1, 0xFFFFFFFF, 0, 0, 10, 10, 0x7FFFFFF0};
  s->lpVtbl->Write(s, damaged, sizeof damaged, nullptr);
  s->lpVtbl->Release(s);
  // The pointer still held the released object. Starting from null, the last check shows that the
  // refused load handed nothing out.
  object = nullptr;
  EXPECT_EQ(STG_E_DOCFILECORRUPT, OleLoad(storage_, &IID_IOleObject, nullptr, reinterpret_cast<void**>(&object)));
  EXPECT_EQ(nullptr, object);
}

TEST_F(OleObjects, TheFormatAndUserTypeOfAStorageReadBackAndDamageIsRefused) {
  // Registering a name twice gives the same number, and registered formats lie between 0xC000 and
  // 0xFFFF, so the cast to the 16-bit CLIPFORMAT loses nothing.
  const UINT embed = RegisterClipboardFormatA("Embed Source");
  const struct {
    CLIPFORMAT format;
    const char16_t* type;
  } cases[] = {{CF_TEXT, u"Sketch"}, {static_cast<CLIPFORMAT>(embed), u"\u56f3\u5f62 Sketch"}, {0, nullptr}};
  // Covers a predefined format, a registered one with a type name outside ASCII, and no format
  // with no name at all.
  for (const auto& c : cases) {
    ASSERT_EQ(S_OK, WriteFmtUserTypeStg(storage_, c.format, const_cast<LPOLESTR>(c.type)));
    // 99 matches none of the cases, so even the result 0 has to have been written by the call.
    CLIPFORMAT format = 99;
    LPOLESTR type = nullptr;
    ASSERT_EQ(S_OK, ReadFmtUserTypeStg(storage_, &format, &type));
    EXPECT_EQ(c.format, format);
    // A string can't be built from null, so null counts as empty here; the next check then tells
    // null from an empty name.
    EXPECT_EQ(std::u16string(c.type ? c.type : u""), std::u16string(type ? type : u""));
    EXPECT_EQ(c.type == nullptr, type == nullptr);
    // The name is the caller's to free. In the last case it is null, which CoTaskMemFree accepts.
    CoTaskMemFree(type);
  }
  // A length beyond the stream, and a stream cut short, are damage.
  const std::vector<std::vector<BYTE>> damaged = {
      {0x01, 0x00, 0xFE, 0xFF, 0x03, 0x0A, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
       0, 0, 0xFF, 0xFF, 0xFF, 0x7F},
      {0x01, 0x00, 0xFE, 0xFF, 0x03},
  };
  for (const auto& d : damaged) {
    IStream* s = nullptr;
    ASSERT_EQ(S_OK, storage_->lpVtbl->CreateStream(storage_, u"\1CompObj",
                                                   STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &s));
    s->lpVtbl->Write(s, d.data(), static_cast<ULONG>(d.size()), nullptr);
    s->lpVtbl->Release(s);
    // Set to 99 again so that the 0 expected below proves a refused read resets the format instead
    // of leaving it alone.
    CLIPFORMAT format = 99;
    LPOLESTR type = nullptr;
    EXPECT_EQ(STG_E_DOCFILECORRUPT, ReadFmtUserTypeStg(storage_, &format, &type));
    EXPECT_EQ(0, format);
    EXPECT_EQ(nullptr, type);
  }
}

// A sink that counts what it is told and can unadvise itself when closed.
extern const IAdviseSinkVtbl kSinkVtbl;
// The function table is declared ahead because the constructor needs its address, while the
// functions in it need the complete Sink.
struct Sink {
  Sink() { iface.lpVtbl = &kSinkVtbl; }
  // First data member, as sink_of relies on a plain cast.
  IAdviseSink iface;
  // Sinks live on the test's stack and don't free themselves. The count tells whether a holder has
  // returned its references.
  int refs = 1;
  int saves = 0, closes = 0, data = 0;
  std::string last_text;
  // Set only on a sink that should leave when closed. It is a plain pointer without a reference,
  // so the holder must still exist when k_close uses it.
  IOleAdviseHolder* holder = nullptr;
  DWORD id = 0;
};
Sink* sink_of(IAdviseSink* f) { return reinterpret_cast<Sink*>(f); }
HRESULT STDMETHODCALLTYPE k_qi(IAdviseSink*, const IID*, void** out) {
  *out = nullptr;
  return E_NOINTERFACE;
}
ULONG STDMETHODCALLTYPE k_add(IAdviseSink* f) { return ++sink_of(f)->refs; }
ULONG STDMETHODCALLTYPE k_rel(IAdviseSink* f) { return --sink_of(f)->refs; }
// Counts every notice, with or without data. The text is copied out since the medium belongs to
// the sender, and reading it as a C string relies on the zero that t_get stores with it.
void STDMETHODCALLTYPE k_data(IAdviseSink* f, FORMATETC*, STGMEDIUM* medium) {
  ++sink_of(f)->data;
  if (medium->tymed == TYMED_HGLOBAL) {
    sink_of(f)->last_text = static_cast<const char*>(GlobalLock(medium->hGlobal));
    GlobalUnlock(medium->hGlobal);
  }
}
void STDMETHODCALLTYPE k_view(IAdviseSink*, DWORD, LONG) {}
void STDMETHODCALLTYPE k_rename(IAdviseSink*, IMoniker*) {}
void STDMETHODCALLTYPE k_save(IAdviseSink* f) { ++sink_of(f)->saves; }
// Unadvises from inside the holder's SendOnClose, so the holder's list changes while it is being
// walked.
void STDMETHODCALLTYPE k_close(IAdviseSink* f) {
  Sink* s = sink_of(f);
  ++s->closes;
  if (s->holder) s->holder->lpVtbl->Unadvise(s->holder, s->id);
}
const IAdviseSinkVtbl kSinkVtbl = {k_qi, k_add, k_rel, k_data, k_view, k_rename, k_save, k_close};

// In the first SendOnClose both sinks are told and b leaves; the second reaches a alone. That
// gives a two closes and b one, and a must not be skipped because of b's departure.
TEST(AdviseHolders, SinksAreToldUntilTheyUnadviseEvenFromTheirOwnNotification) {
  IOleAdviseHolder* holder = nullptr;
  ASSERT_EQ(S_OK, CreateOleAdviseHolder(&holder));
  Sink a, b;
  DWORD ida = 0, idb = 0;
  ASSERT_EQ(S_OK, holder->lpVtbl->Advise(holder, &a.iface, &ida));
  ASSERT_EQ(S_OK, holder->lpVtbl->Advise(holder, &b.iface, &idb));
  EXPECT_NE(ida, idb);
  EXPECT_NE(0u, ida);
  // Filled in after Advise, since the connection number isn't known before.
  b.holder = holder;
  b.id = idb;
  EXPECT_EQ(S_OK, holder->lpVtbl->SendOnSave(holder));
  EXPECT_EQ(S_OK, holder->lpVtbl->SendOnClose(holder));  // b leaves here
  EXPECT_EQ(S_OK, holder->lpVtbl->SendOnClose(holder));
  EXPECT_EQ(1, a.saves);
  EXPECT_EQ(2, a.closes);
  EXPECT_EQ(1, b.closes);
  // The reference taken by Advise was returned when b left, before the holder itself goes away.
  EXPECT_EQ(1, b.refs);
  EXPECT_EQ(OLE_E_NOCONNECTION, holder->lpVtbl->Unadvise(holder, idb));
  IEnumSTATDATA* en = nullptr;
  ASSERT_EQ(S_OK, holder->lpVtbl->EnumAdvise(holder, &en));
  STATDATA items[3];
  ULONG got = 0;
  // Three are asked for and one is left, so Next returns S_FALSE and reports one.
  EXPECT_EQ(S_FALSE, en->lpVtbl->Next(en, 3, items, &got));
  ASSERT_EQ(1u, got);
  EXPECT_EQ(ida, items[0].dwConnection);
  EXPECT_EQ(&a.iface, items[0].pAdvSink);
  // The enumerator hands out each sink with a reference of its own; without this release the final
  // count of a would be two.
  items[0].pAdvSink->lpVtbl->Release(items[0].pAdvSink);
  en->lpVtbl->Release(en);
  holder->lpVtbl->Release(holder);
  EXPECT_EQ(1, a.refs);  // the holder let its sink go
}

// A data object that gives one text.
struct Text {
  // First member, because t_get casts the interface pointer back to Text.
  IDataObject iface;
  // Counts every request, refused ones too, which shows how often a holder really fetched data.
  int gets = 0;
};
HRESULT STDMETHODCALLTYPE t_qi(IDataObject*, const IID*, void** out) {
  *out = nullptr;
  return E_NOINTERFACE;
}
// Serves as both AddRef and Release with a constant count, since the object lives on the stack.
ULONG STDMETHODCALLTYPE t_ref(IDataObject*) { return 1; }
// Gives a fresh block per call. The 6 bytes are "hello" and its terminating zero, and the null
// pUnkForRelease leaves freeing the block to the receiver.
HRESULT STDMETHODCALLTYPE t_get(IDataObject* f, FORMATETC* format, STGMEDIUM* medium) {
  ++reinterpret_cast<Text*>(f)->gets;
  if (format->cfFormat != CF_TEXT) return DV_E_FORMATETC;
  medium->tymed = TYMED_HGLOBAL;
  medium->hGlobal = GlobalAlloc(GMEM_MOVEABLE, 6);
  memcpy(GlobalLock(medium->hGlobal), "hello", 6);
  GlobalUnlock(medium->hGlobal);
  medium->pUnkForRelease = nullptr;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE t_here(IDataObject*, FORMATETC*, STGMEDIUM*) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE t_query(IDataObject*, FORMATETC*) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE t_canon(IDataObject*, FORMATETC*, FORMATETC*) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE t_set(IDataObject*, FORMATETC*, STGMEDIUM*, BOOL) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE t_enum(IDataObject*, DWORD, void**) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE t_adv(IDataObject*, FORMATETC*, DWORD, void*, DWORD*) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE t_unadv(IDataObject*, DWORD) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE t_enumadv(IDataObject*, void**) { return E_NOTIMPL; }
const IDataObjectVtbl kText = {t_qi, t_ref, t_ref, t_get, t_here, t_query, t_canon, t_set, t_enum, t_adv, t_unadv,
                               t_enumadv};

// Three connections to one source: full gets the data, bare gets a notice alone, and once is
// served during Advise and then dropped. The connection numbers overwrite each other because no
// test step needs them.
TEST(AdviseHolders, DataSinksGetTheDataOrOnlyTheNoticeAndOnceMeansOnce) {
  IDataAdviseHolder* holder = nullptr;
  ASSERT_EQ(S_OK, CreateDataAdviseHolder(&holder));
  Text text{{&kText}};
  FORMATETC format = {CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  Sink full, bare, once;
  DWORD id = 0;
  ASSERT_EQ(S_OK, holder->lpVtbl->Advise(holder, &text.iface, &format, 0, &full.iface, &id));
  ASSERT_EQ(S_OK, holder->lpVtbl->Advise(holder, &text.iface, &format, ADVF_NODATA, &bare.iface, &id));
  ASSERT_EQ(S_OK, holder->lpVtbl->Advise(holder, &text.iface, &format, ADVF_PRIMEFIRST | ADVF_ONLYONCE, &once.iface, &id));
  EXPECT_EQ(1, once.data);  // primed at once, then gone
  EXPECT_EQ("hello", once.last_text);
  // Reaches full and bare. Only full needs the text, so this adds one fetch to the one made when
  // once was primed, two in all.
  EXPECT_EQ(S_OK, holder->lpVtbl->SendOnDataChange(holder, &text.iface, 0, 0));
  EXPECT_EQ(1, full.data);
  EXPECT_EQ("hello", full.last_text);
  EXPECT_EQ(1, bare.data);
  // The notice arrived without a global block, so k_data left the text empty.
  EXPECT_EQ("", bare.last_text);
  EXPECT_EQ(1, once.data);
  EXPECT_EQ(2, text.gets);  // the primed sink and the full one, not the bare one
  holder->lpVtbl->Release(holder);
  EXPECT_EQ(1, full.refs);
  // once was dropped after its single notice, and its reference went with it.
  EXPECT_EQ(1, once.refs);
}

TEST_F(OleObjects, TheRegistryNamesAClassesTypesStatusVerbsFormatsAndConversion) {
  const std::string key = kSketchKey;
  ASSERT_NO_FATAL_FAILURE(set_class_value(key, "Sketch Drawing"));
  ASSERT_NO_FATAL_FAILURE(set_class_value(key + "\\AuxUserType\\2", "Sketch"));
  ASSERT_NO_FATAL_FAILURE(set_class_value(key + "\\MiscStatus", "1"));
  // The subkey is the aspect's number, and DVASPECT_ICON is 4. The content aspect has no subkey
  // and falls back to the value 1 above.
  ASSERT_NO_FATAL_FAILURE(set_class_value(key + "\\MiscStatus\\4", "131072"));
  // The verbs are written out of order on purpose; the enumeration must sort them by number,
  // giving -3, 0, 1.
  ASSERT_NO_FATAL_FAILURE(set_class_value(key + "\\Verb\\1", "&Open,0,2"));
  ASSERT_NO_FATAL_FAILURE(set_class_value(key + "\\Verb\\0", "&Edit,0,2"));
  ASSERT_NO_FATAL_FAILURE(set_class_value(key + "\\Verb\\-3", "Hide,0,1"));
  // The last field is the direction: 1 means get, 3 means get and set. So format 3,
  // CF_METAFILEPICT, is listed for getting alone and "Embed Source" for both.
  ASSERT_NO_FATAL_FAILURE(set_class_value(key + "\\DataFormats\\GetSet\\0", "3,1,32,1"));
  ASSERT_NO_FATAL_FAILURE(set_class_value(key + "\\DataFormats\\GetSet\\1", "Embed Source,1,8,3"));
  ASSERT_NO_FATAL_FAILURE(set_class_value(key + "\\AutoConvertTo", "{6B7C01FF-4B56-11D2-9E31-0060084B5670}"));
  ASSERT_NO_FATAL_FAILURE(set_class_value(kAbsentKey, "Sketch Drawing 2"));

  const struct {
    DWORD form;
    const char16_t* text;
  } types[] = {{USERCLASSTYPE_FULL, u"Sketch Drawing"}, {USERCLASSTYPE_SHORT, u"Sketch"},
               {USERCLASSTYPE_APPNAME, u"Sketch Drawing"}};
  for (const auto& t : types) {
    LPOLESTR name = nullptr;
    ASSERT_EQ(S_OK, OleRegGetUserType(&kSketch, t.form, &name));
    EXPECT_EQ(std::u16string(t.text), std::u16string(name));
    CoTaskMemFree(name);
  }
  DWORD misc = 0;
  EXPECT_EQ(S_OK, OleRegGetMiscStatus(&kSketch, DVASPECT_CONTENT, &misc));
  EXPECT_EQ(1u, misc);
  EXPECT_EQ(S_OK, OleRegGetMiscStatus(&kSketch, DVASPECT_ICON, &misc));
  EXPECT_EQ(131072u, misc);

  IEnumOLEVERB* verbs = nullptr;
  ASSERT_EQ(S_OK, OleRegEnumVerbs(&kSketch, &verbs));
  // Room for one more than the three verbs, so a surplus entry would show up in the count.
  OLEVERB v[4];
  ULONG got = 0;
  EXPECT_EQ(S_FALSE, verbs->lpVtbl->Next(verbs, 4, v, &got));
  ASSERT_EQ(3u, got);
  const LONG want_verbs[] = {-3, 0, 1};
  const char16_t* want_names[] = {u"Hide", u"&Edit", u"&Open"};
  for (ULONG i = 0; i < got; ++i) {
    EXPECT_EQ(want_verbs[i], v[i].lVerb);
    EXPECT_EQ(std::u16string(want_names[i]), std::u16string(v[i].lpszVerbName));
    CoTaskMemFree(v[i].lpszVerbName);
  }
  // v[2] is "&Open,0,2", whose last field becomes the attributes. The field is still readable
  // after the names were freed, as it lies in the array itself.
  EXPECT_EQ(2u, v[2].grfAttribs);
  verbs->lpVtbl->Release(verbs);
  // kAbsent has a key with a name but no Verb entries.
  EXPECT_EQ(OLEOBJ_E_NOVERBS, OleRegEnumVerbs(&kAbsent, &verbs));

  // Formats by direction: both to get, only the second to set.
  const struct {
    DWORD direction;
    std::vector<CLIPFORMAT> formats;
  } dirs[] = {{DATADIR_GET, {CF_METAFILEPICT, static_cast<CLIPFORMAT>(RegisterClipboardFormatA("Embed Source"))}},
              {DATADIR_SET, {static_cast<CLIPFORMAT>(RegisterClipboardFormatA("Embed Source"))}}};
  for (const auto& d : dirs) {
    IEnumFORMATETC* formats = nullptr;
    ASSERT_EQ(S_OK, OleRegEnumFormatEtc(&kSketch, d.direction, &formats));
    FORMATETC f[4];
    formats->lpVtbl->Next(formats, 4, f, &got);
    // Stops the test on a wrong count, before the loop would index past the expected formats.
    ASSERT_EQ(d.formats.size(), got);
    for (ULONG i = 0; i < got; ++i) EXPECT_EQ(d.formats[i], f[i].cfFormat);
    formats->lpVtbl->Release(formats);
  }

  CLSID to;
  ASSERT_EQ(S_OK, OleGetAutoConvert(&kSketch, &to));
  EXPECT_TRUE(same(&to, kAbsent));
  // The conversion isn't registered in the other direction, and a missing entry is reported as a
  // missing key.
  EXPECT_EQ(REGDB_E_KEYMISSING, OleGetAutoConvert(&kAbsent, &to));
  // Converting a storage rewrites its class and its user type.
  ASSERT_EQ(S_OK, WriteClassStg(storage_, &kSketch));
  ASSERT_EQ(S_OK, WriteFmtUserTypeStg(storage_, CF_TEXT, const_cast<LPOLESTR>(u"Sketch Drawing")));
  // Looks up the storage's class, kSketch, and converts it to kAbsent. The clipboard format stays
  // CF_TEXT, while the user type becomes the new class's registered name, "Sketch Drawing 2".
  ASSERT_EQ(S_OK, OleDoAutoConvert(storage_, &to));
  EXPECT_TRUE(same(&to, kAbsent));
  CLSID stamped;
  ReadClassStg(storage_, &stamped);
  EXPECT_TRUE(same(&stamped, kAbsent));
  CLIPFORMAT cf = 0;
  LPOLESTR type = nullptr;
  ASSERT_EQ(S_OK, ReadFmtUserTypeStg(storage_, &cf, &type));
  EXPECT_EQ(CF_TEXT, cf);
  EXPECT_EQ(std::u16string(u"Sketch Drawing 2"), std::u16string(type));
  CoTaskMemFree(type);
  // A null target removes the entry, as the next lookup shows.
  ASSERT_EQ(S_OK, OleSetAutoConvert(&kSketch, nullptr));
  EXPECT_EQ(REGDB_E_KEYMISSING, OleGetAutoConvert(&kSketch, &to));
}

}  // namespace

namespace {

// The texts a metafile writes, in order, and its 32 x 32 bitmaps.
int bitmaps = 0;
// Called for each record of a metafile. Texts go into the vector behind out, while the bitmap
// count is shared by the whole file, so a caller that reads it has to zero it first.
int CALLBACK collect_text(HDC, HANDLETABLE*, METARECORD* r, int, LPARAM out) {
  auto* texts = reinterpret_cast<std::vector<std::string>*>(out);
  // StretchDIBits: rop (2 words), usage, source h, w, y, x, destination h, w, y, x.
  if (r->rdFunction == META_STRETCHDIB && r->rdParm[3] == 32 && r->rdParm[4] == 32) ++bitmaps;
  if (r->rdFunction == META_TEXTOUT) {
    // The length comes first, with the characters right behind it.
    const WORD n = r->rdParm[0];
    texts->emplace_back(reinterpret_cast<const char*>(&r->rdParm[1]), n);
  } else if (r->rdFunction == META_EXTTEXTOUT) {
    const WORD n = r->rdParm[2];
    const WORD options = r->rdParm[3];
    // Four words (y, x, count, options) come before the text, and a rectangle of four more when it
    // is opaque or clipped. The text then starts at word 8 instead of 4.
    const size_t at = 4 + ((options & (ETO_OPAQUE | ETO_CLIPPED)) ? 4 : 0);
    texts->emplace_back(reinterpret_cast<const char*>(&r->rdParm[at]), n);
  }
  // Anything but zero lets the enumeration go on to the next record.
  return 1;
}

// Checks the picture in two ways: its records for the label and the bitmap, then its drawn pixels
// for the icon that DefaultIcon picks.
TEST_F(OleObjects, AClassIconIsAMetafilePictureOfTheIconOverItsLabel) {
  ASSERT_NO_FATAL_FAILURE(set_class_value(kSketchKey, "Sketch Drawing"));
  ASSERT_NO_FATAL_FAILURE(set_class_value(std::string(kSketchKey) + "\\AuxUserType\\2", "Sketch"));
  std::string dir;
  ASSERT_NO_FATAL_FAILURE(test_state_dir(&dir));
  const struct {
    const char16_t* label;
    BOOL use_type;
    const char* text;
  } cases[] = {{nullptr, TRUE, "Sketch"}, {u"My picture", FALSE, "My picture"}, {u"My picture", TRUE, "Sketch"}};
  for (const auto& c : cases) {
    HGLOBAL block = OleGetIconOfClass(&kSketch, const_cast<LPOLESTR>(c.label), c.use_type);
    ASSERT_NE(nullptr, block);
    auto* pict = static_cast<METAFILEPICT*>(GlobalLock(block));
    EXPECT_EQ(MM_ANISOTROPIC, pict->mm);
    // 32 pixels at 96 to the inch are 32 * 2540 / 96 = 846 HIMETRIC units in whole numbers.
    EXPECT_GE(pict->xExt, 32 * 2540 / 96);  // at least the icon's width, in HIMETRIC
    EXPECT_GT(pict->yExt, 32 * 2540 / 96);  // the icon and a label below it
    std::vector<std::string> texts;
    HDC dc = CreateCompatibleDC(nullptr);
    bitmaps = 0;
    EnumMetaFile(dc, pict->hMF, collect_text, reinterpret_cast<LPARAM>(&texts));
    EXPECT_EQ(std::vector<std::string>{c.text}, texts);
    // An independent reader takes the metafile whole.
    std::vector<BYTE> bits(GetMetaFileBitsEx(pict->hMF, 0, nullptr));
    GetMetaFileBitsEx(pict->hMF, static_cast<UINT>(bits.size()), bits.data());
    const std::string path = dir + "/icon.wmf";
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(bits.data(), 1, bits.size(), f);
    fclose(f);
    // The file was closed first, so the script sees all of it. Its output is thrown away, and exit
    // status 0 is what counts.
    EXPECT_EQ(0, system(("/usr/bin/python3 '" KV_TOOLS_DIR "/wmfcheck/wmfcheck.py' '" + path + "' >/dev/null").c_str()));
    // The icon is in it, as a 32 x 32 bitmap (the system's icons carry no
    // pictures on this screen, so its pixels are not compared).
    EXPECT_EQ(1, bitmaps);
    DeleteDC(dc);
    // The block holds only the handle of the metafile, so freeing the block wouldn't free the
    // picture. The metafile has to go first, while the block is still locked.
    DeleteMetaFile(pict->hMF);
    GlobalUnlock(block);
    GlobalFree(block);
  }
  // A DefaultIcon entry names the module and index of the class's icon.
  const std::string library = KVCOM_TEST_LIBRARY;
  const struct {
    std::string entry;
    COLORREF centre;
  } icons[] = {
      {library + ",0", RGB(0, 160, 0)},
      {"\"" + library + "\", -1", RGB(0, 160, 0)},  // quoted, by resource id
      {library, RGB(0, 160, 0)},                     // no index: the first
      {library + ",1", RGB(255, 255, 255)},          // no second icon: the system's, blank here
      {library + ",-9", RGB(255, 255, 255)},
      {"/no/such/module.dll,0", RGB(255, 255, 255)},
  };
  for (const auto& c : icons) {
    ASSERT_NO_FATAL_FAILURE(set_class_value(std::string(kSketchKey) + "\\DefaultIcon", c.entry.c_str()));
    HGLOBAL block = OleGetIconOfClass(&kSketch, nullptr, TRUE);
    ASSERT_NE(nullptr, block);
    auto* pict = static_cast<METAFILEPICT*>(GlobalLock(block));
    // From HIMETRIC back to pixels. MulDiv rounds to the nearest, so 846 units give 32 again where
    // plain division would give 31.
    const int width = MulDiv(pict->xExt, 96, 2540), height = MulDiv(pict->yExt, 96, 2540);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all = {0, 0, width, height};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // Extents take effect only in a scalable mapping mode, so the mode is set before them. The
    // viewport then stretches the picture over the whole bitmap.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetViewportExtEx(dc, width, height, nullptr);
    SetWindowExtEx(dc, width, height, nullptr);
    PlayMetaFile(dc, pict->hMF);
    // GetPixel takes logical coordinates, so the mapping must be back at one unit per pixel before
    // the sample is read.
    SetMapMode(dc, MM_TEXT);
    // Samples the middle of the icon: half the width across, and 16 down in an icon 32 high that
    // sits above its label.
    EXPECT_EQ(c.centre, GetPixel(dc, width / 2, 16)) << c.entry;
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    DeleteMetaFile(pict->hMF);
    GlobalUnlock(block);
    GlobalFree(block);
  }
  // A file's icon is labelled with its name, without its directory.
  HGLOBAL block = OleGetIconOfFile(const_cast<LPOLESTR>(u"C:\\work\\plan.xyz"), TRUE);
  ASSERT_NE(nullptr, block);
  auto* pict = static_cast<METAFILEPICT*>(GlobalLock(block));
  std::vector<std::string> texts;
  HDC dc = CreateCompatibleDC(nullptr);
  EnumMetaFile(dc, pict->hMF, collect_text, reinterpret_cast<LPARAM>(&texts));
  DeleteDC(dc);
  // Of "C:\work\plan.xyz" just "plan.xyz" may remain, as one single text.
  EXPECT_EQ(std::vector<std::string>{"plan.xyz"}, texts);
  DeleteMetaFile(pict->hMF);
  GlobalUnlock(block);
  GlobalFree(block);
}

}  // namespace

namespace {

// A data object whose "Embedded Object" writes a Sketch into the storage
// it is given.
HRESULT STDMETHODCALLTYPE e_here(IDataObject*, FORMATETC* format, STGMEDIUM* medium) {
  // A medium has exactly one kind, so it is compared for equality. A FORMATETC may list several
  // kinds, which is why e_query tests a bit.
  if (format->cfFormat != RegisterClipboardFormatA("Embedded Object") || medium->tymed != TYMED_ISTORAGE)
    return DV_E_FORMATETC;
  auto* stg = static_cast<IStorage*>(medium->pstg);
  // The stamp is what lets the platform find the class to load from this storage.
  WriteClassStg(stg, &kSketch);
  IStream* s = nullptr;
  // Uses the stream name p_load opens, and writes 6 bytes without a terminating zero, as p_save
  // does.
  stg->lpVtbl->CreateStream(stg, u"data", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &s);
  s->lpVtbl->Write(s, "pasted", 6, nullptr);
  s->lpVtbl->Release(s);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE e_query(IDataObject*, FORMATETC* format) {
  return format->cfFormat == RegisterClipboardFormatA("Embedded Object") && (format->tymed & TYMED_ISTORAGE)
             ? S_OK
             : DV_E_FORMATETC;
}
const IDataObjectVtbl kEmbedder = {t_qi,    t_ref,  t_ref, t_get,  e_here,  e_query,
                                   t_canon, t_set,  t_enum, t_adv, t_unadv, t_enumadv};

TEST_F(OleObjects, AnObjectIsMadeFromDataThatGivesItsStorageOrFromAFile) {
  IDataObject embedder{&kEmbedder};
  Text text{{&kText}};
  // The embedder offers its storage and qualifies. Text answers its query with E_NOTIMPL, which
  // becomes S_FALSE, and neither way of asking is an error.
  EXPECT_EQ(S_OK, OleQueryCreateFromData(&embedder));
  EXPECT_EQ(S_FALSE, OleQueryCreateFromData(&text.iface));
  EXPECT_EQ(S_FALSE, OleQueryLinkFromData(&embedder));

  factory_.log.clear();
  IPersistStorage* persist = nullptr;
  ASSERT_EQ(S_OK, OleCreateFromData(&embedder, &IID_IPersistStorage, OLERENDER_NONE, nullptr, &site_.iface, storage_,
                                    reinterpret_cast<void**>(&persist)));
  // The pasted data is already in the storage, so the object is loaded from it and "initnew"
  // doesn't appear.
  EXPECT_EQ("load site ", factory_.log);
  EXPECT_EQ("pasted", of(persist, offsetof(Sketch, persist))->data);
  persist->lpVtbl->Release(persist);
  void* out = &out;
  // Plain text can't give an embedded object's storage, so the creation is refused and the out
  // pointer cleared.
  EXPECT_EQ(OLE_E_STATIC, OleCreateFromData(&text.iface, &IID_IOleObject, OLERENDER_NONE, nullptr, nullptr, storage_, &out));
  EXPECT_EQ(nullptr, out);

  // A compound file of the class: its elements become the object's storage.
  std::string dir;
  ASSERT_NO_FATAL_FAILURE(test_state_dir(&dir));
  const std::string path = dir + "/sketch.cfb";
  const CLSID none{};
  const std::u16string wpath(path.begin(), path.end());
  IStorage* file = nullptr;
  ASSERT_EQ(S_OK, StgCreateDocfile(wpath.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &file));
  FORMATETC f{};
  STGMEDIUM m{};
  m.tymed = TYMED_ISTORAGE;
  m.pstg = file;
  f.cfFormat = static_cast<CLIPFORMAT>(RegisterClipboardFormatA("Embedded Object"));
  // Calls the data object's function directly to fill the file with the same class stamp and
  // stream.
  ASSERT_EQ(S_OK, e_here(&embedder, &f, &m));
  // The file was opened for exclusive use, so it is closed before OleCreateFromFile opens it by
  // name.
  file->lpVtbl->Release(file);
  IStorage* fresh = nullptr;
  ASSERT_EQ(S_OK, StgCreateDocfileOnILockBytes(bytes_, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &fresh));
  factory_.log.clear();
  ASSERT_EQ(S_OK, OleCreateFromFile(&none, wpath.c_str(), &IID_IPersistStorage, OLERENDER_NONE, nullptr, nullptr,
                                    fresh, reinterpret_cast<void**>(&persist)));
  // The class was found in the file, not passed in. No site was given, so "load " stands alone.
  EXPECT_EQ("load ", factory_.log);
  EXPECT_EQ("pasted", of(persist, offsetof(Sketch, persist))->data);
  persist->lpVtbl->Release(persist);
  fresh->lpVtbl->Release(fresh);
  EXPECT_EQ(MK_E_CANTOPENFILE, OleCreateFromFile(&none, u"C:\\no\\such.file", &IID_IOleObject, OLERENDER_NONE,
                                                 nullptr, nullptr, storage_, &out));
}

}  // namespace

namespace {

TEST_F(OleObjects, ALinkKeepsItsSourceWhateverItsLengthAndBindsToTheRunningSource) {
  IOleLink* link = nullptr;
  ASSERT_EQ(S_OK, OleCreateLinkToFile(u"C:\\kv\\running.kvd", &IID_IOleLink, OLERENDER_NONE, nullptr, nullptr,
                                      storage_, reinterpret_cast<void**>(&link)));
  // A display name of any length is kept whole.
  std::u16string longest = u"C:\\kv\\";
  while (longest.size() < 3000) longest += u"deep\\";
  // The loop adds 5 characters to the first 6 until 3000 are reached, which ends at 3001; with
  // this last part the name has 3013.
  longest += u"far.kvd!item";
  ASSERT_EQ(S_OK, link->lpVtbl->SetSourceDisplayName(link, longest.c_str()));
  ASSERT_EQ(S_OK, link->lpVtbl->SetUpdateOptions(link, OLEUPDATE_ONCALL));
  // An unknown option is refused and must not replace the one just set; the reloaded link still
  // reports OLEUPDATE_ONCALL.
  EXPECT_EQ(E_INVALIDARG, link->lpVtbl->SetUpdateOptions(link, 7));
  IPersistStorage* persist = nullptr;
  ASSERT_EQ(S_OK, link->lpVtbl->QueryInterface(link, &IID_IPersistStorage, reinterpret_cast<void**>(&persist)));
  ASSERT_EQ(S_OK, OleSave(persist, storage_, TRUE));
  persist->lpVtbl->Release(persist);
  // The link is released completely, so the name and option read below come from the storage.
  link->lpVtbl->Release(link);

  ASSERT_EQ(S_OK, OleLoad(storage_, &IID_IOleLink, nullptr, reinterpret_cast<void**>(&link)));
  LPOLESTR name = nullptr;
  ASSERT_EQ(S_OK, link->lpVtbl->GetSourceDisplayName(link, &name));
  EXPECT_EQ(longest, std::u16string(name));
  CoTaskMemFree(name);
  DWORD option = 0;
  link->lpVtbl->GetUpdateOptions(link, &option);
  EXPECT_EQ(static_cast<DWORD>(OLEUPDATE_ONCALL), option);
  EXPECT_TRUE(FAILED(link->lpVtbl->BindToSource(link, 0, nullptr)));  // no such file runs or exists
  IOleObject* as_object = nullptr;
  ASSERT_EQ(S_OK, link->lpVtbl->QueryInterface(link, &IID_IOleObject, reinterpret_cast<void**>(&as_object)));
  DWORD misc = 0;
  as_object->lpVtbl->GetMiscStatus(as_object, DVASPECT_CONTENT, &misc);
  EXPECT_TRUE(misc & OLEMISC_ISLINKOBJECT);

  // A running source, known to the link as another class: refused unless asked.
  IMoniker* moniker = nullptr;
  ASSERT_EQ(S_OK, CreateFileMoniker(u"C:\\kv\\running.kvd", &moniker));
  IUnknown* running = nullptr;
  // This reference keeps the source alive. Registering with flags 0 takes a weak hold, so the
  // object has to be held until the entry is revoked.
  ASSERT_EQ(S_OK, CoCreateInstance(&kSketch, nullptr, CLSCTX_INPROC_SERVER, &IID_IUnknown, reinterpret_cast<void**>(&running)));
  IRunningObjectTable* rot = nullptr;
  ASSERT_EQ(S_OK, GetRunningObjectTable(0, &rot));
  DWORD cookie = 0;
  ASSERT_TRUE(SUCCEEDED(rot->lpVtbl->Register(rot, 0, running, moniker, &cookie)));
  // Tells the link that its source is of class kAbsent, while the running object reports kSketch,
  // so a plain bind must fail.
  ASSERT_EQ(S_OK, link->lpVtbl->SetSourceMoniker(link, moniker, &kAbsent));
  EXPECT_EQ(OLE_E_CLASSDIFF, link->lpVtbl->BindToSource(link, 0, nullptr));
  IUnknown* bound = nullptr;
  // The refused bind must not leave the source bound behind the error.
  EXPECT_EQ(E_FAIL, link->lpVtbl->GetBoundSource(link, &bound));
  ASSERT_EQ(S_OK, link->lpVtbl->BindToSource(link, OLELINKBIND_EVENIFCLASSDIFF, nullptr));
  ASSERT_EQ(S_OK, link->lpVtbl->GetBoundSource(link, &bound));
  bound->lpVtbl->Release(bound);
  CLSID clsid;
  // After binding in spite of the difference, the link takes on the class its source reports.
  as_object->lpVtbl->GetUserClassID(as_object, &clsid);
  EXPECT_TRUE(same(&clsid, kSketch));
  factory_.log.clear();
  EXPECT_EQ(S_OK, as_object->lpVtbl->Close(as_object, OLECLOSE_NOSAVE));  // unbinds; the source runs on
  EXPECT_EQ(E_FAIL, link->lpVtbl->GetBoundSource(link, &bound));
  // The source is still in the running object table, so the link finds it again after being
  // closed.
  EXPECT_EQ(S_OK, link->lpVtbl->BindIfRunning(link));
  EXPECT_EQ(S_OK, link->lpVtbl->UnbindSource(link));
  rot->lpVtbl->Revoke(rot, cookie);
  rot->lpVtbl->Release(rot);
  // With the entry revoked, the source no longer counts as running. That is S_FALSE and not a
  // failure, even though the object itself still exists.
  EXPECT_EQ(S_FALSE, link->lpVtbl->BindIfRunning(link));
  moniker->lpVtbl->Release(moniker);
  running->lpVtbl->Release(running);
  as_object->lpVtbl->Release(as_object);
  link->lpVtbl->Release(link);

  // A damaged link stream is refused.
  IStream* s = nullptr;
  ASSERT_EQ(S_OK, storage_->lpVtbl->CreateStream(storage_, u"\1Ole", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                                 0, 0, &s));
  // The stream stops right after 0x7FFFFFFF, so nothing follows that could match a length of that
  // size.
  const DWORD damaged[] = {0x02000001, 1, 1, 0, 0, 0, 0, 0, 0x7FFFFFFF};
  s->lpVtbl->Write(s, damaged, sizeof damaged, nullptr);
  s->lpVtbl->Release(s);
  // Cleared because it still held the released link; the null at the end then shows that the
  // refused load returned nothing.
  link = nullptr;
  EXPECT_EQ(STG_E_DOCFILECORRUPT, OleLoad(storage_, &IID_IOleLink, nullptr, reinterpret_cast<void**>(&link)));
  EXPECT_EQ(nullptr, link);
}

}  // namespace
