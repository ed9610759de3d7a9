// Monikers saved in streams and loaded back: file, item and composite
// monikers in the moniker stream form byte for byte, names of any length
// and outside the ANSI code page, damaged and short streams refused; and a
// link made from data whose "Link Source" holds a saved moniker.
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "com_test_registry.h"
#include "globalmem.h"
#include "ole2.h"
#include "winctl.h"

namespace {

// Checks moniker saving and loading through the public OLE calls, with streams held in global
// memory. parsed() builds a moniker from short strings, memory_stream() and contents() turn bytes
// into a stream and back, and each test compares names, bytes or error codes. The last test puts a
// saved moniker into LinkData, a hand-made data object, and has a link created from it. Monikers,
// streams and interfaces returned by the helpers belong to the test, which releases them.
const CLSID kFileClass = {0x00000303, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const CLSID kItemClass = {0x00000304, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const CLSID kCompositeClass = {0x00000309, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// Joins the parts from left to right. The first is a file unless it starts with '!'; the others
// are items, and one leading '!' is skipped because it is passed as the delimiter. So
// "C:\kv\orders.kvt" and "!Sheet1" give a file followed by the item "Sheet1".
IMoniker* parsed(const std::vector<std::u16string>& parts) {
  IMoniker* whole = nullptr;
  for (size_t i = 0; i < parts.size(); ++i) {
    IMoniker* m = nullptr;
    if (i == 0 && parts[0][0] != u'!')
      EXPECT_EQ(S_OK, CreateFileMoniker(parts[0].c_str(), &m));
    else
      EXPECT_EQ(S_OK, CreateItemMoniker(u"!", parts[i].c_str() + (parts[i][0] == u'!'), &m));
    IMoniker* next = nullptr;
    // On the first round whole is null, and composing null with a moniker gives that moniker. The
    // result holds its own references, so both inputs are released below.
    EXPECT_EQ(S_OK, CreateGenericComposite(whole, m, &next));
    if (whole) whole->lpVtbl->Release(whole);
    m->lpVtbl->Release(m);
    whole = next;
  }
  return whole;
}

IStream* memory_stream(const std::string& bytes = "") {
  IStream* s = nullptr;
  // TRUE makes the stream free its memory on its last release.
  EXPECT_EQ(S_OK, CreateStreamOnHGlobal(nullptr, TRUE, &s));
  if (!bytes.empty()) s->lpVtbl->Write(s, bytes.data(), static_cast<ULONG>(bytes.size()), nullptr);
  LARGE_INTEGER start{};
  // Writing leaves the position at the end; without the rewind a load would find nothing to read.
  s->lpVtbl->Seek(s, start, STREAM_SEEK_SET, nullptr);
  return s;
}
std::string contents(IStream* s) {
  HGLOBAL block = nullptr;
  GetHGlobalFromStream(s, &block);
  STATSTG st;
  // The length comes from Stat because the memory block may be larger than the stream. Reading the
  // block directly also leaves the stream's position alone.
  s->lpVtbl->Stat(s, &st, STATFLAG_NONAME);
  std::string out(static_cast<const char*>(GlobalLock(block)), static_cast<size_t>(st.cbSize.QuadPart));
  GlobalUnlock(block);
  return out;
}
IPersistStream* persist_of(IMoniker* m) {
  IPersistStream* p = nullptr;
  EXPECT_EQ(S_OK, m->lpVtbl->QueryInterface(m, &IID_IPersistStream, reinterpret_cast<void**>(&p)));
  return p;
}

class MonikerStreams : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(S_OK, CoInitialize(nullptr)); }
  void TearDown() override { CoUninitialize(); }
};

TEST_F(MonikerStreams, FileItemAndCompositeMonikersLoadBackAsTheyWereSaved) {
  // Starts at 6 characters and grows by 5 until it reaches 3001; the file name makes it 3008, far
  // beyond MAX_PATH.
  std::u16string deep = u"C:\\kv\\";
  while (deep.size() < 3000) deep += u"deep\\";
  deep += u"far.kvd";
  // The name mixing German and Chinese characters can hardly fit one ANSI code page, so it comes
  // back whole only if the UTF-16 text is the one used.
  const struct {
    std::vector<std::u16string> parts;
    const CLSID* clsid;
  } cases[] = {
      {{u"C:\\kv\\orders.kvt"}, &kFileClass},
      {{u"!Sheet1"}, &kItemClass},
      {{u"C:\\kv\\orders.kvt", u"!Sheet1", u"!R1C1:R2C2"}, &kCompositeClass},
      {{u"C:\\kv\\Gr\u00fc\u00dfe \u6587\u66f8.kvt", u"!\u00c9t\u00e9"}, &kCompositeClass},
      {{deep}, &kFileClass},
  };
  for (const auto& c : cases) {
    IMoniker* m = parsed(c.parts);
    const std::u16string name = shown(m);
    IPersistStream* persist = persist_of(m);
    CLSID clsid{};
    ASSERT_EQ(S_OK, persist->lpVtbl->GetClassID(persist, &clsid));
    EXPECT_TRUE(IsEqualGUID(&clsid, c.clsid));
    ULARGE_INTEGER size{};
    ASSERT_EQ(S_OK, persist->lpVtbl->GetSizeMax(persist, &size));
    IStream* s = memory_stream();
    ASSERT_EQ(S_OK, OleSaveToStream(persist, s));
    const std::string bytes = contents(s);
    // GetSizeMax covers the body alone; OleSaveToStream adds the 16 bytes of the class.
    EXPECT_EQ(size.QuadPart + sizeof(CLSID), bytes.size());
    EXPECT_EQ(0, memcmp(bytes.data(), c.clsid, sizeof(CLSID)));
    LARGE_INTEGER start{};
    // Saving left the position at the end, and loading starts from wherever the stream stands.
    s->lpVtbl->Seek(s, start, STREAM_SEEK_SET, nullptr);
    IMoniker* back = nullptr;
    ASSERT_EQ(S_OK, OleLoadFromStream(s, &IID_IMoniker, reinterpret_cast<void**>(&back)));
    EXPECT_EQ(name, shown(back));
    EXPECT_EQ(S_OK, back->lpVtbl->IsEqual(back, m));
    back->lpVtbl->Release(back);
    s->lpVtbl->Release(s);
    persist->lpVtbl->Release(persist);
    m->lpVtbl->Release(m);
  }
}

TEST_F(MonikerStreams, TheStreamFormIsTheMonikerFormByteForByte) {
  // The form is full of NULs, so its length has to be given; otherwise the string would end at the
  // first one. The path has 8 characters: 9 ANSI bytes with the NUL, 16 bytes (0x10) of UTF-16,
  // and an extension of 4 + 2 + 16 = 22 (0x16). The whole is 65 bytes.
  const std::string file_form("\0\0"                        // no parent directories
                              "\x09\0\0\0" "C:\\a.kvd\0"    // the ANSI path with its NUL
                              "\xFF\xFF\xAD\xDE"            // end of server, version
                              "\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0"
                              "\x16\0\0\0" "\x10\0\0\0" "\x03\0"  // the UTF-16 path
                              "C\0:\0\\\0a\0.\0k\0v\0d\0",
                              2 + 4 + 9 + 4 + 20 + 10 + 16);
  // Two texts of 8 bytes: a length of 4, the character, its NUL and the same character in UTF-16.
  const std::string item_x("\x04\0\0\0" "!\0" "!\0"  // delimiter: ANSI with its NUL, then UTF-16
                           "\x04\0\0\0" "x\0" "x\0",
                           16);
  const struct {
    std::vector<std::u16string> parts;
    std::string form;
  } cases[] = {{{u"C:\\a.kvd"}, file_form}, {{u"!x"}, item_x}};
  for (const auto& c : cases) {
    IMoniker* m = parsed(c.parts);
    IStream* s = memory_stream();
    // Save is called on the moniker itself, so no class comes before the form.
    ASSERT_EQ(S_OK, m->lpVtbl->Save(m, s, TRUE));
    EXPECT_EQ(c.form, contents(s));
    // A moniker of the class loads the form into itself.
    IMoniker* other = parsed(c.parts[0][0] == u'!' ? std::vector<std::u16string>{u"!other"}
                                                    : std::vector<std::u16string>{u"C:\\other"});
    IStream* in = memory_stream(c.form);
    // The target starts with another name, so a match afterwards shows that Load replaced it.
    ASSERT_EQ(S_OK, other->lpVtbl->Load(other, in));
    EXPECT_EQ(shown(m), shown(other));
    in->lpVtbl->Release(in);
    other->lpVtbl->Release(other);
    s->lpVtbl->Release(s);
    m->lpVtbl->Release(m);
  }
}

TEST_F(MonikerStreams, ShortOrDamagedStreamsAreRefusedAndLoadNothing) {
  // A composite has a count, classes and both kinds of part, so the cuts below fall inside every
  // kind of field.
  IMoniker* m = parsed({u"C:\\kv\\orders.kvt", u"!Sheet1"});
  IStream* s = memory_stream();
  IPersistStream* persist = persist_of(m);
  ASSERT_EQ(S_OK, OleSaveToStream(persist, s));
  persist->lpVtbl->Release(persist);
  m->lpVtbl->Release(m);
  const std::string whole = contents(s);
  s->lpVtbl->Release(s);
  // Every shorter stream fails.
  for (size_t n = 0; n < whole.size(); ++n) {
    IStream* cut = memory_stream(whole.substr(0, n));
    // Starts as a non-null pointer, so finding null afterwards proves that the failed call cleared
    // it.
    void* out = &out;
    EXPECT_TRUE(FAILED(OleLoadFromStream(cut, &IID_IMoniker, &out))) << n;
    EXPECT_EQ(nullptr, out) << n;
    cut->lpVtbl->Release(cut);
  }
  const std::string composite(reinterpret_cast<const char*>(&kCompositeClass), sizeof(CLSID));
  const std::string item(reinterpret_cast<const char*>(&kItemClass), sizeof(CLSID));
  const std::string file(reinterpret_cast<const char*>(&kFileClass), sizeof(CLSID));
  const std::string item_x("\x04\0\0\0!\0!\0\x04\0\0\0x\0x\0", 16);
  // Each row is a class followed by a body broken in one way, and the code tells which check
  // caught it: STG_E_READFAULT for a length the stream cannot hold, STG_E_INVALIDHEADER for a
  // wrong form. In the row with the huge count, 32 bytes follow the count, which leaves room for
  // at most 32 / 16 = 2 parts. The row after the composite of one has a second part that is itself
  // a composite.
  const struct {
    std::string bytes;
    HRESULT want;
  } damaged[] = {
      {item + std::string("\xFF\xFF\xFF\x7F", 4), STG_E_READFAULT},                    // a length beyond the stream
      {item + std::string("\x02\0\0\0!!", 6), STG_E_INVALIDHEADER},                   // no NUL
      {item + std::string("\x03\0\0\0!\0!", 7), STG_E_INVALIDHEADER},                 // half a UTF-16 character
      {composite + std::string("\xFF\xFF\xFF\xFF", 4) + item + item_x, STG_E_INVALIDHEADER},  // a count of parts too big
      {composite + std::string("\x01\0\0\0", 4) + item + item_x, STG_E_INVALIDHEADER},        // a composite of one
      {composite + std::string("\x02\0\0\0", 4) + item + item_x + composite + item_x, STG_E_INVALIDHEADER},
      {file + std::string("\x01\0\x02\0\0\0a\0", 8), STG_E_INVALIDHEADER},  // a relative path going up
  };
  for (const auto& d : damaged) {
    IStream* bad = memory_stream(d.bytes);
    void* out = &out;
    EXPECT_EQ(d.want, OleLoadFromStream(bad, &IID_IMoniker, &out));
    EXPECT_EQ(nullptr, out);
    bad->lpVtbl->Release(bad);
  }
  // The null stream is refused before the null object is looked at; with a stream, a null object
  // would be saved as a null class.
  EXPECT_EQ(E_INVALIDARG, OleSaveToStream(nullptr, nullptr));
}

// A data object that offers a link: "Link Source" as a stream holding the
// source's saved moniker and class.
struct LinkData {
  // Must stay the first member: l_get casts the interface pointer back to LinkData.
  IDataObject iface;
  // Empty means that no link is offered.
  std::string link_source;
};
// Answers any interface id with the same object and counts no reference.
HRESULT STDMETHODCALLTYPE l_qi(IDataObject* f, const IID*, void** out) {
  *out = f;
  return S_OK;
}
// Serves as both AddRef and Release. The objects are locals of the test, so the count has no
// effect on their lifetime.
ULONG STDMETHODCALLTYPE l_ref(IDataObject*) { return 1; }
HRESULT STDMETHODCALLTYPE l_get(IDataObject* f, FORMATETC* format, STGMEDIUM* medium) {
  auto* d = reinterpret_cast<LinkData*>(f);
  *medium = STGMEDIUM{};
  // Registering the same name again gives the same format number, so this can be compared with
  // what the caller registered. tymed is a set of flags, and a stream must be among those
  // accepted.
  if (d->link_source.empty() || format->cfFormat != RegisterClipboardFormatA("Link Source") ||
      !(format->tymed & TYMED_ISTREAM))
    return DV_E_FORMATETC;
  medium->tymed = TYMED_ISTREAM;
  // A new stream for each call, handed over to the caller with the medium.
  medium->pstm = memory_stream(d->link_source);
  LARGE_INTEGER end{};
  medium->pstm->lpVtbl->Seek(medium->pstm, end, STREAM_SEEK_END, nullptr);  // where a writer leaves it
  return S_OK;
}
HRESULT STDMETHODCALLTYPE l_here(IDataObject*, FORMATETC*, STGMEDIUM*) { return DV_E_FORMATETC; }
// Says yes to every format, so a missing link comes to light only in l_get.
HRESULT STDMETHODCALLTYPE l_query(IDataObject*, FORMATETC*) { return S_OK; }
HRESULT STDMETHODCALLTYPE l_canon(IDataObject*, FORMATETC*, FORMATETC*) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE l_set(IDataObject*, FORMATETC*, STGMEDIUM*, BOOL) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE l_enum(IDataObject*, DWORD, void**) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE l_adv(IDataObject*, FORMATETC*, DWORD, void*, DWORD*) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE l_unadv(IDataObject*, DWORD) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE l_enumadv(IDataObject*, void**) { return E_NOTIMPL; }
// The entries must follow the order of IDataObjectVtbl; l_ref stands twice, for AddRef and
// Release.
const IDataObjectVtbl kLinkData = {l_qi,    l_ref, l_ref,  l_get, l_here,  l_query,
                                   l_canon, l_set, l_enum, l_adv, l_unadv, l_enumadv};

TEST_F(MonikerStreams, ALinkIsMadeFromDataWhoseLinkSourceHoldsTheSourcesMoniker) {
  ILockBytes* bytes = nullptr;
  IStorage* storage = nullptr;
  ASSERT_EQ(S_OK, CreateILockBytesOnHGlobal(nullptr, TRUE, &bytes));
  ASSERT_EQ(S_OK, StgCreateDocfileOnILockBytes(bytes, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &storage));
  // The test makes no file at this path; the link is judged by the name it reports.
  IMoniker* source = parsed({u"C:\\kv\\missing.kvd", u"!Chart"});
  IStream* s = memory_stream();
  IPersistStream* persist = persist_of(source);
  ASSERT_EQ(S_OK, OleSaveToStream(persist, s));
  persist->lpVtbl->Release(persist);
  const CLSID source_class = {0x6B7C0401, 0x4B56, 0x11D2, {0x9E, 0x31, 0x00, 0x60, 0x08, 0x4B, 0x56, 0x70}};
  // Follows the moniker directly, as the save left the position at its end.
  ASSERT_EQ(S_OK, WriteClassStm(s, &source_class));
  LinkData data{{&kLinkData}, contents(s)};
  s->lpVtbl->Release(s);

  EXPECT_EQ(S_OK, OleQueryLinkFromData(&data.iface));
  IOleLink* link = nullptr;
  ASSERT_EQ(S_OK, OleCreateLinkFromData(&data.iface, &IID_IOleLink, OLERENDER_NONE, nullptr, nullptr, storage,
                                        reinterpret_cast<void**>(&link)));
  LPOLESTR name = nullptr;
  // The name is allocated for the caller, who frees it with CoTaskMemFree.
  ASSERT_EQ(S_OK, link->lpVtbl->GetSourceDisplayName(link, &name));
  EXPECT_EQ(shown(source), std::u16string(name));
  CoTaskMemFree(name);
  link->lpVtbl->Release(link);

  // Without a link, or with a damaged one, nothing is made.
  void* out = &out;
  // The cut at 60 bytes falls just behind the ANSI path: 16 for the class, 4 for the count, 16 for
  // the first part's class, 2 for the up-count, 4 for the length and 18 for the path with its NUL.
  // The count of 2 still passes, since 40 bytes follow it, and the next field is the one that
  // comes up short.
  const struct {
    std::string link_source;
    HRESULT want;
  } refused[] = {{"", DV_E_FORMATETC}, {data.link_source.substr(0, 60), STG_E_READFAULT}};
  for (const auto& r : refused) {
    LinkData bad{{&kLinkData}, r.link_source};
    EXPECT_EQ(r.want, OleCreateLinkFromData(&bad.iface, &IID_IOleLink, OLERENDER_NONE, nullptr, nullptr, storage, &out));
    EXPECT_EQ(nullptr, out);
  }
  source->lpVtbl->Release(source);
  storage->lpVtbl->Release(storage);
  bytes->lpVtbl->Release(bytes);
}

}  // namespace
