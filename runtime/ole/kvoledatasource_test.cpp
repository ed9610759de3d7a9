// The thread's clipboard data source over a copy of an object, and the
// format enumerator it hands out.
#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>

#include <string>
#include <vector>

#include "comclass.h"
#include "globalmem.h"
#include "ole/api/kvoledatasource.h"
#include "kvroi.h"
#include "ole/api/kvroiapp.h"
#include "ole/kvoleobject_local.h"
#include "windows.h"

namespace {

// The copy of an object as the data source holds it: a data object that
// renders what it is told to and an embedded object with a type name.
struct Copy {
  IDataObject data;
  IOleObject ole;
  int refs = 1;
  std::u16string type_name = u"Test Document";
  std::vector<CLIPFORMAT> offers;  // formats the copy renders itself
  int gets = 0;

  static Copy* of(IDataObject* d) { return reinterpret_cast<Copy*>(d); }
  static Copy* of(IOleObject* o) { return reinterpret_cast<Copy*>(reinterpret_cast<char*>(o) - offsetof(Copy, ole)); }

  static HRESULT STDMETHODCALLTYPE query(IDataObject* d, const IID* iid, void** out) {
    Copy* self = of(d);
    if (IsEqualGUID(iid, &IID_IUnknown) || IsEqualGUID(iid, &IID_IDataObject)) *out = &self->data;
    else if (IsEqualGUID(iid, &IID_IOleObject)) *out = &self->ole;
    else return *out = nullptr, E_NOINTERFACE;
    ++self->refs;
    return S_OK;
  }
  static ULONG STDMETHODCALLTYPE addref(IDataObject* d) { return ++of(d)->refs; }
  static ULONG STDMETHODCALLTYPE release(IDataObject* d) { return --of(d)->refs; }
  static HRESULT STDMETHODCALLTYPE get(IDataObject* d, FORMATETC* f, STGMEDIUM* m) {
    Copy* self = of(d);
    ++self->gets;
    for (CLIPFORMAT c : self->offers)
      if (c == f->cfFormat) {
        m->tymed = TYMED_HGLOBAL;
        m->hGlobal = GlobalAlloc(GMEM_MOVEABLE, 4);
        m->pUnkForRelease = nullptr;
        return S_OK;
      }
    return DV_E_FORMATETC;
  }
  static HRESULT STDMETHODCALLTYPE query_get(IDataObject* d, FORMATETC* f) {
    for (CLIPFORMAT c : of(d)->offers)
      if (c == f->cfFormat) return S_OK;
    return DV_E_FORMATETC;
  }
  static HRESULT STDMETHODCALLTYPE ole_query(IOleObject* o, const IID* iid, void** out) {
    return query(&of(o)->data, iid, out);
  }
  static ULONG STDMETHODCALLTYPE ole_addref(IOleObject* o) { return ++of(o)->refs; }
  static ULONG STDMETHODCALLTYPE ole_release(IOleObject* o) { return --of(o)->refs; }
  static HRESULT STDMETHODCALLTYPE user_type(IOleObject* o, DWORD form, LPOLESTR* name) {
    if (form != USERCLASSTYPE_FULL) return E_INVALIDARG;
    const std::u16string& text = of(o)->type_name;
    *name = static_cast<LPOLESTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(char16_t)));
    memcpy(*name, text.c_str(), (text.size() + 1) * sizeof(char16_t));
    return S_OK;
  }

  Copy() {
    static IDataObjectVtbl data_vtbl = [] {
      IDataObjectVtbl v{};
      v.QueryInterface = query;
      v.AddRef = addref;
      v.Release = release;
      v.GetData = get;
      v.QueryGetData = query_get;
      return v;
    }();
    static IOleObjectVtbl ole_vtbl = [] {
      IOleObjectVtbl v{};
      v.QueryInterface = ole_query;
      v.AddRef = ole_addref;
      v.Release = ole_release;
      v.GetUserType = user_type;
      return v;
    }();
    data.lpVtbl = &data_vtbl;
    ole.lpVtbl = &ole_vtbl;
  }
};

