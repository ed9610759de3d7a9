// Paste Special over a data object of the test's own: the entries it gives
// are listed for Paste, those of a link type it gives for Paste Link, each
// name filled with the descriptor's type name; the choice, the link flag,
// the icon picture and the extent go back; a bad request is refused.
#include <gtest/gtest.h>
#include <string.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "descriptor_read.h"
#include "globalmem.h"
#include "kvplat_responder.h"
#include "ole2.h"
#include "oledlg.h"
#include "state_dir.h"

namespace {

// Registering a name again returns the same number, so formats can be compared by calling this
// each time.
CLIPFORMAT format(const char* name) { return static_cast<CLIPFORMAT>(RegisterClipboardFormatA(name)); }

// Gives an object descriptor ("Kv Sketch", 2540 x 1270), an embedded object
// and, when linkable, a link source.
struct Source {
  // Must stay the first member: src casts the interface pointer straight to Source.
  IDataObject iface;
  bool linkable = true;
  bool descriptor = true;
};
Source* src(IDataObject* d) { return reinterpret_cast<Source*>(d); }
HRESULT STDMETHODCALLTYPE q(IDataObject*, const IID*, void** out) {
  *out = nullptr;
  return E_NOINTERFACE;
}
// A constant count: the fixture owns the source, so the AddRef and Release of the dialog must not
// free it.
ULONG STDMETHODCALLTYPE ref(IDataObject*) { return 1; }
// The one rule behind both query and get. The medium matters for the descriptor and the embedding,
// which need HGLOBAL and ISTORAGE in the mask; the link source is given for whatever medium is
// asked.
bool gives(Source* s, const FORMATETC* f) {
  if (f->cfFormat == format("Object Descriptor")) return s->descriptor && (f->tymed & TYMED_HGLOBAL);
  if (f->cfFormat == format("Embedded Object")) return (f->tymed & TYMED_ISTORAGE) != 0;
  if (f->cfFormat == format("Link Source")) return s->linkable;
  return false;
}
// Only the descriptor is really rendered. The other formats just answer the query, which is all
// the dialog asks of them.
HRESULT STDMETHODCALLTYPE get(IDataObject* d, FORMATETC* f, STGMEDIUM* m) {
  if (!gives(src(d), f) || f->cfFormat != format("Object Descriptor")) return DV_E_FORMATETC;
  const char16_t type[] = u"Kv Sketch";
  // A 52 byte header and ten UTF-16 units with the NUL, 20 bytes, make 72.
  const size_t size = 52 + sizeof type;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  auto* bytes = static_cast<uint8_t*>(GlobalLock(block));
  // Thirteen 32-bit words fill the 52 bytes. Words 6 and 7 (bytes 24 and 28) are the extent, and
  // word 11 (byte 44) is the offset of the type name, 52, just behind the header.
  const uint32_t head[13] = {static_cast<uint32_t>(size), 0x12345678, 0, 0, 0, 1, 2540, 1270, 0, 0, 0, 52, 0};
  memcpy(bytes, head, sizeof head);
  memcpy(bytes + 52, type, sizeof type);
  GlobalUnlock(block);
  m->tymed = TYMED_HGLOBAL;
  m->hGlobal = block;
  // With no release object, ReleaseStgMedium frees the block itself, so ownership passes to the
  // caller.
  m->pUnkForRelease = nullptr;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE here(IDataObject*, FORMATETC*, STGMEDIUM*) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE query(IDataObject* d, FORMATETC* f) { return gives(src(d), f) ? S_OK : DV_E_FORMATETC; }
HRESULT STDMETHODCALLTYPE canon(IDataObject*, FORMATETC*, FORMATETC*) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE set(IDataObject*, FORMATETC*, STGMEDIUM*, BOOL) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE enumerate(IDataObject*, DWORD, void**) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE adv(IDataObject*, FORMATETC*, DWORD, void*, DWORD*) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE unadv(IDataObject*, DWORD) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE enum_adv(IDataObject*, void**) { return E_NOTIMPL; }
// The order is that of IDataObject's methods; ref serves for both AddRef and Release.
const IDataObjectVtbl kSource = {q, ref, ref, get, here, query, canon, set, enumerate, adv, unadv, enum_adv};

// Clicks the ids in turn; before each click the list's lines are read.
struct Clicks {
  explicit Clicks(std::vector<int> i) : ids(std::move(i)) {}
  std::vector<int> ids;
  // The next id to click. At the end it tells how many clicks were used.
  size_t at = 0;
  // One list per click, taken before it: lists[0] is the dialog as it opened, lists[1] what the
  // first click left.
  std::vector<std::vector<std::string>> lists;
  std::vector<BOOL> link_enabled;
};
// Called by the modal loop through kvplat_set_modal_responder, with the test's Clicks as ctx. It
// records the list and the state of Paste Link, then answers with the next id.
int CALLBACK click(const KVPLAT_MODAL* loop, LONG_PTR* value, void* ctx) {
  auto* c = static_cast<Clicks*>(ctx);
  // Other kinds of modal loop, and calls after the ids have run out, are passed on without
  // recording anything.
  if (loop->kind != KVPLAT_MODAL_DIALOG || c->at >= c->ids.size()) return KVPLAT_MODAL_PASS;
  std::vector<std::string> lines;
  const int n = static_cast<int>(SendDlgItemMessageA(loop->hwnd, IDC_PS_DISPLAYLIST, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    char buf[256] = {};
    SendDlgItemMessageA(loop->hwnd, IDC_PS_DISPLAYLIST, LB_GETTEXT, i, reinterpret_cast<LPARAM>(buf));
    lines.push_back(buf);
  }
  c->lists.push_back(lines);
  c->link_enabled.push_back(IsWindowEnabled(GetDlgItem(loop->hwnd, IDC_PS_PASTELINK)));
  *value = c->ids[c->at++];
  return KVPLAT_MODAL_CLICK;
}

// Holds a source, four entries and one link type, joined into a valid request that each test then
// alters.
class PasteSpecial : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string dir;
    ASSERT_NO_FATAL_FAILURE(test_state_dir(&dir));
    // The interface has no constructor to set its table, so this must come before the request is
    // used.
    source_.iface.lpVtbl = &kSource;
    entries_[0] = entry("Object Descriptor", TYMED_HGLOBAL, OLEUIPASTE_PASTE, "%s Object");
    entries_[1] = entry("Embedded Object", TYMED_ISTORAGE, OLEUIPASTE_PASTE, "Embedded %s");
    // Carries both flags, so it is listed for Paste and, when the source is linkable, for Paste
    // Link as well.
    entries_[2] = entry("Link Source", TYMED_HGLOBAL, OLEUIPASTE_PASTE | OLEUIPASTE_LINKANYTYPE, "Link to %s");
    // The source does not know this format, so the entry must stay out of the lists.
    entries_[3] = entry("Kv Nothing", TYMED_HGLOBAL, OLEUIPASTE_PASTE, "never");
    link_types_[0] = format("Link Source");
    request_.cbStruct = sizeof request_;
    request_.dwFlags = PSF_SELECTPASTE;
    request_.lpSrcDataObj = &source_.iface;
    request_.arrPasteEntries = entries_;
    request_.cPasteEntries = 4;
    request_.arrLinkTypes = link_types_;
    request_.cLinkTypes = 1;
  }
  // The responder's context is a local of the test body, so it must not stay registered after the
  // test.
  void TearDown() override { kvplat_set_modal_responder(nullptr, nullptr); }
  // The same text serves as list name and result text; both keep the caller's pointer, which is a
  // literal here.
  static OLEUIPASTEENTRYA entry(const char* name, DWORD tymed, DWORD flags, const char* shown) {
    OLEUIPASTEENTRYA e{};
    e.fmtetc = FORMATETC{format(name), nullptr, DVASPECT_CONTENT, -1, tymed};
    e.lpstrFormatName = shown;
    e.lpstrResultText = shown;
    e.dwFlags = flags;
    return e;
  }
  Source source_;
  OLEUIPASTEENTRYA entries_[4];
  UINT link_types_[1];
  OLEUIPASTESPECIALA request_{};
};

TEST_F(PasteSpecial, ListsWhatTheDataGivesAndAnswersTheChoice) {
  // The answer, index and link flag expected after the clicks, and the lines the dialog opens
  // with. In the second case the link list has a single row, which stands for entry 2, so selected
  // is 2 and not 0. In the third the source gives no link, so the click on Paste Link leaves Paste
  // in force and OK answers entry 0.
  struct Case {
    bool linkable;
    std::vector<int> clicks;
    UINT answer;
    int selected;
    BOOL link;
    std::vector<std::string> first_list;
  } cases[] = {
      {true, {IDOK}, OLEUI_OK, 0, FALSE, {"Kv Sketch Object", "Embedded Kv Sketch", "Link to Kv Sketch"}},
      {true, {IDC_PS_PASTELINK, IDOK}, OLEUI_OK, 2, TRUE,
       {"Kv Sketch Object", "Embedded Kv Sketch", "Link to Kv Sketch"}},
      {false, {IDC_PS_PASTELINK, IDOK}, OLEUI_OK, 0, FALSE, {"Kv Sketch Object", "Embedded Kv Sketch"}},
      {true, {IDCANCEL}, OLEUI_CANCEL, -1, FALSE, {"Kv Sketch Object", "Embedded Kv Sketch", "Link to Kv Sketch"}},
  };
  // The same request serves for all cases, so what one call leaves must be reset by the next: the
  // second ends with index 2 and the link flag set, the third must come back with 0 and FALSE.
  for (const Case& c : cases) {
    source_.linkable = c.linkable;
    Clicks clicks(c.clicks);
    kvplat_set_modal_responder(click, &clicks);
    EXPECT_EQ(c.answer, OleUIPasteSpecialA(&request_));
    EXPECT_EQ(c.selected, request_.nSelectedIndex);
    EXPECT_EQ(c.link, request_.fLink);
    // Guards the indexing below; it fails if the dialog never opened.
    ASSERT_FALSE(clicks.lists.empty());
    EXPECT_EQ(c.first_list, clicks.lists[0]);
    EXPECT_EQ(c.linkable ? TRUE : FALSE, clicks.link_enabled[0]);
    EXPECT_EQ(nullptr, request_.hMetaPict);
    // Read after the click on Paste Link and before OK, so it shows the refilled list.
    if (c.link) {
      EXPECT_EQ((std::vector<std::string>{"Link to Kv Sketch"}), clicks.lists[1]);
    }
  }
}

TEST_F(PasteSpecial, AsAnIconTheSourcesIconPictureAndExtentComeBack) {
  // The first click checks the box, the second takes it over into the request.
  Clicks clicks({IDC_PS_DISPLAYASICON, IDOK});
  kvplat_set_modal_responder(click, &clicks);
  ASSERT_EQ(static_cast<UINT>(OLEUI_OK), OleUIPasteSpecialA(&request_));
  EXPECT_TRUE(request_.dwFlags & PSF_CHECKDISPLAYASICON);
  // An ASSERT, because the handle is locked and freed below.
  ASSERT_NE(nullptr, request_.hMetaPict);
  auto* picture = static_cast<METAFILEPICT*>(GlobalLock(request_.hMetaPict));
  ASSERT_NE(nullptr, picture);
  EXPECT_EQ(MM_ANISOTROPIC, picture->mm);
  EXPECT_NE(nullptr, picture->hMF);
  // Freeing the global block does not free the metafile inside it, and its handle can be read only
  // while the block is locked, so it is deleted first.
  DeleteMetaFile(picture->hMF);
  GlobalUnlock(request_.hMetaPict);
  GlobalFree(request_.hMetaPict);
  // The extent from the descriptor's words 6 and 7 comes back unchanged.
  EXPECT_EQ(2540, request_.sizel.cx);
  EXPECT_EQ(1270, request_.sizel.cy);
}

TEST_F(PasteSpecial, NothingToPasteLeavesOnlyCancel) {
  // Without the descriptor and the link, only the embedding is listed;
  // with no entry given at all OK does nothing and Cancel ends it.
  source_.descriptor = false;
  source_.linkable = false;
  // Entry 0 is then the only candidate, and with descriptor off the source does not give it, so
  // both lists are empty.
  request_.cPasteEntries = 1;  // only the descriptor entry
  Clicks clicks({IDOK, IDCANCEL});
  kvplat_set_modal_responder(click, &clicks);
  EXPECT_EQ(static_cast<UINT>(OLEUI_CANCEL), OleUIPasteSpecialA(&request_));
  EXPECT_TRUE(clicks.lists[0].empty());
  // Both clicks were used, so OK did not end the dialog; otherwise Cancel would not have been
  // reached.
  EXPECT_EQ(2u, clicks.at);
}

// No responder is set here: the requests must be refused before a dialog opens.
TEST_F(PasteSpecial, ABadRequestIsRefusedWithItsCode) {
  EXPECT_EQ(static_cast<UINT>(OLEUI_ERR_STRUCTURENULL), OleUIPasteSpecialA(nullptr));
  struct Case {
    // Breaks one field of an otherwise valid request, so the code returned can be laid to that
    // field alone.
    std::function<void(OLEUIPASTESPECIALA&)> spoil;
    UINT code;
  } cases[] = {
      {[](OLEUIPASTESPECIALA& r) { r.cbStruct = 40; }, OLEUI_ERR_CBSTRUCTINCORRECT},
      {[](OLEUIPASTESPECIALA& r) { r.hWndOwner = reinterpret_cast<HWND>(0x7777); }, OLEUI_ERR_HWNDOWNERINVALID},
      {[](OLEUIPASTESPECIALA& r) { r.cPasteEntries = 0; }, OLEUI_IOERR_ARRPASTEENTRIESINVALID},
      {[](OLEUIPASTESPECIALA& r) { r.arrPasteEntries = nullptr; }, OLEUI_IOERR_ARRPASTEENTRIESINVALID},
      {[](OLEUIPASTESPECIALA& r) { r.arrLinkTypes = nullptr; }, OLEUI_IOERR_ARRLINKTYPESINVALID},
  };
  for (const Case& c : cases) {
    // A fresh copy each time, so one case's damage does not carry over into the next.
    OLEUIPASTESPECIALA bad = request_;
    c.spoil(bad);
    EXPECT_EQ(c.code, OleUIPasteSpecialA(&bad));
  }
}

}  // namespace

