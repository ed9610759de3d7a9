// The presentation cache: entries filled from a running object's data and
// drawn from what is cached, saved to and loaded from "\2OlePres00n"
// streams (read back by python3-olefile), its refusals; and the static
// object data of a picture alone makes.
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "cfb_listing_test.h"
#include "filled_metafile.h"
#include "globalmem.h"
#include "hostfile.h"
#include "ole2.h"
#include "state_dir.h"
#include "winctl.h"
#include "wingdi.h"

namespace {

// A data object standing for a running object: a metafile picture of one
// colour and a text of a registered format, each GetData counted.
struct Source {
  // Must stay the first member: of() turns the interface pointer back into its Source by a plain
  // cast, and the initializer {{&kSource}} puts the table pointer here.
  IDataObject iface;
  COLORREF colour = RGB(255, 0, 0);
  std::string text = "first notes";
  // Zero means no text is offered. d_get tests for that before comparing, so a request with format
  // 0 never matches; SetUp stores the registered format.
  CLIPFORMAT text_format = 0;
  // Raised once for each successful GetData, so the tests can tell a draw from the cache from one
  // that went back to this object.
  int gets = 0;
};
Source* of(IDataObject* f) { return reinterpret_cast<Source*>(f); }

// The filled metafile as a picture of 2540 x 1270 HIMETRIC.
HGLOBAL picture_of(COLORREF colour) { return filled_picture(colour, 2540, 1270); }

// Hands back the same pointer whatever interface is asked. No reference is counted, as the object
// belongs to the fixture or to a test's stack frame; the constant 1 of d_ref follows the same
// rule.
HRESULT STDMETHODCALLTYPE d_qi(IDataObject* f, const IID*, void** out) {
  *out = f;
  return S_OK;
}
ULONG STDMETHODCALLTYPE d_ref(IDataObject*) { return 1; }
// Both branches check the format and the tymed bit, since a caller may allow several media at
// once. The medium is cleared first, so a refusal leaves it empty and pUnkForRelease is null: the
// receiver frees the handle.
HRESULT STDMETHODCALLTYPE d_get(IDataObject* f, FORMATETC* format, STGMEDIUM* medium) {
  Source* s = of(f);
  *medium = STGMEDIUM{};
  if (format->cfFormat == CF_METAFILEPICT && (format->tymed & TYMED_MFPICT)) {
    ++s->gets;
    medium->tymed = TYMED_MFPICT;
    medium->hGlobal = picture_of(s->colour);
    return S_OK;
  }
  if (s->text_format && format->cfFormat == s->text_format && (format->tymed & TYMED_HGLOBAL)) {
    ++s->gets;
    medium->tymed = TYMED_HGLOBAL;
    // The block is asked for at the length of the text, with no terminating zero: 11 bytes for
    // "first notes". Readers take the length from GlobalSize.
    medium->hGlobal = GlobalAlloc(GMEM_MOVEABLE, s->text.size());
    memcpy(GlobalLock(medium->hGlobal), s->text.data(), s->text.size());
    GlobalUnlock(medium->hGlobal);
    return S_OK;
  }
  return DV_E_FORMATETC;
}
HRESULT STDMETHODCALLTYPE d_here(IDataObject*, FORMATETC*, STGMEDIUM*) { return DV_E_FORMATETC; }
// Admits the picture only, although d_get also serves the text. A caller that queries first sees a
// picture alone, which is the case the static object test needs.
HRESULT STDMETHODCALLTYPE d_query(IDataObject*, FORMATETC* format) {
  return format->cfFormat == CF_METAFILEPICT ? S_OK : DV_E_FORMATETC;
}
HRESULT STDMETHODCALLTYPE d_canon(IDataObject*, FORMATETC*, FORMATETC*) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE d_set(IDataObject*, FORMATETC*, STGMEDIUM*, BOOL) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE d_enum(IDataObject*, DWORD, void**) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE d_adv(IDataObject*, FORMATETC*, DWORD, void*, DWORD*) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE d_unadv(IDataObject*, DWORD) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE d_enumadv(IDataObject*, void**) { return E_NOTIMPL; }
// The slots follow IDataObject's order, and AddRef and Release share d_ref. kPicture below uses
// the same stubs and replaces only GetData and QueryGetData.
const IDataObjectVtbl kSource = {d_qi,    d_ref, d_ref,  d_get, d_here,  d_query,
                                 d_canon, d_set, d_enum, d_adv, d_unadv, d_enumadv};

// A 40 x 40 white bitmap to draw into; pixel() reads it.
class Canvas {
 public:
  // The bitmap is made compatible with the screen, not with dc_: a new memory DC holds a 1 x 1
  // monochrome bitmap, and a bitmap matching it would lose the colours the tests compare.
  Canvas() {
    HDC screen = GetDC(nullptr);
    dc_ = CreateCompatibleDC(screen);
    bitmap_ = CreateCompatibleBitmap(screen, 40, 40);
    ReleaseDC(nullptr, screen);
    old_ = SelectObject(dc_, bitmap_);
    RECT all = {0, 0, 40, 40};
    FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  // The old bitmap goes back in first, because a bitmap should not be deleted while it is selected
  // into a DC.
  ~Canvas() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  // Draws into the middle 20 x 20 pixels, leaving a border of 10 on each side. The default pixel
  // (20, 20) lies inside and (5, 5) outside, so one draw shows both the colour and the limits. The
  // index -1 asks for the whole presentation.
  HRESULT draw(IViewObject2* view, DWORD aspect = DVASPECT_CONTENT) {
    const RECTL bounds = {10, 10, 30, 30};
    return view->lpVtbl->Draw(view, aspect, -1, nullptr, nullptr, nullptr, dc_, &bounds, nullptr, nullptr, 0);
  }
  COLORREF pixel(int x = 20, int y = 20) { return GetPixel(dc_, x, y); }
  HDC dc() { return dc_; }

 private:
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
};

const CLSID kSketch = {0x6B7C0301, 0x4B56, 0x11D2, {0x9E, 0x31, 0x00, 0x60, 0x08, 0x4B, 0x56, 0x70}};

class DataCache : public ::testing::Test {
 protected:
  // ASSERT_NO_FATAL_FAILURE is needed because a failed ASSERT inside the helper returns only from
  // the helper. cache_ and view_ are two interfaces on one object, each with its own reference, so
  // TearDown releases both before it ends OLE.
  void SetUp() override {
    std::string dir;
    ASSERT_NO_FATAL_FAILURE(test_state_dir(&dir));
    dir_ = dir;
    ASSERT_EQ(S_OK, OleInitialize(nullptr));
    source_.text_format = static_cast<CLIPFORMAT>(RegisterClipboardFormatA("Sketch Notes"));
    ASSERT_EQ(S_OK, CreateDataCache(nullptr, &kSketch, &IID_IOleCache2, reinterpret_cast<void**>(&cache_)));
    ASSERT_EQ(S_OK, cache_->lpVtbl->QueryInterface(cache_, &IID_IViewObject2, reinterpret_cast<void**>(&view_)));
  }
  void TearDown() override {
    view_->lpVtbl->Release(view_);
    cache_->lpVtbl->Release(cache_);
    OleUninitialize();
  }
  // The caller owns the returned reference and releases it. EXPECT_EQ is used because ASSERT_EQ
  // returns without a value, which a function returning T* cannot do.
  template <typename T>
  T* face(const IID& iid) {
    T* out = nullptr;
    EXPECT_EQ(S_OK, cache_->lpVtbl->QueryInterface(cache_, &iid, reinterpret_cast<void**>(&out)));
    return out;
  }
  std::string dir_;
  Source source_{{&kSource}};
  IOleCache2* cache_ = nullptr;
  IViewObject2* view_ = nullptr;
  Canvas canvas_;
};

TEST_F(DataCache, ADrawUsesWhatIsCachedAndTheRunningObjectIsAskedAgainOnlyOnAnUpdate) {
  // Format 0 with TYMED_NULL leaves the choice of a drawable format to the cache. It settles on a
  // metafile picture, which is why naming CF_METAFILEPICT afterwards finds the same entry and the
  // same connection number.
  FORMATETC draw = {0, nullptr, DVASPECT_CONTENT, -1, TYMED_NULL};
  DWORD first = 0, again = 0;
  ASSERT_EQ(S_OK, cache_->lpVtbl->Cache(cache_, &draw, 0, &first));
  EXPECT_EQ(1u, first);
  FORMATETC pict = {CF_METAFILEPICT, nullptr, DVASPECT_CONTENT, -1, TYMED_MFPICT};
  EXPECT_EQ(CACHE_S_SAMECACHE, cache_->lpVtbl->Cache(cache_, &pict, 0, &again));
  EXPECT_EQ(first, again);
  EXPECT_EQ(OLE_E_BLANK, canvas_.draw(view_));

  IOleCacheControl* control = face<IOleCacheControl>(IID_IOleCacheControl);
  ASSERT_EQ(S_OK, control->lpVtbl->OnRun(control, &source_.iface));
  EXPECT_EQ(0, source_.gets);  // not primed: taken at the first draw
  ASSERT_EQ(S_OK, canvas_.draw(view_));
  EXPECT_EQ(RGB(255, 0, 0), canvas_.pixel());
  EXPECT_EQ(RGB(255, 255, 255), canvas_.pixel(5, 5));
  source_.colour = RGB(0, 0, 255);
  ASSERT_EQ(S_OK, canvas_.draw(view_));
  EXPECT_EQ(RGB(255, 0, 0), canvas_.pixel());  // the second draw: the cached picture
  EXPECT_EQ(1, source_.gets);
  SIZEL extent{};
  ASSERT_EQ(S_OK, view_->lpVtbl->GetExtent(view_, DVASPECT_CONTENT, -1, nullptr, &extent));
  EXPECT_EQ(2540, extent.cx);
  EXPECT_EQ(1270, extent.cy);

  // The metafile entry is the only one so far, so the update costs one GetData and the count goes
  // from 1 to 2.
  ASSERT_EQ(S_OK, cache_->lpVtbl->UpdateCache(cache_, nullptr, UPDFCACHE_ALL, nullptr));
  EXPECT_EQ(2, source_.gets);
  ASSERT_EQ(S_OK, canvas_.draw(view_));
  EXPECT_EQ(RGB(0, 0, 255), canvas_.pixel());
  // A primed entry is filled when it is made; one asking for the data at
  // the stop gets it then.
  FORMATETC notes = {source_.text_format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  DWORD notes_connection = 0;
  // ADVF_PRIMEFIRST accounts for the third GetData, within this call, and ADVF_DATAONSTOP for the
  // fourth, in OnStop. The metafile entry lacks the second flag, so the stop raises the count by
  // one, not two.
  ASSERT_EQ(S_OK, cache_->lpVtbl->Cache(cache_, &notes, ADVF_PRIMEFIRST | ADVF_DATAONSTOP, &notes_connection));
  EXPECT_EQ(2u, notes_connection);
  EXPECT_EQ(3, source_.gets);
  // The cache has not seen this text yet. Reading it back after OnStop proves that the entry was
  // refreshed then and not left with the primed text.
  source_.text = "last notes";
  ASSERT_EQ(S_OK, control->lpVtbl->OnStop(control));
  EXPECT_EQ(4, source_.gets);
  IDataObject* data = face<IDataObject>(IID_IDataObject);
  STGMEDIUM medium{};
  ASSERT_EQ(S_OK, data->lpVtbl->GetData(data, &notes, &medium));
  EXPECT_EQ("last notes", std::string(static_cast<const char*>(GlobalLock(medium.hGlobal)), GlobalSize(medium.hGlobal)));
  GlobalUnlock(medium.hGlobal);
  ReleaseStgMedium(&medium);
  // Without a running object the cache still draws what it holds.
  ASSERT_EQ(S_OK, canvas_.draw(view_));
  EXPECT_EQ(OLE_E_NOTRUNNING, control->lpVtbl->OnStop(control));
  EXPECT_EQ(OLE_E_NOTRUNNING, cache_->lpVtbl->UpdateCache(cache_, nullptr, UPDFCACHE_ALL, nullptr));
  // Discarded, the entries stay but are blank.
  ASSERT_EQ(S_OK, cache_->lpVtbl->DiscardCache(cache_, DISCARDCACHE_NOSAVE));
  // Both entries are blank, not just the drawn one: the picture fails to draw and the text fails
  // in GetData. No storage is at hand, which DISCARDCACHE_NOSAVE allows; the refusal test shows
  // DISCARDCACHE_SAVEIFDIRTY answering OLE_E_NOSTORAGE.
  EXPECT_EQ(OLE_E_BLANK, canvas_.draw(view_));
  EXPECT_EQ(OLE_E_BLANK, data->lpVtbl->GetData(data, &notes, &medium));
  data->lpVtbl->Release(data);
  control->lpVtbl->Release(control);
}

TEST_F(DataCache, EntriesAreSavedAsPresentationStreamsAndLoadBackWithTheirData) {
  FORMATETC pict = {CF_METAFILEPICT, nullptr, DVASPECT_CONTENT, -1, TYMED_MFPICT};
  FORMATETC notes = {source_.text_format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  FORMATETC icon = {CF_METAFILEPICT, nullptr, DVASPECT_ICON, -1, TYMED_MFPICT};
  DWORD c1 = 0, c2 = 0, c3 = 0;
  ASSERT_EQ(S_OK, cache_->lpVtbl->Cache(cache_, &pict, 0, &c1));
  ASSERT_EQ(S_OK, cache_->lpVtbl->Cache(cache_, &notes, 0, &c2));
  // InitCache passes over an ADVF_NODATA entry, so its data has to come from SetData below. It has
  // the same format as the first entry; only the aspect tells the two apart.
  ASSERT_EQ(S_OK, cache_->lpVtbl->Cache(cache_, &icon, ADVF_NODATA, &c3));
  ASSERT_EQ(S_OK, cache_->lpVtbl->InitCache(cache_, &source_.iface));
  EXPECT_EQ(2, source_.gets);  // the ADVF_NODATA entry is left blank
  // Data set on an entry replaces what it held; the medium is taken over.
  STGMEDIUM blue = {TYMED_MFPICT, {picture_of(RGB(0, 0, 255))}, nullptr};
  ASSERT_EQ(S_OK, cache_->lpVtbl->SetData(cache_, &icon, &blue, TRUE));

  // The compound file lives in a global memory block. TRUE makes the byte array free that block at
  // its last release, so the block may be used only while `bytes` is held.
  ILockBytes* bytes = nullptr;
  IStorage* storage = nullptr;
  ASSERT_EQ(S_OK, CreateILockBytesOnHGlobal(nullptr, TRUE, &bytes));
  ASSERT_EQ(S_OK, StgCreateDocfileOnILockBytes(bytes, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &storage));
  IPersistStorage* persist = face<IPersistStorage>(IID_IPersistStorage);
  CLSID clsid{};
  ASSERT_EQ(S_OK, persist->lpVtbl->GetClassID(persist, &clsid));
  EXPECT_EQ(0, memcmp(&clsid, &kSketch, sizeof clsid));
  EXPECT_EQ(S_OK, persist->lpVtbl->IsDirty(persist));
  ASSERT_EQ(S_OK, persist->lpVtbl->Save(persist, storage, FALSE));
  ASSERT_EQ(S_OK, persist->lpVtbl->SaveCompleted(persist, nullptr));
  EXPECT_EQ(S_FALSE, persist->lpVtbl->IsDirty(persist));
  persist->lpVtbl->Release(persist);

  // A new cache loads the three entries with their formats and data.
  IOleCache2* loaded = nullptr;
  ASSERT_EQ(S_OK, CreateDataCache(nullptr, &kSketch, &IID_IPersistStorage, reinterpret_cast<void**>(&persist)));
  ASSERT_EQ(S_OK, persist->lpVtbl->Load(persist, storage));
  ASSERT_EQ(S_OK, persist->lpVtbl->QueryInterface(persist, &IID_IOleCache2, reinterpret_cast<void**>(&loaded)));
  IEnumSTATDATA* list = nullptr;
  ASSERT_EQ(S_OK, loaded->lpVtbl->EnumCache(loaded, &list));
  STATDATA got[4];
  ULONG fetched = 0;
  // Asking for four when three exist gives S_FALSE with the count in `fetched`; S_OK would mean
  // that a fourth entry had been loaded.
  EXPECT_EQ(S_FALSE, list->lpVtbl->Next(list, 4, got, &fetched));
  ASSERT_EQ(3u, fetched);
  list->lpVtbl->Release(list);
  // The entries come back in the order they were cached, numbered from 1. The advise flags are
  // kept too: ADVF_NODATA on the icon entry survives the round trip.
  const struct {
    CLIPFORMAT format;
    DWORD aspect, advf, connection;
  } want[] = {{CF_METAFILEPICT, DVASPECT_CONTENT, 0, 1},
              {source_.text_format, DVASPECT_CONTENT, 0, 2},
              {CF_METAFILEPICT, DVASPECT_ICON, ADVF_NODATA, 3}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(want[i].format, got[i].formatetc.cfFormat) << i;
    EXPECT_EQ(want[i].aspect, got[i].formatetc.dwAspect) << i;
    EXPECT_EQ(want[i].advf, got[i].advf) << i;
    EXPECT_EQ(want[i].connection, got[i].dwConnection) << i;
  }
  IViewObject2* view = nullptr;
  ASSERT_EQ(S_OK, loaded->lpVtbl->QueryInterface(loaded, &IID_IViewObject2, reinterpret_cast<void**>(&view)));
  // The aspects hold different colours, red for content and blue for icon, so a mix-up between
  // their entries would show in the pixels.
  ASSERT_EQ(S_OK, canvas_.draw(view));
  EXPECT_EQ(RGB(255, 0, 0), canvas_.pixel());
  ASSERT_EQ(S_OK, canvas_.draw(view, DVASPECT_ICON));
  EXPECT_EQ(RGB(0, 0, 255), canvas_.pixel());
  view->lpVtbl->Release(view);
  IDataObject* data = nullptr;
  ASSERT_EQ(S_OK, loaded->lpVtbl->QueryInterface(loaded, &IID_IDataObject, reinterpret_cast<void**>(&data)));
  STGMEDIUM medium{};
  ASSERT_EQ(S_OK, data->lpVtbl->GetData(data, &notes, &medium));
  EXPECT_EQ("first notes", std::string(static_cast<const char*>(GlobalLock(medium.hGlobal)), GlobalSize(medium.hGlobal)));
  GlobalUnlock(medium.hGlobal);
  ReleaseStgMedium(&medium);
  data->lpVtbl->Release(data);

  // An entry removed: its stream goes with the next save.
  ASSERT_EQ(S_OK, loaded->lpVtbl->Uncache(loaded, 3));
  ASSERT_EQ(S_OK, persist->lpVtbl->Save(persist, storage, TRUE));
  loaded->lpVtbl->Release(loaded);
  persist->lpVtbl->Release(persist);
  storage->lpVtbl->Release(storage);

  HGLOBAL block = nullptr;
  ASSERT_EQ(S_OK, GetHGlobalFromILockBytes(bytes, &block));
  STATSTG st;
  // Stat gives the length of the file; the global block may be larger than what was written into
  // it.
  ASSERT_EQ(S_OK, bytes->lpVtbl->Stat(bytes, &st, STATFLAG_NONAME));
  // Copied into a string before `bytes` is released, because that release frees the block.
  const std::string image(static_cast<const char*>(GlobalLock(block)), static_cast<size_t>(st.cbSize.QuadPart));
  GlobalUnlock(block);
  bytes->lpVtbl->Release(bytes);
  const std::string path = dir_ + "/cache.cfb";
  kvtest::write_file(path, image);
  const std::string listing = cfb_listing(path);
  if (listing == "SKIP") GTEST_SKIP() << "Debian's python3-olefile is missing (tools/setup.sh installs it)";
  // The tab ties the match to the end of the stream name. The third pattern leaves it out, so any
  // name beginning that way would fail the test.
  EXPECT_NE(std::string::npos, listing.find("\x02OlePres000\t")) << listing;
  EXPECT_NE(std::string::npos, listing.find("\x02OlePres001\t")) << listing;
  EXPECT_EQ(std::string::npos, listing.find("\x02OlePres002")) << listing;
}

TEST_F(DataCache, WhatTheCacheCannotKeepIsRefused) {
  FORMATETC pict = {CF_METAFILEPICT, nullptr, DVASPECT_CONTENT, -1, TYMED_MFPICT};
  // Starts at 7 so that the 0 expected after the first refusal must have been written by Cache.
  DWORD connection = 7;
  DVTARGETDEVICE device{};
  // Each is a copy of a request the cache accepts, changed to break one rule. The tests above
  // cache the text format for the content aspect, so it is the icon aspect that makes icon_text
  // fail.
  FORMATETC odd_aspect = pict, icon_text = pict, for_device = pict;
  odd_aspect.dwAspect = 0x100;
  icon_text.dwAspect = DVASPECT_ICON;
  icon_text.cfFormat = source_.text_format;
  for_device.ptd = &device;
  const struct {
    FORMATETC* format;
    HRESULT want;
  } refused[] = {{nullptr, E_INVALIDARG},
                 {&odd_aspect, DV_E_DVASPECT},
                 {&icon_text, DV_E_FORMATETC},
                 {&for_device, DV_E_DVTARGETDEVICE}};
  for (const auto& r : refused) {
    EXPECT_EQ(r.want, cache_->lpVtbl->Cache(cache_, r.format, 0, &connection));
    EXPECT_EQ(0u, connection);
  }
  EXPECT_EQ(OLE_E_NOCONNECTION, cache_->lpVtbl->Uncache(cache_, 1));
  STGMEDIUM red = {TYMED_MFPICT, {picture_of(RGB(255, 0, 0))}, nullptr};
  EXPECT_EQ(OLE_E_BLANK, cache_->lpVtbl->SetData(cache_, &pict, &red, TRUE));  // not cached: kept by the caller
  ASSERT_EQ(S_OK, cache_->lpVtbl->Cache(cache_, &pict, 0, &connection));
  // The same handle under a different tymed. As the call is refused, TRUE does not pass on
  // ownership, and `red` can still be handed over on the next line.
  STGMEDIUM wrong = {TYMED_HGLOBAL, {red.hGlobal}, nullptr};
  EXPECT_EQ(DV_E_TYMED, cache_->lpVtbl->SetData(cache_, &pict, &wrong, TRUE));
  ASSERT_EQ(S_OK, cache_->lpVtbl->SetData(cache_, &pict, &red, TRUE));
  // Changed data without a storage to save it in.
  EXPECT_EQ(OLE_E_NOSTORAGE, cache_->lpVtbl->DiscardCache(cache_, DISCARDCACHE_SAVEIFDIRTY));
  // The refused discard must not lose the data it could not save: the picture is still there to
  // draw.
  EXPECT_EQ(S_OK, canvas_.draw(view_));
  EXPECT_EQ(E_INVALIDARG, cache_->lpVtbl->DiscardCache(cache_, 5));

  // A damaged presentation stream: the load is refused and the entries kept.
  ILockBytes* bytes = nullptr;
  IStorage* storage = nullptr;
  ASSERT_EQ(S_OK, CreateILockBytesOnHGlobal(nullptr, TRUE, &bytes));
  ASSERT_EQ(S_OK, StgCreateDocfileOnILockBytes(bytes, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &storage));
  IStream* s = nullptr;
  ASSERT_EQ(S_OK, storage->lpVtbl->CreateStream(storage, u"\2OlePres000", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                                0, 0, &s));
  // Three 32-bit values, 12 bytes in all, and then the stream ends, so the loader runs out of
  // bytes before it reaches any picture.
  const DWORD damaged[] = {0xFFFFFFFF, CF_METAFILEPICT, 0x7FFFFFF0};
  s->lpVtbl->Write(s, damaged, sizeof damaged, nullptr);
  s->lpVtbl->Release(s);
  IPersistStorage* persist = face<IPersistStorage>(IID_IPersistStorage);
  EXPECT_EQ(STG_E_DOCFILECORRUPT, persist->lpVtbl->Load(persist, storage));
  persist->lpVtbl->Release(persist);
  // The entry that drew before the failed load still draws, so a load may not give up the old
  // entries before the new ones have been read.
  EXPECT_EQ(S_OK, canvas_.draw(view_));
  storage->lpVtbl->Release(storage);
  bytes->lpVtbl->Release(bytes);

  // The refusal goes with asking for IID_IOleCache2: an object being aggregated may first be asked
  // only for IUnknown, as OleCreateDefaultHandler does.
  IUnknown* outer = reinterpret_cast<IUnknown*>(cache_);
  // Pointing `out` at itself gives it a non-null start value, so the null checked below must have
  // been stored by the failing call.
  void* out = &out;
  EXPECT_EQ(CLASS_E_NOAGGREGATION, CreateDataCache(outer, &kSketch, &IID_IOleCache2, &out));
  EXPECT_EQ(nullptr, out);
}

TEST_F(DataCache, APictureAloneMakesAStaticObjectThatDrawsAndNeverRuns) {
  EXPECT_EQ(OLE_S_STATIC, OleQueryCreateFromData(&source_.iface));
  ILockBytes* bytes = nullptr;
  IStorage* storage = nullptr;
  ASSERT_EQ(S_OK, CreateILockBytesOnHGlobal(nullptr, TRUE, &bytes));
  ASSERT_EQ(S_OK, StgCreateDocfileOnILockBytes(bytes, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &storage));
  IOleObject* object = nullptr;
  // OLE_S_STATIC is a success code other than S_OK: SUCCEEDED() accepts it, but a comparison with
  // S_OK would take it for a failure.
  ASSERT_EQ(OLE_S_STATIC, OleCreateFromData(&source_.iface, &IID_IOleObject, OLERENDER_DRAW, nullptr, nullptr, storage,
                                            reinterpret_cast<void**>(&object)));
  ASSERT_NE(nullptr, object);
  const CLSID kStaticMetafile = {0x00000315, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
  CLSID clsid{};
  ASSERT_EQ(S_OK, ReadClassStg(storage, &clsid));
  EXPECT_EQ(0, memcmp(&clsid, &kStaticMetafile, sizeof clsid));
  RECT r = {0, 0, 10, 10};
  EXPECT_EQ(OLE_E_NOTRUNNING, object->lpVtbl->DoVerb(object, OLEIVERB_PRIMARY, nullptr, nullptr, 0, nullptr, &r));
  RECT bounds = {10, 10, 30, 30};
  ASSERT_EQ(S_OK, OleDraw(reinterpret_cast<IUnknown*>(object), DVASPECT_CONTENT, canvas_.dc(), &bounds));
  EXPECT_EQ(RGB(255, 0, 0), canvas_.pixel());
  // Its cache is part of it: one object whichever interface is asked, and
  // the cached picture is its data.
  IOleCache2* cache = nullptr;
  ASSERT_EQ(S_OK, object->lpVtbl->QueryInterface(object, &IID_IOleCache2, reinterpret_cast<void**>(&cache)));
  IOleObject* again = nullptr;
  ASSERT_EQ(S_OK, cache->lpVtbl->QueryInterface(cache, &IID_IOleObject, reinterpret_cast<void**>(&again)));
  EXPECT_EQ(object, again);
  again->lpVtbl->Release(again);
  IDataObject* data = nullptr;
  ASSERT_EQ(S_OK, cache->lpVtbl->QueryInterface(cache, &IID_IDataObject, reinterpret_cast<void**>(&data)));
  FORMATETC pict = {CF_METAFILEPICT, nullptr, DVASPECT_CONTENT, -1, TYMED_MFPICT};
  STGMEDIUM medium{};
  ASSERT_EQ(S_OK, data->lpVtbl->GetData(data, &pict, &medium));
  EXPECT_EQ(2540, static_cast<METAFILEPICT*>(GlobalLock(medium.hGlobal))->xExt);
  GlobalUnlock(medium.hGlobal);
  ReleaseStgMedium(&medium);
  data->lpVtbl->Release(data);
  cache->lpVtbl->Release(cache);
  // A count of 0 shows that the interfaces taken from the object were all given back. It also ends
  // the object before the storage is loaded again.
  EXPECT_EQ(0u, object->lpVtbl->Release(object));

  // Loaded back from its storage it draws the same picture.
  source_.colour = RGB(0, 0, 255);
  ASSERT_EQ(S_OK, OleLoad(storage, &IID_IOleObject, nullptr, reinterpret_cast<void**>(&object)));
  ASSERT_EQ(S_OK, OleDraw(reinterpret_cast<IUnknown*>(object), DVASPECT_CONTENT, canvas_.dc(), &bounds));
  // The source has turned blue by now, so red proves that the picture came from the storage.
  EXPECT_EQ(RGB(255, 0, 0), canvas_.pixel());
  object->lpVtbl->Release(object);
  storage->lpVtbl->Release(storage);
  bytes->lpVtbl->Release(bytes);
}

// A new compound file in memory, let go with the holder.
struct MemoryStorage {
  ILockBytes* bytes = nullptr;
  IStorage* storage = nullptr;
  // If either step fails, `storage` stays null; the static DIB test asserts on that before using
  // it.
  MemoryStorage() {
    if (SUCCEEDED(CreateILockBytesOnHGlobal(nullptr, TRUE, &bytes)))
      StgCreateDocfileOnILockBytes(bytes, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &storage);
  }
  // The storage writes into `bytes`, so it is released first.
  ~MemoryStorage() {
    if (storage) storage->lpVtbl->Release(storage);
    if (bytes) bytes->lpVtbl->Release(bytes);
  }
};

// A data object offering one picture only: a DIB (TYMED_HGLOBAL) or a
// bitmap (TYMED_GDI) of 4 x 4 pixels of one colour, or DIB bytes whose
// header claims more than they hold.
struct Picture {
  IDataObject iface;
  CLIPFORMAT format = CF_DIB;
  COLORREF colour = RGB(0, 160, 0);
  bool damaged = false;
};
Picture* offered_picture(IDataObject* f) { return reinterpret_cast<Picture*>(f); }
// Header and pixels share one block. At 32 bits a pixel there is no colour table and no row
// padding, so the size is 40 + side * side * 4: 104 bytes for side 4 and 56 for side 2. A positive
// height means rows from the bottom up, which a single colour does not show.
std::vector<BYTE> packed_dib(COLORREF colour, LONG side) {
  std::vector<BYTE> out(sizeof(BITMAPINFOHEADER) + static_cast<size_t>(side) * side * 4);
  const BITMAPINFOHEADER h = {sizeof h, side, side, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  memcpy(out.data(), &h, sizeof h);
  // DIB pixels are stored as blue, green, red, while a COLORREF has red in its low byte, so the
  // parts are placed one by one. The fourth byte stays 0 from the vector.
  for (size_t k = sizeof h; k + 4 <= out.size(); k += 4) {
    out[k] = GetBValue(colour);
    out[k + 1] = GetGValue(colour);
    out[k + 2] = GetRValue(colour);
  }
  return out;
}
HRESULT STDMETHODCALLTYPE p_query(IDataObject* f, FORMATETC* format) {
  const Picture* p = offered_picture(f);
  const DWORD tymed = p->format == CF_BITMAP ? TYMED_GDI : TYMED_HGLOBAL;
  return format->cfFormat == p->format && (format->tymed & tymed) ? S_OK : DV_E_FORMATETC;
}
HRESULT STDMETHODCALLTYPE p_get(IDataObject* f, FORMATETC* format, STGMEDIUM* medium) {
  const Picture* p = offered_picture(f);
  *medium = STGMEDIUM{};
  if (p_query(f, format) != S_OK) return DV_E_FORMATETC;
  std::vector<BYTE> dib = packed_dib(p->colour, 4);
  // Cuts 104 bytes to 96 while the header still claims 4 x 4 pixels, so the last two pixels are
  // missing.
  if (p->damaged) dib.resize(dib.size() - 8);
  if (p->format == CF_BITMAP) {
    HDC screen = GetDC(nullptr);
    // The pixels start right after the header, as there is no colour table. CBM_INIT copies them
    // into the new bitmap, so the vector may go when the function returns.
    medium->hBitmap = CreateDIBitmap(screen, reinterpret_cast<BITMAPINFOHEADER*>(dib.data()), CBM_INIT,
                                     dib.data() + sizeof(BITMAPINFOHEADER),
                                     reinterpret_cast<BITMAPINFO*>(dib.data()), DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    medium->tymed = TYMED_GDI;
    return S_OK;
  }
  medium->hGlobal = GlobalAlloc(GMEM_MOVEABLE, dib.size());
  memcpy(GlobalLock(medium->hGlobal), dib.data(), dib.size());
  GlobalUnlock(medium->hGlobal);
  medium->tymed = TYMED_HGLOBAL;
  return S_OK;
}
const IDataObjectVtbl kPicture = {d_qi,    d_ref, d_ref,  p_get, d_here,  p_query,
                                  d_canon, d_set, d_enum, d_adv, d_unadv, d_enumadv};

// A DIB or a bitmap alone makes a static DIB object: it draws the picture
// stretched over the rectangle, gives it back as a DIB of its size at
// 96 dpi, and draws it again loaded from its storage. DIB bytes shorter
// than their header says make nothing.
TEST_F(DataCache, ADibOrABitmapAloneMakesAStaticDibObject) {
  const CLSID kStaticDib = {0x00000316, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
  for (CLIPFORMAT format : {CLIPFORMAT{CF_DIB}, CLIPFORMAT{CF_BITMAP}}) {
    SCOPED_TRACE(format);
    Picture picture{{&kPicture}, format};
    EXPECT_EQ(OLE_S_STATIC, OleQueryCreateFromData(&picture.iface));
    MemoryStorage memory;
    IStorage* storage = memory.storage;
    ASSERT_NE(nullptr, storage);
    IOleObject* object = nullptr;
    ASSERT_EQ(OLE_S_STATIC, OleCreateFromData(&picture.iface, &IID_IOleObject, OLERENDER_DRAW, nullptr, nullptr,
                                              storage, reinterpret_cast<void**>(&object)));
    CLSID clsid{};
    ASSERT_EQ(S_OK, ReadClassStg(storage, &clsid));
    EXPECT_EQ(0, memcmp(&clsid, &kStaticDib, sizeof clsid));
    Canvas canvas;
    RECT bounds = {10, 10, 30, 30};
    ASSERT_EQ(S_OK, OleDraw(reinterpret_cast<IUnknown*>(object), DVASPECT_CONTENT, canvas.dc(), &bounds));
    EXPECT_EQ(RGB(0, 160, 0), canvas.pixel(10, 10));
    EXPECT_EQ(RGB(0, 160, 0), canvas.pixel(29, 29)) << "stretched over the whole rectangle";
    // The right and bottom edges of a RECT lie outside it: pixels 10 to 29 are painted and 30
    // stays white.
    EXPECT_EQ(RGB(255, 255, 255), canvas.pixel(30, 30));
    IDataObject* data = nullptr;
    ASSERT_EQ(S_OK, object->lpVtbl->QueryInterface(object, &IID_IDataObject, reinterpret_cast<void**>(&data)));
    FORMATETC dib = {CF_DIB, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    ASSERT_EQ(S_OK, data->lpVtbl->GetData(data, &dib, &medium));
    // 104 bytes are expected for both offers, so the bitmap, too, must come back as a DIB of 32
    // bits a pixel.
    EXPECT_EQ(packed_dib(RGB(0, 160, 0), 4).size(), GlobalSize(medium.hGlobal));
    ReleaseStgMedium(&medium);
    IViewObject2* view = nullptr;
    ASSERT_EQ(S_OK, object->lpVtbl->QueryInterface(object, &IID_IViewObject2, reinterpret_cast<void**>(&view)));
    SIZEL extent{};
    EXPECT_EQ(S_OK, view->lpVtbl->GetExtent(view, DVASPECT_CONTENT, -1, nullptr, &extent));
    // Four pixels at 96 dpi in HIMETRIC: 10160 / 96 gives 105, the fraction dropped by integer
    // division.
    EXPECT_EQ(4 * 2540 / 96, extent.cx);
    view->lpVtbl->Release(view);
    data->lpVtbl->Release(data);
    EXPECT_EQ(0u, object->lpVtbl->Release(object));
    Canvas again;
    ASSERT_EQ(S_OK, OleLoad(storage, &IID_IOleObject, nullptr, reinterpret_cast<void**>(&object)));
    ASSERT_EQ(S_OK, OleDraw(reinterpret_cast<IUnknown*>(object), DVASPECT_CONTENT, again.dc(), &bounds));
    EXPECT_EQ(RGB(0, 160, 0), again.pixel());
    object->lpVtbl->Release(object);
  }
  Picture damaged{{&kPicture}, CF_DIB};
  damaged.damaged = true;
  MemoryStorage memory;
  void* out = &out;
  EXPECT_EQ(OLE_E_STATIC, OleCreateFromData(&damaged.iface, &IID_IOleObject, OLERENDER_DRAW, nullptr, nullptr,
                                            memory.storage, &out));
  EXPECT_EQ(nullptr, out);
}

// The cache draws a DIB entry when the aspect has no metafile picture, and
// refuses to draw one whose bytes do not hold what their header says.
TEST_F(DataCache, ADibEntryIsDrawnStretchedAndADamagedOneIsRefused) {
  FORMATETC dib = {CF_DIB, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  DWORD connection = 0;
  ASSERT_EQ(S_OK, cache_->lpVtbl->Cache(cache_, &dib, ADVF_NODATA, &connection));
  // A 2 x 2 picture for a 20 x 20 rectangle: drawn at its own size from (10, 10), it would not
  // reach the pixel read at (20, 20).
  const std::vector<BYTE> bits = packed_dib(RGB(0, 0, 200), 2);
  STGMEDIUM medium{};
  medium.tymed = TYMED_HGLOBAL;
  medium.hGlobal = GlobalAlloc(GMEM_MOVEABLE, bits.size());
  memcpy(GlobalLock(medium.hGlobal), bits.data(), bits.size());
  GlobalUnlock(medium.hGlobal);
  // TRUE gives the block to the cache, so `medium` is not released here and can be filled anew
  // below.
  ASSERT_EQ(S_OK, cache_->lpVtbl->SetData(cache_, &dib, &medium, TRUE));
  ASSERT_EQ(S_OK, canvas_.draw(view_));
  EXPECT_EQ(RGB(0, 0, 200), canvas_.pixel());
  // Bytes cut short are no DIB.
  medium.tymed = TYMED_HGLOBAL;
  medium.hGlobal = GlobalAlloc(GMEM_MOVEABLE, bits.size() - 4);
  memcpy(GlobalLock(medium.hGlobal), bits.data(), bits.size() - 4);
  GlobalUnlock(medium.hGlobal);
  // 52 bytes under a header that needs 56. FALSE leaves the block with the test whatever the
  // result, hence the release that follows.
  EXPECT_EQ(DV_E_STGMEDIUM, cache_->lpVtbl->SetData(cache_, &dib, &medium, FALSE));
  ReleaseStgMedium(&medium);
}

}  // namespace
