// The OLE clipboard: a data object's formats promised on the platform
// clipboard, rendered when read, all kept after the flush; a storage
// travels as a compound file in global memory.
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "globalmem.h"
#include "ole2.h"
#include "oleenum_local.h"
#include "state_dir.h"
#include "winuser.h"

namespace {

// A data object giving a text, a storage holding one stream, and a format
// it promises but cannot give.
struct Source {
  // First member, so that src can cast the interface pointer back to the Source.
  IDataObject iface;
  int refs = 1;
  // Counts calls of get and here, including those that fail, which lets a test tell a kept block
  // from one rendered again.
  int renders = 0;
  UINT embedded = RegisterClipboardFormatA("Embedded Object");
  UINT broken = RegisterClipboardFormatA("Kv Broken");
};
Source* src(IDataObject* f) { return reinterpret_cast<Source*>(f); }

// Refuses every interface, so the tests also show that the clipboard uses the object through the
// pointer it was given.
HRESULT STDMETHODCALLTYPE q(IDataObject*, const IID*, void** out) {
  *out = nullptr;
  return E_NOINTERFACE;
}
ULONG STDMETHODCALLTYPE add(IDataObject* f) { return ++src(f)->refs; }
// Reaching zero deletes nothing: the Source is a member of the test fixture, and the count is only
// there to be checked.
ULONG STDMETHODCALLTYPE rel(IDataObject* f) { return --src(f)->refs; }
HRESULT STDMETHODCALLTYPE get(IDataObject* f, FORMATETC* format, STGMEDIUM* medium) {
  ++src(f)->renders;
  // The storage format is refused here and served by here alone, so its success proves the
  // GetDataHere path; the broken format fails in both.
  if (format->cfFormat != CF_TEXT) return DV_E_FORMATETC;
  medium->tymed = TYMED_HGLOBAL;
  // Seven bytes are the six letters of the text and its terminating null, which clipboard_text
  // relies on.
  medium->hGlobal = GlobalAlloc(GMEM_MOVEABLE, 7);
  memcpy(GlobalLock(medium->hGlobal), "Sketch", 7);
  GlobalUnlock(medium->hGlobal);
  // With no release object the block becomes the receiver's, so this source exercises the handover
  // in render, not the copy.
  medium->pUnkForRelease = nullptr;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE here(IDataObject* f, FORMATETC* format, STGMEDIUM* medium) {
  ++src(f)->renders;
  // The storage must be supplied by the caller; this method only adds a stream to it.
  if (format->cfFormat != src(f)->embedded || medium->tymed != TYMED_ISTORAGE) return DV_E_FORMATETC;
  auto* stg = static_cast<IStorage*>(medium->pstg);
  IStream* s = nullptr;
  stg->lpVtbl->CreateStream(stg, u"data", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &s);
  s->lpVtbl->Write(s, "embedded", 8, nullptr);
  s->lpVtbl->Release(s);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE query(IDataObject*, FORMATETC*) { return S_OK; }
HRESULT STDMETHODCALLTYPE canon(IDataObject*, FORMATETC*, FORMATETC*) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE set(IDataObject*, FORMATETC*, STGMEDIUM*, BOOL) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE enumerate(IDataObject* f, DWORD, void** out) {
  Source* s = src(f);
  std::vector<FORMATETC> list = {
      {static_cast<CLIPFORMAT>(s->embedded), nullptr, DVASPECT_CONTENT, -1, TYMED_ISTORAGE},
      {CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL},
      {CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL},  // once on the clipboard
      {static_cast<CLIPFORMAT>(s->broken), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL},
      {CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_FILE},  // no clipboard form
  };
  *out = oleenum::FormatEnum::make(list);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE adv(IDataObject*, FORMATETC*, DWORD, void*, DWORD*) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE unadv(IDataObject*, DWORD) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE enumadv(IDataObject*, void**) { return E_NOTIMPL; }
const IDataObjectVtbl kSource = {q, add, rel, get, here, query, canon, set, enumerate, adv, unadv, enumadv};

// Reads the text as any other program would, straight from the platform clipboard. An absent text
// gives an empty string, distinct from the marker for a clipboard that would not open.
std::string clipboard_text() {
  std::string out;
  if (!OpenClipboard(nullptr)) return "(not open)";
  if (HANDLE h = GetClipboardData(CF_TEXT)) {
    out = static_cast<const char*>(GlobalLock(h));
    GlobalUnlock(h);
  }
  CloseClipboard();
  return out;
}

// Makes the whole round trip: the reader copies the clipboard block, opens it as a compound file,
// and the stream written by here is read back. Each failing step has its own marker text.
std::string storage_stream(IDataObject* data, UINT cf) {
  FORMATETC f = {static_cast<CLIPFORMAT>(cf), nullptr, DVASPECT_CONTENT, -1, TYMED_ISTORAGE};
  STGMEDIUM m{};
  if (data->lpVtbl->GetData(data, &f, &m) != S_OK) return "(no storage)";
  auto* stg = static_cast<IStorage*>(m.pstg);
  IStream* s = nullptr;
  std::string out = "(no stream)";
  if (stg->lpVtbl->OpenStream(stg, u"data", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s) == S_OK) {
    char buf[32];
    ULONG n = 0;
    s->lpVtbl->Read(s, buf, sizeof buf, &n);
    out.assign(buf, n);
    s->lpVtbl->Release(s);
  }
  // Releases the storage, and with it the copied block underneath.
  ReleaseStgMedium(&m);
  return out;
}

class OleClipboard : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string dir;
    ASSERT_NO_FATAL_FAILURE(test_state_dir(&dir));
    ASSERT_EQ(S_OK, OleInitialize(nullptr));
    source_.iface.lpVtbl = &kSource;
  }
  void TearDown() override {
    // Drops the clipboard's reference while source_ still exists; otherwise the clipboard would
    // keep a pointer into a destroyed fixture.
    OleSetClipboard(nullptr);
    OleUninitialize();
  }
  Source source_;
};

TEST_F(OleClipboard, PromisedFormatsRenderWhenReadAndStayAfterTheFlush) {
  ASSERT_EQ(S_OK, OleSetClipboard(&source_.iface));
  // One reference is the test's own and the other is held by the clipboard.
  EXPECT_EQ(2, source_.refs);
  EXPECT_EQ(S_OK, OleIsCurrentClipboard(&source_.iface));
  EXPECT_EQ(0, source_.renders);  // nothing rendered before it is asked for
  ASSERT_TRUE(OpenClipboard(nullptr));
  // Five entries are enumerated, but the repeated text and the file-only one are dropped, leaving
  // the storage, the text and the broken format.
  EXPECT_EQ(3, CountClipboardFormats());
  CloseClipboard();
  EXPECT_EQ("Sketch", clipboard_text());

  IDataObject* reader = nullptr;
  ASSERT_EQ(S_OK, OleGetClipboard(&reader));
  EXPECT_EQ("embedded", storage_stream(reader, source_.embedded));
  IEnumFORMATETC* formats = nullptr;
  ASSERT_EQ(S_OK, reader->lpVtbl->EnumFormatEtc(reader, DATADIR_GET, reinterpret_cast<void**>(&formats)));
  FORMATETC f[5];
  ULONG got = 0;
  // Asking for five when three are expected would expose an extra entry.
  formats->lpVtbl->Next(formats, 5, f, &got);
  ASSERT_EQ(3u, got);
  EXPECT_EQ(source_.embedded, f[0].cfFormat);
  // The clipboard itself holds only global memory here; the storage medium comes from the record
  // of promises, which is why this is checked before the flush.
  EXPECT_EQ(static_cast<DWORD>(TYMED_ISTORAGE), f[0].tymed);
  EXPECT_EQ(CF_TEXT, f[1].cfFormat);
  formats->lpVtbl->Release(formats);

  ASSERT_EQ(S_OK, OleFlushClipboard());
  EXPECT_EQ(1, source_.refs);  // let go
  EXPECT_EQ(S_FALSE, OleIsCurrentClipboard(&source_.iface));
  // Taken after the flush, which asks the source for all the promised formats again, even those
  // already read.
  const int renders = source_.renders;
  EXPECT_EQ("Sketch", clipboard_text());
  // The same reader still works, because it depends on the clipboard and not on the source.
  EXPECT_EQ("embedded", storage_stream(reader, source_.embedded));
  EXPECT_EQ(renders, source_.renders);  // kept, not rendered again
  reader->lpVtbl->Release(reader);
  EXPECT_EQ(S_OK, OleFlushClipboard());  // nothing left to flush
}

TEST_F(OleClipboard, AnotherOwnerTakingTheClipboardLetsTheDataObjectGo) {
  ASSERT_EQ(S_OK, OleSetClipboard(&source_.iface));
  EXPECT_EQ(2, source_.refs);
  HWND other = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(OpenClipboard(other));
  ASSERT_TRUE(EmptyClipboard());
  CloseClipboard();
  // The reference is gone as soon as EmptyClipboard returns, since the old owner window is told by
  // a message that is sent, not posted.
  EXPECT_EQ(1, source_.refs);
  EXPECT_EQ(S_FALSE, OleIsCurrentClipboard(&source_.iface));
  DestroyWindow(other);
  // Setting null empties the clipboard and promises nothing.
  ASSERT_EQ(S_OK, OleSetClipboard(&source_.iface));
  ASSERT_EQ(S_OK, OleSetClipboard(nullptr));
  EXPECT_EQ(1, source_.refs);
  EXPECT_EQ("", clipboard_text());
}

}  // namespace
