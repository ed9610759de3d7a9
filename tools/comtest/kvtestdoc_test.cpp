// kvtestdoc.dll driven through its interfaces by the test's own small
// container: verbs, in-place activation with menus and tool space, text
// and metafile data, ".kvd" files and their "!" items, storage, the open
// window and the active document.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "command_output.h"
#include "filled_metafile.h"
#include "objbase.h"
// After objbase.h: the monikers build on its types.
#include "moniker.h"
#include "state_dir.h"
#include "test_container.h"
#include "testdoc_server.h"

namespace {

using kvtest::Container;
using kvtest::query;
using kvtest::unref;

// Runs the document server inside the test process and checks each answer against a fake container
// that logs the calls made back to it. Every test starts from the TestDoc fixture, which makes one
// container with windows and one document attached to it. The tests then send verbs, data, files
// or storages and compare the container's log, the document's text or its drawing with what they
// expect. Server behaviour is steered through modes that belong to the library and not to one
// document, so a changed mode must be put back before the next test.
const CLSID kDocument = KVTESTDOC_CLSID_INIT;


// The text of the object's CF_TEXT data.
std::string text_of(IUnknown* object) {
  IDataObject* data = query<IDataObject>(object, IID_IDataObject);
  // A missing interface and a failed GetData both give "?", so a failure shows up as a text
  // mismatch in the caller's comparison.
  if (!data) return "?";
  FORMATETC f = {CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM m{};
  std::string out = "?";
  if (data->lpVtbl->GetData(data, &f, &m) == S_OK) {
    // The bytes are read up to their terminating NUL and copied into the string while the block is
    // locked; ReleaseStgMedium then frees the block.
    out = static_cast<const char*>(GlobalLock(m.hGlobal));
    GlobalUnlock(m.hGlobal);
    ReleaseStgMedium(&m);
  }
  unref(data);
  return out;
}

// A Windows path of a new file in the test's state directory.
std::string state_file(const std::string& name, std::string* host = nullptr) {
  std::string dir;
  test_state_dir(&dir);
  // The process id in the name keeps test processes that run at the same time from writing each
  // other's files.
  const std::string path = dir + "/" + std::to_string(getpid()) + "_" + name;
  if (host) *host = path;
  char windows[MAX_PATH];
  // The same file gets two spellings: the host path for std::ofstream and outside programs, the
  // Windows path for the OLE calls.
  kvplat_path_from_host(path.c_str(), windows, sizeof windows);
  return windows;
}

// Gives each test its own container and document, and checks at the end that the library has no
// object left alive. SetUp registers the server before creating the document by class; TearDown
// undoes the steps in reverse.
class TestDoc : public ::testing::Test {
 protected:
  void SetUp() override {
    // OleInitialize answers S_FALSE when the thread is already initialized, which is fine here, so
    // success is tested and not S_OK.
    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
    // An ASSERT inside a helper only leaves the helper; this wrapper makes SetUp stop as well.
    ASSERT_NO_FATAL_FAILURE(register_test_doc());
    container = new Container;
    ASSERT_NO_FATAL_FAILURE(kvtest::make_windows(container));
    ASSERT_EQ(S_OK, CoCreateInstance(&kDocument, nullptr, CLSCTX_INPROC_SERVER, &IID_IOleObject,
                                     reinterpret_cast<void**>(&object)));
    ASSERT_EQ(S_OK, object->lpVtbl->SetClientSite(object, container->client_site()));
  }
  // Runs even when SetUp stopped half way, hence the null checks. The document is closed and loses
  // its site before its reference is dropped, so it lets go of the container before the container
  // itself is released.
  void TearDown() override {
    if (object) {
      object->lpVtbl->Close(object, OLECLOSE_NOSAVE);
      object->lpVtbl->SetClientSite(object, nullptr);
    }
    unref(object);
    if (container) container->release();
    // Modes outlive the document because the library holds them; without this a test that failed
    // early would pass its setting on to the next one.
    test_doc_mode(KVTESTDOC_MODE_TOOL_SPACE, KVTESTDOC_TOOL_SPACE);
    test_doc_mode(KVTESTDOC_MODE_REFUSE_DEACTIVATE, 0);
    test_doc_mode(KVTESTDOC_MODE_CLASSDIFF, 0);
    for (DWORD mode : {KVTESTDOC_MODE_STOPPED, KVTESTDOC_MODE_SHEET, KVTESTDOC_MODE_FAIL_PUT,
                       KVTESTDOC_MODE_REFUSE_SET_DATA})
      test_doc_mode(mode, 0);
    // A reference to a document that a test forgot to drop fails here. The count has to be read
    // before OleUninitialize, which may unload the library.
    EXPECT_EQ(test_doc_live_objects(), 0);
    OleUninitialize();
  }
  // A plain cast that adds no reference, so the result must not be released.
  IUnknown* unknown() { return reinterpret_cast<IUnknown*>(object); }
  HRESULT verb(LONG v) {
    // DoVerb gets a copy of the rectangle, so the container's own position stays as it was.
    RECT r = container->position;
    return object->lpVtbl->DoVerb(object, v, nullptr, container->client_site(), -1, container->site_window, &r);
  }
  // Reads the titles by position from left to right, since the order of the groups is what the
  // test checks. Without a shared menu the list is empty.
  std::vector<std::string> shared_menu_titles() {
    std::vector<std::string> out;
    if (!container->shared_menu) return out;
    for (int k = 0; k < GetMenuItemCount(container->shared_menu); ++k) {
      char text[32] = "";
      GetMenuStringA(container->shared_menu, (UINT)k, text, sizeof text, MF_BYPOSITION);
      out.push_back(text);
    }
    return out;
  }

  // A new document loaded from the storage, or null.
  static IOleObject* loaded_from(IStorage* stg) {
    IOleObject* copy = nullptr;
    if (CoCreateInstance(&kDocument, nullptr, CLSCTX_INPROC_SERVER, &IID_IOleObject,
                         reinterpret_cast<void**>(&copy)) != S_OK)
      return nullptr;
    IPersistStorage* ps = query<IPersistStorage>(reinterpret_cast<IUnknown*>(copy), IID_IPersistStorage);
    // Loading straight after creation is the order IPersistStorage asks for: an object gets its
    // storage once, before it is otherwise used.
    const HRESULT hr = ps ? ps->lpVtbl->Load(ps, stg) : E_NOINTERFACE;
    unref(ps);
    if (hr != S_OK) unref(copy);
    return copy;
  }

  // Counted like a COM object: the fixture holds one reference, which TearDown gives back with
  // release().
  Container* container = nullptr;
  IOleObject* object = nullptr;
};

TEST_F(TestDoc, ListsItsTwoVerbs) {
  IEnumOLEVERB* verbs = nullptr;
  ASSERT_EQ(S_OK, object->lpVtbl->EnumVerbs(object, reinterpret_cast<void**>(&verbs)));
  // One slot more than there are verbs, so Next must answer S_FALSE and report 2, which proves
  // that the list ends there.
  OLEVERB got[3] = {};
  ULONG fetched = 0;
  EXPECT_EQ(S_FALSE, verbs->lpVtbl->Next(verbs, 3, got, &fetched));
  ASSERT_EQ(fetched, 2u);
  const struct {
    LONG verb;
    const char* name;
  } want[] = {{0, "&Edit"}, {1, "&Open"}};
  for (ULONG k = 0; k < fetched; ++k) {
    EXPECT_EQ(got[k].lVerb, want[k].verb);
    EXPECT_EQ(comkit::narrow(comkit::from_ole(got[k].lpszVerbName)), want[k].name);
    // The enumerator allocates each name with the COM task allocator and leaves it to the caller
    // to free.
    CoTaskMemFree(got[k].lpszVerbName);
  }
  // After Reset, skipping one verb leaves the enumerator at the second, so the next fetch must
  // give verb 1.
  EXPECT_EQ(S_OK, verbs->lpVtbl->Reset(verbs));
  EXPECT_EQ(S_OK, verbs->lpVtbl->Skip(verbs, 1));
  EXPECT_EQ(S_OK, verbs->lpVtbl->Next(verbs, 1, got, &fetched));
  EXPECT_EQ(got[0].lVerb, 1);
  CoTaskMemFree(got[0].lpszVerbName);
  unref(verbs);
  EXPECT_EQ(OLEOBJ_S_INVALIDVERB, verb(7));
  // As a link whose source changed its class: refused, then served.
  test_doc_mode(KVTESTDOC_MODE_CLASSDIFF, 1);
  // The mode counts down: with 1 set, this call is refused and uses it up, and the same verb
  // succeeds on the next line.
  EXPECT_EQ(OLE_E_CLASSDIFF, verb(OLEIVERB_INPLACEACTIVATE));
  EXPECT_EQ(S_OK, verb(OLEIVERB_INPLACEACTIVATE));
}

// In place, the frame's groups stay around the document's menu, the tool
// space is asked for and set, and deactivation gives both back.
TEST_F(TestDoc, InPlaceMergesItsMenuAndTakesItsToolSpace) {
  ASSERT_EQ(S_OK, verb(OLEIVERB_PRIMARY));
  // The whole log is compared, so the order counts too: the site agrees and is told of the
  // activation before the user interface starts, and tool space is asked for before it is set. The
  // menu comes last.
  EXPECT_EQ(container->log,
            (std::vector<std::string>{"CanInPlaceActivate", "OnInPlaceActivate", "GetWindowContext", "OnUIActivate",
                                      "SetActiveObject", "document SetActiveObject", "RequestBorderSpace 0,24,0,0",
                                      "SetBorderSpace 0,24,0,0", "InsertMenus", "SetMenu"}));
  // The object's group must land between the container's own groups, not after them.
  EXPECT_EQ(shared_menu_titles(), (std::vector<std::string>{"&File", KVTESTDOC_MENU_TEXT, "&Window"}));
  EXPECT_EQ(container->border.top, KVTESTDOC_TOOL_SPACE);
  // The frame's command of the document's menu reaches the document.
  SendMessageA(container->frame_window, WM_COMMAND, KVTESTDOC_INSERT_LINE, 0);
  // The new line in the text shows that the command sent to the frame went on to the object's
  // window.
  EXPECT_EQ(text_of(unknown()), "KvTest Document\n" KVTESTDOC_INSERTED_LINE);
  // The handle is kept now so that it can still be asked about after the deactivation.
  HMENU shared = container->shared_menu;
  IOleInPlaceObject* inplace = query<IOleInPlaceObject>(unknown(), IID_IOleInPlaceObject);
  HWND window = nullptr;
  ASSERT_EQ(S_OK, inplace->lpVtbl->GetWindow(inplace, &window));
  EXPECT_EQ(GetParent(window), container->site_window);
  container->log.clear();
  ASSERT_EQ(S_OK, inplace->lpVtbl->InPlaceDeactivate(inplace));
  unref(inplace);
  // Taking down runs the other way round: the menu goes first, then the active object, and the
  // site hears of the lost user interface before the lost activation.
  EXPECT_EQ(container->log,
            (std::vector<std::string>{"SetMenu none", "RemoveMenus", "SetActiveObject none",
                                      "document SetActiveObject none", "OnUIDeactivate", "OnInPlaceDeactivate"}));
  // GetMenuItemCount answers -1 for a handle that is no menu, so this shows that the shared menu
  // was destroyed and not just emptied.
  EXPECT_EQ(GetMenuItemCount(shared), -1);
  EXPECT_FALSE(IsWindow(window));
}

TEST_F(TestDoc, ToolSpaceBeyondWhatTheFrameGrantsIsGivenUp) {
  // The frame grants up to 30 pixels. A request for 24 fits and is kept; a request for 40 is
  // turned down, and the document then sets no space at all instead of a smaller one.
  const struct {
    DWORD asked;
    LONG limit;
    LONG kept;
    const char* set;
  } cases[] = {{24, 30, 24, "SetBorderSpace 0,24,0,0"}, {40, 30, 0, "SetBorderSpace none"}};
  for (const auto& c : cases) {
    test_doc_mode(KVTESTDOC_MODE_TOOL_SPACE, c.asked);
    container->tool_space_limit = c.limit;
    container->log.clear();
    // The nines match neither expected result, so a top of 24 or 0 can only come from a call made
    // in this round.
    container->border = {9, 9, 9, 9};
    ASSERT_EQ(S_OK, verb(OLEIVERB_UIACTIVATE));
    EXPECT_TRUE(container->logged(c.set)) << c.asked;
    EXPECT_EQ(container->border.top, c.kept) << c.asked;
    IOleInPlaceObject* inplace = query<IOleInPlaceObject>(unknown(), IID_IOleInPlaceObject);
    // Each round must leave the place again, or the next verb would find the document already
    // active and not negotiate its space anew.
    ASSERT_EQ(S_OK, inplace->lpVtbl->InPlaceDeactivate(inplace));
    unref(inplace);
  }
}

TEST_F(TestDoc, ARefusedDeactivationKeepsItInPlaceUntilItLetsGo) {
  ASSERT_EQ(S_OK, verb(OLEIVERB_INPLACEACTIVATE));
  // Two refusals are set, so the first two calls answer E_FAIL and the third goes through.
  test_doc_mode(KVTESTDOC_MODE_REFUSE_DEACTIVATE, 2);
  IOleInPlaceObject* inplace = query<IOleInPlaceObject>(unknown(), IID_IOleInPlaceObject);
  HWND window = nullptr;
  ASSERT_EQ(S_OK, inplace->lpVtbl->GetWindow(inplace, &window));
  EXPECT_EQ(E_FAIL, inplace->lpVtbl->InPlaceDeactivate(inplace));
  EXPECT_EQ(E_FAIL, inplace->lpVtbl->InPlaceDeactivate(inplace));
  // A refused call must leave no half-done state: the window still stands and the site has not
  // been told of an end.
  EXPECT_TRUE(IsWindow(window));
  EXPECT_FALSE(container->logged("OnInPlaceDeactivate"));
  EXPECT_EQ(S_OK, inplace->lpVtbl->InPlaceDeactivate(inplace));
  EXPECT_FALSE(IsWindow(window));
  EXPECT_TRUE(container->logged("OnInPlaceDeactivate"));
  unref(inplace);
}

TEST_F(TestDoc, OpenShowsAWindowOfItsOwnUntilClosed) {
  ASSERT_EQ(S_OK, verb(1));
  EXPECT_EQ(container->log, (std::vector<std::string>{"OnShowWindow 1", "ShowObject"}));
  // The window is found by its title, which is the document's user type; having no parent sets it
  // apart from the in-place window, a child of the site's window.
  HWND open = FindWindowA(nullptr, KVTESTDOC_USER_TYPE);
  ASSERT_TRUE(open);
  EXPECT_EQ(GetParent(open), nullptr);
  container->log.clear();
  ASSERT_EQ(S_OK, object->lpVtbl->Close(object, OLECLOSE_NOSAVE));
  EXPECT_FALSE(IsWindow(open));
  EXPECT_EQ(container->log, (std::vector<std::string>{"OnShowWindow 0"}));
}

// ---- data ----------------------------------------------------------------------

TEST_F(TestDoc, GivesItsTextAndAMetafileOfItsDrawing) {
  EXPECT_EQ(text_of(unknown()), "KvTest Document");
  IDataObject* data = query<IDataObject>(unknown(), IID_IDataObject);
  const struct {
    CLIPFORMAT format;
    DWORD tymed;
    HRESULT answer;
  } queries[] = {{CF_TEXT, TYMED_HGLOBAL, S_OK},
                 {CF_METAFILEPICT, TYMED_MFPICT, S_OK},
                 {CF_TEXT, TYMED_MFPICT, DV_E_FORMATETC},
                 {CF_BITMAP, TYMED_GDI, DV_E_FORMATETC}};
  for (const auto& q : queries) {
    FORMATETC f = {q.format, nullptr, DVASPECT_CONTENT, -1, q.tymed};
    EXPECT_EQ(data->lpVtbl->QueryGetData(data, &f), q.answer) << q.format;
  }
  FORMATETC f = {CF_METAFILEPICT, nullptr, DVASPECT_CONTENT, -1, TYMED_MFPICT};
  STGMEDIUM m{};
  ASSERT_EQ(S_OK, data->lpVtbl->GetData(data, &f, &m));
  unref(data);
  ASSERT_EQ(m.tymed, (DWORD)TYMED_MFPICT);
  auto* pict = static_cast<METAFILEPICT*>(GlobalLock(m.hGlobal));
  ASSERT_TRUE(pict);
  // With MM_ANISOTROPIC the extents are in hundredths of a millimetre, so 7620 by 5080 is 3 by 2
  // inches at 2540 to the inch.
  EXPECT_EQ(pict->mm, MM_ANISOTROPIC);
  EXPECT_EQ(pict->xExt, KVTESTDOC_EXTENT_CX);
  EXPECT_EQ(pict->yExt, KVTESTDOC_EXTENT_CY);
  // The first call with no buffer only answers the size. The bits must be copied out before
  // ReleaseStgMedium, which deletes the metafile along with its block.
  const UINT size = GetMetaFileBitsEx(pict->hMF, 0, nullptr);
  std::vector<char> bits(size);
  ASSERT_EQ(GetMetaFileBitsEx(pict->hMF, size, bits.data()), size);
  GlobalUnlock(m.hGlobal);
  ReleaseStgMedium(&m);
  std::string host;
  state_file("drawing.wmf", &host);
  std::ofstream(host, std::ios::binary).write(bits.data(), (std::streamsize)bits.size());
  // The drawing is judged by a separate checker and not by the library that made it. The echoed rc
  // puts the checker's exit status into the captured output, so one string carries both the
  // verdict and the messages.
  const std::string out =
      kvtest::CommandOutput("/usr/bin/python3 " KV_TOOLS_DIR "/wmfcheck/wmfcheck.py '" + host + "' 2>&1; echo rc=$?");
  EXPECT_NE(out.find("rc=0"), std::string::npos) << out;
  EXPECT_NE(out.find("type 1"), std::string::npos) << out;
}

// ---- files and items ---------------------------------------------------------------

TEST_F(TestDoc, LinksToAFileAndToItsItemsByDisplayName) {
  std::string host;
  const std::string file = state_file("links.kvd", &host);
  std::ofstream(host) << KVTESTDOC_FILE_HEADER "\nfirst=Alpha line\nsecond=Beta line\n";
  const struct {
    std::string name;
    // The bare file name gives both items joined by a line end; a name after "!" gives that item
    // alone, whatever its place in the file.
    std::string text;
  } cases[] = {{file, "Alpha line\nBeta line"}, {file + "!second", "Beta line"}, {file + "!first", "Alpha line"}};
  for (const auto& c : cases) {
    IBindCtx* bc = nullptr;
    ASSERT_EQ(S_OK, CreateBindCtx(0, &bc));
    IMoniker* moniker = nullptr;
    ULONG eaten = 0;
    const std::u16string name = comkit::wide(c.name.c_str());
    // Parsing turns the display name into a moniker, and binding that moniker loads the file and,
    // where an item is named, asks the document for it. The test never creates the linked object
    // itself.
    ASSERT_EQ(S_OK, MkParseDisplayName(bc, comkit::ole(name), &eaten, &moniker)) << c.name;
    IOleObject* linked = nullptr;
    ASSERT_EQ(S_OK, moniker->lpVtbl->BindToObject(moniker, bc, nullptr, &IID_IOleObject,
                                                  reinterpret_cast<void**>(&linked)))
        << c.name;
    EXPECT_EQ(text_of(reinterpret_cast<IUnknown*>(linked)), c.text) << c.name;
    CLSID clsid{};
    linked->lpVtbl->GetUserClassID(linked, &clsid);
    EXPECT_TRUE(IsEqualGUID(&clsid, &kDocument));
    unref(linked);
    unref(moniker);
    unref(bc);
  }
  // An item the file does not hold, and a file that is no ".kvd" file.
  IOleItemContainer* items = nullptr;
  IPersistFile* pf = query<IPersistFile>(unknown(), IID_IPersistFile);
  const std::u16string wide_file = comkit::wide(file.c_str());
  ASSERT_EQ(S_OK, pf->lpVtbl->Load(pf, comkit::ole(wide_file), 0));
  items = query<IOleItemContainer>(unknown(), IID_IOleItemContainer);
  OLECHAR third[] = {'t', 'h', 'i', 'r', 'd', 0};
  void* out = nullptr;
  // An unknown item is an error of its own, not an empty document.
  EXPECT_EQ(MK_E_NOOBJECT, items->lpVtbl->GetObject(items, third, 0, nullptr, &IID_IOleObject, &out));
  unref(items);
  std::string other_host;
  const std::string other = state_file("other.kvd", &other_host);
  std::ofstream(other_host) << "not a document\n";
  const std::u16string wide_other = comkit::wide(other.c_str());
  EXPECT_TRUE(FAILED(pf->lpVtbl->Load(pf, comkit::ole(wide_other), 0)));
  unref(pf);
  // The failed load of the other file must leave the texts of the first one in place.
  EXPECT_EQ(text_of(unknown()), "Alpha line\nBeta line");
}

TEST_F(TestDoc, KeepsItsTextInAStorage) {
  IDataObject* data = query<IDataObject>(unknown(), IID_IDataObject);
  // Six bytes: the five letters of "Saved" and the terminating NUL that CF_TEXT needs.
  HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, 6);
  memcpy(GlobalLock(g), "Saved", 6);
  GlobalUnlock(g);
  FORMATETC f = {CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM m = {TYMED_HGLOBAL, {g}, nullptr};
  // TRUE hands the memory block to the document on success, so the test does not free it.
  ASSERT_EQ(S_OK, data->lpVtbl->SetData(data, &f, &m, TRUE));
  unref(data);
  const std::u16string name = comkit::wide(state_file("doc.stg").c_str());
  IStorage* stg = nullptr;
  ASSERT_EQ(S_OK, StgCreateDocfile(comkit::ole(name), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &stg));
  IPersistStorage* ps = query<IPersistStorage>(unknown(), IID_IPersistStorage);
  EXPECT_EQ(S_OK, ps->lpVtbl->IsDirty(ps));
  ASSERT_EQ(S_OK, ps->lpVtbl->Save(ps, stg, TRUE));
  unref(ps);
  IOleObject* copy = loaded_from(stg);
  ASSERT_TRUE(copy);
  ps = query<IPersistStorage>(reinterpret_cast<IUnknown*>(copy), IID_IPersistStorage);
  // A freshly loaded copy equals its storage and so is not dirty, while the original was dirty
  // before its save because SetData had changed it.
  EXPECT_EQ(S_FALSE, ps->lpVtbl->IsDirty(ps));
  unref(ps);
  EXPECT_EQ(text_of(reinterpret_cast<IUnknown*>(copy)), "Saved");
  unref(copy);
  // A stream of an odd length is no text.
  IStream* s = nullptr;
  // The name of KVTESTDOC_STREAM spelled out in OLECHARs; creating it again replaces the good text
  // saved above.
  const OLECHAR stream[] = {'K', 'v', 'D', 'o', 'c', 'T', 'e', 'x', 't', 0};
  ASSERT_EQ(S_OK, stg->lpVtbl->CreateStream(stg, stream, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                            &s));
  ULONG put = 0;
  // Three bytes cannot be whole UTF-16 units of two bytes each, so Load must refuse the stream,
  // and the document must keep the text it had.
  s->lpVtbl->Write(s, "abc", 3, &put);
  unref(s);
  ps = query<IPersistStorage>(unknown(), IID_IPersistStorage);
  EXPECT_EQ(STG_E_INVALIDHEADER, ps->lpVtbl->Load(ps, stg));
  unref(ps);
  EXPECT_EQ(text_of(unknown()), "Saved");
  unref(stg);
}

// ---- the data cache ----------------------------------------------------------------

// The colour at the middle of the aspect drawn into a 40 x 40 bitmap
// (white first); 0xFFFFFFFF when the drawing fails.
COLORREF drawn(IUnknown* object, DWORD aspect) {
  IViewObject2* view = query<IViewObject2>(object, IID_IViewObject2);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // Made to match the screen and not the memory DC: a new memory DC holds a monochrome bitmap, and
  // a bitmap matching that could not show colours.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 40, 40);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  PatBlt(dc, 0, 0, 40, 40, WHITENESS);
  const RECTL bounds = {0, 0, 40, 40};
  const HRESULT hr = view ? view->lpVtbl->Draw(view, aspect, -1, nullptr, nullptr, nullptr, dc, &bounds, nullptr,
                                               nullptr, 0)
                          : E_NOINTERFACE;
  // Read while the bitmap is still selected. The old bitmap goes back in afterwards, because a
  // bitmap cannot be deleted while a DC holds it.
  const COLORREF middle = GetPixel(dc, 20, 20);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  unref(view);
  // A real colour has a zero top byte, so 0xFFFFFFFF cannot be mistaken for one. A drawing that
  // succeeds but paints nothing gives plain white, 0x00FFFFFF.
  return hr == S_OK ? middle : 0xFFFFFFFFu;
}

// The document holds the platform's cache as part of itself: the cache
// answers for the document's identity, keeps the icon aspect it is given,
// draws and delivers it, and goes into the storage with the text.
TEST_F(TestDoc, KeepsTheIconAspectInItsDataCache) {
  IOleCache* cache = query<IOleCache>(unknown(), IID_IOleCache);
  ASSERT_TRUE(cache);
  // COM promises one fixed pointer per object only for IUnknown, so both sides are asked for that
  // interface before they are compared.
  IUnknown* identity = query<IUnknown>(reinterpret_cast<IUnknown*>(cache), IID_IUnknown);
  IUnknown* own = query<IUnknown>(unknown(), IID_IUnknown);
  EXPECT_EQ(identity, own) << "the cache's interfaces belong to the document";
  unref(identity);
  unref(own);
  EXPECT_EQ(0xFFFFFFFFu, drawn(unknown(), DVASPECT_ICON)) << "nothing cached for the icon aspect yet";
  FORMATETC icon = {CF_METAFILEPICT, nullptr, DVASPECT_ICON, -1, TYMED_MFPICT};
  DWORD connection = 0;
  // The entry for the icon aspect has to exist before data is put into it; ADVF_NODATA says that
  // the container will supply the picture itself.
  ASSERT_EQ(S_OK, cache->lpVtbl->Cache(cache, &icon, ADVF_NODATA, &connection));
  STGMEDIUM m = {TYMED_MFPICT, {filled_picture(RGB(255, 0, 0))}, nullptr};
  // TRUE passes ownership of the picture to the cache, so it is not released here.
  ASSERT_EQ(S_OK, cache->lpVtbl->SetData(cache, &icon, &m, TRUE));
  unref(cache);
  EXPECT_EQ(RGB(255, 0, 0), drawn(unknown(), DVASPECT_ICON));
  EXPECT_EQ(KVTESTDOC_FILL, drawn(unknown(), DVASPECT_CONTENT)) << "the content is still its own drawing";
  IDataObject* data = query<IDataObject>(unknown(), IID_IDataObject);
  EXPECT_EQ(S_OK, data->lpVtbl->QueryGetData(data, &icon));
  STGMEDIUM got{};
  ASSERT_EQ(S_OK, data->lpVtbl->GetData(data, &icon, &got));
  EXPECT_EQ(got.tymed, (DWORD)TYMED_MFPICT);
  ReleaseStgMedium(&got);
  unref(data);
  // Saved and loaded into another document, the icon comes along.
  IStorage* stg = nullptr;
  // Without a name the storage is a temporary file, and STGM_DELETEONRELEASE removes it with the
  // last reference.
  ASSERT_EQ(S_OK, StgCreateDocfile(nullptr, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE |
                                                STGM_DELETEONRELEASE, 0, &stg));
  IPersistStorage* ps = query<IPersistStorage>(unknown(), IID_IPersistStorage);
  EXPECT_EQ(S_OK, ps->lpVtbl->IsDirty(ps)) << "the cache changed";
  ASSERT_EQ(S_OK, ps->lpVtbl->Save(ps, stg, FALSE));
  // Ends the save: until this call a saved object may not write to its storage. Null means that it
  // keeps the storage it has, and only after this is the dirty state checked again.
  EXPECT_EQ(S_OK, ps->lpVtbl->SaveCompleted(ps, nullptr));
  EXPECT_EQ(S_FALSE, ps->lpVtbl->IsDirty(ps));
  unref(ps);
  IOleObject* copy = loaded_from(stg);
  ASSERT_TRUE(copy);
  // The copy was never given a picture, so red here can only have come out of the storage.
  EXPECT_EQ(RGB(255, 0, 0), drawn(reinterpret_cast<IUnknown*>(copy), DVASPECT_ICON));
  unref(copy);
  unref(stg);
}

// ---- active document ---------------------------------------------------------------

TEST_F(TestDoc, ShowsItselfAsAnActiveDocumentWhereTheSiteTakesOne) {
  container->offers_document_site = true;
  ASSERT_EQ(S_OK, verb(OLEIVERB_SHOW));
  // With a document site on offer, the show verb must turn to that site first and not begin the
  // ordinary in-place sequence, which starts with "CanInPlaceActivate".
  EXPECT_EQ(container->log.front(), "ActivateMe");
  EXPECT_TRUE(container->logged("OnUIActivate"));
  IOleDocument* document = query<IOleDocument>(unknown(), IID_IOleDocument);
  ASSERT_TRUE(document);
  IOleDocumentView* view = nullptr;
  ASSERT_EQ(S_OK, document->lpVtbl->EnumViews(document, nullptr, &view));
  unref(document);
  RECT r{};
  ASSERT_EQ(S_OK, view->lpVtbl->GetRect(view, &r));
  EXPECT_EQ(r.right - r.left, 200);
  EXPECT_EQ(r.bottom - r.top, 100);
  container->log.clear();
  // The view is taken down in two steps, first its user interface and then its activation, and
  // each must reach the site as its own notice.
  EXPECT_EQ(S_OK, view->lpVtbl->UIActivate(view, FALSE));
  EXPECT_TRUE(container->logged("OnUIDeactivate"));
  EXPECT_EQ(S_OK, view->lpVtbl->CloseView(view, 0));
  EXPECT_TRUE(container->logged("OnInPlaceDeactivate"));
  unref(view);
  // Without a document site the show verb activates in place.
  container->offers_document_site = false;
  container->log.clear();
  // The same document is shown again after its view was closed, so this also checks that closing
  // leaves it fit for another activation.
  ASSERT_EQ(S_OK, verb(OLEIVERB_SHOW));
  EXPECT_EQ(container->log.front(), "CanInPlaceActivate");
}

// What a container sending data meets: the object runs unless stopped,
// and Run starts it; under the sheet mode its IDispatch is a book whose
// sheet's cells record the values put, one of which may fail; rich text
// becomes its text; and it answers another server's user type and class.
TEST_F(TestDoc, RunsOnRequestAnswersAsAWorksheetAndTakesRichText) {
  IRunnableObject* runnable = query<IRunnableObject>(unknown(), IID_IRunnableObject);
  ASSERT_NE(nullptr, runnable);
  EXPECT_TRUE(runnable->lpVtbl->IsRunning(runnable));
  test_doc_mode(KVTESTDOC_MODE_STOPPED, 1);
  EXPECT_FALSE(runnable->lpVtbl->IsRunning(runnable));
  // The library counts from the time it was loaded, over earlier tests too, so only the difference
  // is compared.
  const LONG runs = test_doc_count(KVTESTDOC_COUNT_RUNS);
  // OleRun reaches the object through IRunnableObject::Run, which sets the stopped mode back to 0;
  // that is why IsRunning turns true without the test changing the mode.
  EXPECT_EQ(S_OK, OleRun(unknown()));
  EXPECT_TRUE(runnable->lpVtbl->IsRunning(runnable));
  EXPECT_EQ(runs + 1, test_doc_count(KVTESTDOC_COUNT_RUNS));
  unref(runnable);

  EXPECT_EQ(nullptr, query<IDispatch>(unknown(), IID_IDispatch)) << "no book outside the sheet mode";
  test_doc_mode(KVTESTDOC_MODE_SHEET, 1);
  IDispatch* book = query<IDispatch>(unknown(), IID_IDispatch);
  ASSERT_NE(nullptr, book);
  auto id_of = [](IDispatch* d, const char* name) {
    std::u16string wide = comkit::wide(name);
    LPOLESTR names[] = {const_cast<LPOLESTR>(comkit::ole(wide))};
    // A name that is not found leaves DISPID_UNKNOWN, and the Invoke that uses it then fails its
    // own check.
    DISPID id = DISPID_UNKNOWN;
    d->lpVtbl->GetIDsOfNames(d, &IID_NULL, names, 1, LOCALE_SYSTEM_DEFAULT, &id);
    return id;
  };
  auto get = [](IDispatch* d, DISPID id, DISPPARAMS* p) {
    VARIANT result;
    VariantInit(&result);
    DISPPARAMS none{};
    EXPECT_EQ(S_OK, d->lpVtbl->Invoke(d, id, &IID_NULL, 0, DISPATCH_PROPERTYGET, p ? p : &none, &result, nullptr,
                                      nullptr));
    // The result is not cleared, so its reference passes to the caller, who must release it. A
    // result that is no object gives null.
    return result.vt == VT_DISPATCH ? result.pdispVal : nullptr;
  };
  IDispatch* sheet = get(book, id_of(book, "ActiveSheet"), nullptr);
  ASSERT_NE(nullptr, sheet);
  VARIANT where[2];  // last argument first: Cells(2, 3)
  where[0].vt = VT_I4;
  where[0].lVal = 3;
  where[1].vt = VT_I4;
  where[1].lVal = 2;
  DISPPARAMS at{where, nullptr, 2, 0};
  IDispatch* cell = get(sheet, id_of(sheet, "cells"), &at);
  ASSERT_NE(nullptr, cell);
  // A property put must mark its new value as a named argument with this id; the value is then the
  // one argument, and it is named.
  DISPID named = DISPID_PROPERTYPUT;
  const std::u16string wide = u"one\ntwo";
  VARIANT value;
  value.vt = VT_BSTR;
  value.bstrVal = comkit::bstr(wide);
  DISPPARAMS put{&value, &named, 1, 1};
  const DISPID value_id = id_of(cell, "Value");
  // Reading also empties the record, so the comparison below sees just the puts made from here on.
  test_doc_cells_put();
  // Counted from now, the second put fails, once: of the three puts below the first and third
  // succeed.
  test_doc_mode(KVTESTDOC_MODE_FAIL_PUT, 2);
  EXPECT_EQ(S_OK, cell->lpVtbl->Invoke(cell, value_id, &IID_NULL, 0, DISPATCH_PROPERTYPUT, &put, nullptr, nullptr,
                                       nullptr));
  EXPECT_EQ(DISP_E_EXCEPTION, cell->lpVtbl->Invoke(cell, value_id, &IID_NULL, 0, DISPATCH_PROPERTYPUT, &put, nullptr,
                                                   nullptr, nullptr));
  EXPECT_EQ(S_OK, cell->lpVtbl->Invoke(cell, value_id, &IID_NULL, 0, DISPATCH_PROPERTYPUT, &put, nullptr, nullptr,
                                       nullptr));
  // Two records for three puts. Each is row 2, column 3, and the line end in the value is written
  // as an escape so that a record stays on one line.
  EXPECT_EQ("2,3=one\\ntwo\n2,3=one\\ntwo\n", test_doc_cells_put()) << "the second put failed";
  VariantClear(&value);
  for (IDispatch* d : {cell, sheet, book}) unref(d);
  test_doc_mode(KVTESTDOC_MODE_SHEET, 0);

  IDataObject* data = query<IDataObject>(unknown(), IID_IDataObject);
  ASSERT_NE(nullptr, data);
  // Registered formats have no fixed number, so the id is looked up by name.
  FORMATETC rtf = {(CLIPFORMAT)RegisterClipboardFormatA("Rich Text Format"), nullptr, DVASPECT_CONTENT, -1,
                   TYMED_HGLOBAL};
  STGMEDIUM medium{};
  medium.tymed = TYMED_HGLOBAL;
  medium.hGlobal = GlobalAlloc(GMEM_MOVEABLE, 16);
  strcpy(static_cast<char*>(GlobalLock(medium.hGlobal)), "{\\rtf1 x}");
  GlobalUnlock(medium.hGlobal);
  test_doc_data_set();
  test_doc_mode(KVTESTDOC_MODE_REFUSE_SET_DATA, 1);
  // With FALSE, and on a failed call, the block stays with the caller, so the same medium can be
  // offered again on the next line, this time to be given away.
  EXPECT_EQ(E_FAIL, data->lpVtbl->SetData(data, &rtf, &medium, FALSE));
  EXPECT_EQ(S_OK, data->lpVtbl->SetData(data, &rtf, &medium, TRUE));
  unref(data);
  EXPECT_EQ("{\\rtf1 x}", text_of(unknown()));
  // One line only: the refused call left nothing in the record.
  EXPECT_EQ("Rich Text Format {\\rtf1 x}\n", test_doc_data_set());

  const CLSID other = {0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  test_doc_answer_as("Other Server", &other);
  LPOLESTR type = nullptr;
  ASSERT_EQ(S_OK, object->lpVtbl->GetUserType(object, USERCLASSTYPE_FULL, &type));
  EXPECT_EQ(u"Other Server", comkit::from_ole(type));
  CoTaskMemFree(type);
  CLSID answered{};
  object->lpVtbl->GetUserClassID(object, &answered);
  EXPECT_TRUE(IsEqualGUID(&answered, &other));
  // The borrowed type and class apply to the whole library and TearDown does not reset them, so
  // they are withdrawn here; the document must then answer its own class again.
  test_doc_answer_as(nullptr, nullptr);
  object->lpVtbl->GetUserClassID(object, &answered);
  EXPECT_TRUE(IsEqualGUID(&answered, &kDocument));
}

}  // namespace