namespace {

// The descriptor is outside input: what lies outside the block is not read.
TEST(DescriptorRead, OffsetsOutsideTheBlockGiveNoTypeName) {
  // Builds a descriptor with a 52 byte header, the given name offset and the text right behind the
  // header, whatever the offset says.
  const auto block = [](uint32_t offset, std::u16string text) {
    std::vector<uint8_t> b(52, 0);
    // "Sketch" with its NUL is seven units, so the size is 52 + 14 = 66; offset 400 lies past
    // that.
    const uint32_t size = static_cast<uint32_t>(52 + text.size() * 2);
    memcpy(b.data(), &size, 4);
    const int32_t cx = 2540, cy = 1270;
    // Bytes 24, 28 and 44 are the places the source above fills through words 6, 7 and 11.
    memcpy(b.data() + 24, &cx, 4);
    memcpy(b.data() + 28, &cy, 4);
    memcpy(b.data() + 44, &offset, 4);
    for (char16_t c : text) {
      // UTF-16 with the low byte first. The NUL is written only if the string holds it, which is
      // why the cases give the length 7 explicitly.
      b.push_back(static_cast<uint8_t>(c & 0xFF));
      b.push_back(static_cast<uint8_t>(c >> 8));
    }
    return b;
  };
  struct Case {
    std::vector<uint8_t> bytes;
    // A bad name offset still counts as read, with an empty name; only a block shorter than the
    // header, 51 bytes, is refused.
    bool read;
    std::string type_name;
  } cases[] = {
      {block(52, std::u16string(u"Sketch\0", 7)), true, "Sketch"},
      {block(52, u"Sketch"), true, "Sketch"},  // no NUL: ends with the block
      {block(0, std::u16string(u"Sketch\0", 7)), true, ""},
      {block(53, std::u16string(u"Sketch\0", 7)), true, ""},   // odd
      {block(400, std::u16string(u"Sketch\0", 7)), true, ""},  // past the end
      {block(20, std::u16string(u"Sketch\0", 7)), true, ""},   // inside the header
      {std::vector<uint8_t>(51, 0), false, ""},
  };
  for (const Case& c : cases) {
    kvoledlg::DescriptorInfo info;
    EXPECT_EQ(c.read, kvoledlg::read_descriptor(c.bytes.data(), c.bytes.size(), &info));
    EXPECT_EQ(c.type_name, info.type_name);
    // The extent must survive a bad name offset, and stays 0 when the block is refused.
    EXPECT_EQ(c.read ? 2540 : 0, info.extent.cx);
  }
}

}  // namespace