// A data source owned by a thread state of its own, offering a copy (as
// SetClipboard leaves it once the clipboard holds one reference).
struct Offer : ::testing::Test {
  KvOleDataSource source{};
  Copy copy;
  void SetUp() override {
    ASSERT_GE(KVROI_Init(), 0);
    KvOleDataSource_Construct(&source);
    KvOleDataSource_SetOwner(&source, KVROI_ThreadTableFind());
  }
  void TearDown() override { KVROI_Term(); }
  IDataObject* offer(uint32_t link, HGLOBAL descriptor = nullptr) {
    source.object = &copy.data;
    source.descriptor = descriptor;
    source.link = link;
    auto* d = reinterpret_cast<IDataObject*>(&source);
    d->lpVtbl->AddRef(d);
    --copy.refs;  // the caller's reference went to the clipboard
    return d;
  }
  std::vector<FORMATETC> listed(IDataObject* d) {
    IEnumFORMATETC* e = nullptr;
    EXPECT_EQ(S_OK, d->lpVtbl->EnumFormatEtc(d, DATADIR_GET, reinterpret_cast<void**>(&e)));
    std::vector<FORMATETC> all;
    FORMATETC f[10];
    ULONG got = 0;
    if (e != nullptr && SUCCEEDED(e->lpVtbl->Next(e, 10, f, &got))) all.assign(f, f + got);
    if (e != nullptr) e->lpVtbl->Release(e);
    return all;
  }
  CLIPFORMAT format(const char* name) { return static_cast<CLIPFORMAT>(RegisterClipboardFormatA(name)); }
};

TEST_F(Offer, TheFormatListHasFiveFormatsWithoutTheLinkFlagAndSevenWithIt) {
  struct Case {
    uint32_t link;
    std::vector<std::pair<CLIPFORMAT, DWORD>> formats;
  } const cases[] = {
      {0,
       {{format("Object Descriptor"), TYMED_HGLOBAL},
        {format("Embedded Object"), TYMED_ISTORAGE},
        {CF_METAFILEPICT, TYMED_MFPICT},
        {CF_BITMAP, TYMED_GDI},
        {CF_TEXT, TYMED_HGLOBAL}}},
      {1,
       {{format("Object Descriptor"), TYMED_HGLOBAL},
        {format("Embedded Object"), TYMED_ISTORAGE},
        {CF_METAFILEPICT, TYMED_MFPICT},
        {CF_BITMAP, TYMED_GDI},
        {CF_TEXT, TYMED_HGLOBAL},
        {format("Link Source"), TYMED_ISTORAGE},
        {format("Link Source Descriptor"), TYMED_HGLOBAL}}},
  };
  for (const Case& c : cases) {
    IDataObject* d = offer(c.link);
    const std::vector<FORMATETC> all = listed(d);
    ASSERT_EQ(c.formats.size(), all.size()) << "link " << c.link;
    for (size_t i = 0; i < all.size(); ++i) {
      EXPECT_EQ(c.formats[i].first, all[i].cfFormat) << i;
      EXPECT_EQ(c.formats[i].second, all[i].tymed) << i;
      EXPECT_EQ(nullptr, all[i].ptd);
      EXPECT_EQ(static_cast<DWORD>(DVASPECT_CONTENT), all[i].dwAspect);
      EXPECT_EQ(-1, all[i].lindex);
    }
    // The enumerators' references came and went with the source's.
    EXPECT_EQ(1, copy.refs);
    EXPECT_EQ(0u, d->lpVtbl->Release(d));
    EXPECT_EQ(0, copy.refs);
    EXPECT_EQ(nullptr, source.object);
    copy.refs = 1;
  }
}

TEST_F(Offer, AnEmptySourceAndOtherDirectionsListNothing) {
  auto* d = reinterpret_cast<IDataObject*>(&source);
  IEnumFORMATETC* e = reinterpret_cast<IEnumFORMATETC*>(1);
  EXPECT_EQ(E_FAIL, d->lpVtbl->EnumFormatEtc(d, DATADIR_GET, reinterpret_cast<void**>(&e)));
  EXPECT_EQ(nullptr, e);
  EXPECT_EQ(0u, d->lpVtbl->AddRef(d));
  EXPECT_EQ(0u, d->lpVtbl->Release(d));
  void* out = nullptr;
  EXPECT_EQ(E_FAIL, d->lpVtbl->QueryInterface(d, &IID_IUnknown, &out));
  d = offer(0);
  e = reinterpret_cast<IEnumFORMATETC*>(1);
  EXPECT_EQ(E_FAIL, d->lpVtbl->EnumFormatEtc(d, DATADIR_SET, reinterpret_cast<void**>(&e)));
  EXPECT_EQ(nullptr, e);
  d->lpVtbl->Release(d);
}

TEST_F(Offer, TheSourceRendersTheDescriptorAndTheTypeNameAndLeavesPicturesToTheCopy) {
  HGLOBAL descriptor = GlobalAlloc(GMEM_MOVEABLE, 8);
  memcpy(GlobalLock(descriptor), "DESCRIPT", 8);
  GlobalUnlock(descriptor);
  copy.type_name = u"Sheet \u8868";  // a double-byte character in the name
  copy.offers = {CF_BITMAP};
  IDataObject* d = offer(1, descriptor);

  FORMATETC f{format("Object Descriptor"), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM m{};
  ASSERT_EQ(S_OK, d->lpVtbl->GetData(d, &f, &m));
  EXPECT_EQ(static_cast<DWORD>(TYMED_HGLOBAL), m.tymed);
  EXPECT_NE(descriptor, m.hGlobal);  // a copy, the source keeps its own
  EXPECT_EQ(0, memcmp(GlobalLock(m.hGlobal), "DESCRIPT", 8));
  GlobalUnlock(m.hGlobal);
  GlobalFree(m.hGlobal);

  f = FORMATETC{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  ASSERT_EQ(S_OK, d->lpVtbl->GetData(d, &f, &m));
  const std::string expected = "Sheet \x95\x5C";
  EXPECT_EQ(expected.size() + 1, GlobalSize(m.hGlobal));
  EXPECT_EQ(expected, static_cast<const char*>(GlobalLock(m.hGlobal)));
  GlobalUnlock(m.hGlobal);
  GlobalFree(m.hGlobal);

  const int before = copy.gets;
  f = FORMATETC{CF_BITMAP, nullptr, DVASPECT_CONTENT, -1, TYMED_GDI};
  EXPECT_EQ(S_OK, d->lpVtbl->GetData(d, &f, &m));
  EXPECT_EQ(before + 1, copy.gets);
  GlobalFree(m.hGlobal);

  // "Link Source" is listed and never rendered: refused by the source when
  // the copy does not offer it, a plain failure when it does.
  f = FORMATETC{format("Link Source"), nullptr, DVASPECT_CONTENT, -1, TYMED_ISTORAGE};
  EXPECT_EQ(DV_E_FORMATETC, d->lpVtbl->GetData(d, &f, &m));
  copy.offers.push_back(format("Link Source"));
  EXPECT_EQ(E_FAIL, d->lpVtbl->GetData(d, &f, &m));
  EXPECT_EQ(DV_E_FORMATETC, d->lpVtbl->SetData(d, &f, &m, FALSE));
  d->lpVtbl->Release(d);
  EXPECT_EQ(nullptr, source.descriptor);  // freed with the last reference
}

TEST_F(Offer, QueriesCompareTheFormatAndTheMediumOnly) {
  IDataObject* d = offer(0);
  struct Case {
    CLIPFORMAT format;
    DWORD tymed;
    DWORD aspect;
    HRESULT expected;
  } const cases[] = {
      {format("Object Descriptor"), TYMED_HGLOBAL, DVASPECT_ICON, S_OK},
      {format("Embedded Object"), TYMED_ISTORAGE, DVASPECT_CONTENT, S_OK},
      {CF_TEXT, TYMED_HGLOBAL, DVASPECT_CONTENT, S_OK},
      {CF_TEXT, TYMED_ISTREAM, DVASPECT_CONTENT, DV_E_FORMATETC},
      {format("Embedded Object"), TYMED_HGLOBAL, DVASPECT_CONTENT, DV_E_FORMATETC},
      {CF_BITMAP, TYMED_GDI, DVASPECT_CONTENT, DV_E_FORMATETC},
  };
  for (const Case& c : cases) {
    FORMATETC f{c.format, nullptr, c.aspect, -1, c.tymed};
    EXPECT_EQ(c.expected, d->lpVtbl->QueryGetData(d, &f)) << c.format << " " << c.tymed;
  }
  d->lpVtbl->Release(d);
}

TEST_F(Offer, TheTextIsWrittenIntoTheCallersBlockResizedToTheName) {
  IDataObject* d = offer(0);
  FORMATETC f{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM m{};
  m.tymed = TYMED_HGLOBAL;
  EXPECT_EQ(E_FAIL, d->lpVtbl->GetDataHere(d, &f, &m));  // no block of the caller's
  m.hGlobal = GlobalAlloc(GMEM_MOVEABLE, 2);
  ASSERT_EQ(S_OK, d->lpVtbl->GetDataHere(d, &f, &m));
  EXPECT_EQ(std::string("Test Document"), static_cast<const char*>(GlobalLock(m.hGlobal)));
  EXPECT_EQ(14u, GlobalSize(m.hGlobal));
  GlobalUnlock(m.hGlobal);
  GlobalFree(m.hGlobal);
  d->lpVtbl->Release(d);
}

TEST_F(Offer, TheOfferOutlivesTheSourceOnTheClipboardAfterTheFlush) {
  IStorage* storage = nullptr;
  ASSERT_EQ(S_OK, StgCreateDocfile(nullptr, STGM_DELETEONRELEASE | STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE,
                                   0, &storage));
  IStream* stream = nullptr;
  ASSERT_EQ(S_OK, storage->lpVtbl->CreateStream(storage, u"CONTENTS", STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE,
                                                0, 0, &stream));
  ULONG written = 0;
  stream->lpVtbl->Write(stream, "abc", 3, &written);
  stream->lpVtbl->Release(stream);
  const CLSID clsid = {0x6B7C01FF, 0x4B56, 0x11D2, {0x9E, 0x31, 0x00, 0x60, 0x08, 0x4B, 0x56, 0x70}};
  HGLOBAL descriptor = KvMakeObjectDescriptor(&clsid, DVASPECT_CONTENT, 2540, 1270, 0, 0, 0, u"Test Document", u"Orders");
  ASSERT_NE(nullptr, descriptor);
  ASSERT_EQ(S_OK, KvOleDataSource_SetClipboard(&source, &copy.data, storage, descriptor, 0));

  IDataObject* on = nullptr;
  ASSERT_EQ(S_OK, OleGetClipboard(&on));
  std::vector<CLIPFORMAT> offered;
  for (const FORMATETC& f : listed(on)) offered.push_back(f.cfFormat);
  on->lpVtbl->Release(on);
  for (CLIPFORMAT f : {format("Object Descriptor"), format("Embedded Object"), CLIPFORMAT{CF_METAFILEPICT},
                       CLIPFORMAT{CF_BITMAP}, CLIPFORMAT{CF_TEXT}})
    EXPECT_NE(offered.end(), std::find(offered.begin(), offered.end(), f)) << f;
  EXPECT_EQ(offered.end(), std::find(offered.begin(), offered.end(), format("Link Source")));

  KvOleDataSource_Destroy(&source);
  EXPECT_EQ(0, copy.refs);  // the copy went with the source
  EXPECT_EQ(nullptr, source.object);

  ASSERT_TRUE(OpenClipboard(nullptr));
  const char* text = static_cast<const char*>(GlobalLock(GetClipboardData(CF_TEXT)));
  ASSERT_NE(nullptr, text);
  EXPECT_STREQ("Test Document", text);
  const auto* d = static_cast<const uint8_t*>(GlobalLock(GetClipboardData(format("Object Descriptor"))));
  ASSERT_NE(nullptr, d);
  uint32_t type_at = 0, source_at = 0;
  memcpy(&type_at, d + 44, 4);
  memcpy(&source_at, d + 48, 4);
  EXPECT_EQ(52u, type_at);
  EXPECT_EQ(std::u16string(u"Test Document"), std::u16string(reinterpret_cast<const char16_t*>(d + type_at)));
  EXPECT_EQ(std::u16string(u"Orders"), std::u16string(reinterpret_cast<const char16_t*>(d + source_at)));
  CloseClipboard();

  ASSERT_EQ(S_OK, OleGetClipboard(&on));
  FORMATETC f{format("Embedded Object"), nullptr, DVASPECT_CONTENT, -1, TYMED_ISTORAGE};
  STGMEDIUM m{};
  ASSERT_EQ(S_OK, on->lpVtbl->GetData(on, &f, &m));
  ASSERT_EQ(static_cast<DWORD>(TYMED_ISTORAGE), m.tymed);
  auto* copied = static_cast<IStorage*>(m.pstg);
  ASSERT_EQ(S_OK, copied->lpVtbl->OpenStream(copied, u"CONTENTS", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream));
  char back[4] = {};
  ULONG got = 0;
  stream->lpVtbl->Read(stream, back, 3, &got);
  stream->lpVtbl->Release(stream);
  EXPECT_STREQ("abc", back);
  ReleaseStgMedium(&m);
  on->lpVtbl->Release(on);
}

}  // namespace
