// kvtestdoc.dll: a document server from outside the runtime, for the OLE
// control tests of embedded and linked objects. What it answers and its
// modes are listed in kvtestdoc.h.
#include "kvtestdoc.h"
#include "kvtestdoc_transfer.h"
#include "kvtestdoc_viewstate.h"

#include <stdio.h>
#include <string.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "embedded.h"
#include "docobj.h"
#include "moniker.h"
#include "ole2.h"
#include "oleidl.h"
#include "windows.h"
#include "winerror.h"

namespace {

using comkit::Face;
using comkit::unref;
using comkit::same;

// The one identity used for the class factory, class_id(), the IPersistFile class and the data
// cache. user_class_id() alone may report another.
const CLSID kDocument = KVTESTDOC_CLSID_INIT;
const char kWindowClass[] = "KvTestDocWindow";
const char kOpenClass[] = "KvTestDocOpen";
// 1,048,576. read_items() applies it to the bytes of the lines after the header, read() to UTF-16
// units, so a text stream may be twice as many bytes long.
const size_t kMaxText = 1 << 20;

// Documents and verb enumerators both count here, factory locks in g_locks. DllCanUnloadNow()
// agrees to unload when both are zero.
std::atomic<LONG> g_objects{0};
std::atomic<LONG> g_locks{0};
std::atomic<DWORD> g_tool_space{KVTESTDOC_TOOL_SPACE};
// A countdown, like g_classdiff: each refused call takes one off, and at zero the document behaves
// normally again.
std::atomic<DWORD> g_refuse_deactivate{0};
std::atomic<DWORD> g_classdiff{0};
std::atomic<DWORD> g_fill{KVTESTDOC_FILL};
std::atomic<DWORD> g_open_in_place{0};

// The fill and the text's first line at the top left.
void paint_document(HDC dc, const RECT& r, const std::u16string& text) {
  HBRUSH brush = CreateSolidBrush(g_fill);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
  // Without a line break find() gives npos, and substr() then takes the whole text.
  const std::string line = comkit::narrow(text.substr(0, text.find(u'\n')));
  // Without this, TextOutA would fill the box behind the letters with the background colour over
  // the fill.
  SetBkMode(dc, TRANSPARENT);
  TextOutA(dc, r.left + 2, r.top + 2, line.c_str(), (int)line.size());
}

// The items of a ".kvd" file; false when it is not one.
bool read_items(const std::string& path, std::vector<std::pair<std::u16string, std::u16string>>* items) {
  // Binary mode leaves a carriage return in the line, where it counts as part of the header or of
  // an item's text.
  std::ifstream in(path, std::ios::binary);
  std::string line;
  if (!in || !std::getline(in, line) || line != KVTESTDOC_FILE_HEADER) return false;
  size_t total = 0;
  while (std::getline(in, line)) {
    total += line.size();
    // Items read so far stay in the caller's vector on this failure. FileLoad() passes a local
    // one, so the document is not touched.
    if (total > kMaxText) return false;
    // The first '=' splits the line: "a=b=c" is item "a" with the text "b=c". Lines without one
    // are skipped, and repeated names are all kept in file order.
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    items->emplace_back(comkit::wide(line.substr(0, eq).c_str()), comkit::wide(line.substr(eq + 1).c_str()));
  }
  return true;
}

const OLECHAR kStream[] = {'K', 'v', 'D', 'o', 'c', 'T', 'e', 'x', 't', 0};

// One COM object with many interfaces. Each Face pairs a vtable, set in the constructor, with a
// way back to the document, which doc() follows; face() picks the one for an IID. They all share
// the document's reference count, so handing out a face means counting the document. Embedded
// supplies the common OLE object behaviour and calls the overrides below.
struct Document : comkit::Embedded {
  Face<IPersistFile> file;
  Face<IOleItemContainer> items;
  Face<IOleDocument> document;
  Face<IOleDocumentView> doc_view;
  Face<IRunnableObject> runnable;
  Face<IDispatch> book;
  Face<kvtestdoc::Chart> chart;

  // Lines are separated by '\n'; painting shows the first one, while CF_TEXT and the storage carry
  // them all.
  std::u16string text = u"KvTest Document";
  // Name and text pairs in file order, filled by FileLoad(). ItemsObject() takes the first match,
  // so a later duplicate name is never reached.
  std::vector<std::pair<std::u16string, std::u16string>> item_texts;
  // Empty until FileLoad() succeeds, and while it is empty the document has neither a moniker nor
  // a current file.
  std::u16string file_name;

  // A counted reference, taken in CreateView() or ViewSetSite() and dropped in ViewSetSite(),
  // ViewClose() or the destructor.
  IOleInPlaceSite* view_site = nullptr;  // the document view's
  // Non-null exactly while the menus are merged. merge_menus() and unmerge_menus() both test it,
  // so repeated calls do nothing.
  HMENU shared_menu = nullptr;
  HMENU own_menu = nullptr;
  HOLEMENU menu_descriptor = nullptr;
  // The border space in use, for resize_border() to set again. All zeros mean that none was
  // granted.
  BORDERWIDTHS tool_space = {0, 0, 0, 0};
  // Non-null while the document shows in a window of its own; close_window() clears it.
  HWND open_window = nullptr;
  // The platform's data cache, held as part of the document: it answers
  // IOleCache, keeps the presentations a container caches (the icon
  // aspect among them), draws them and keeps them in the storage.
  IUnknown* cache = nullptr;

  Document();
  // Activation and the open window end first, while the sites they report to are still held. The
  // deactivation is forced, so a pending refusal cannot stop it and it is not counted.
  ~Document() override {
    deactivate(true);
    close_window();
    unref(view_site);
    unref(cache);
  }
  // The cache's interface `iid` (counted on the document), or null.
  template <class I>
  I* cached(const IID& iid) const {
    void* out = nullptr;
    // `cache` is the inner IUnknown of an aggregated object. The interfaces it gives out pass
    // AddRef and Release on to the document, so a caller's unref() on one gives back a document
    // reference and leaves `cache` itself held.
    if (!cache || FAILED(cache->lpVtbl->QueryInterface(cache, &iid, &out))) return nullptr;
    return static_cast<I*>(out);
  }
  void* face(const IID* iid) override;

  HRESULT activate(bool ui, HWND parent, const RECT* position);
  void merge_menus();
  void unmerge_menus();
  HRESULT open();
  void close_window();
  void set_text(const std::u16string& t);

  // The shared frame's hooks.
  const CLSID& class_id() const override { return kDocument; }
  std::u16string user_type(DWORD form) const override;
  DWORD misc_status(DWORD) const override { return OLEMISC_RECOMPOSEONRESIZE; }
  void paint(HDC dc, const RECT& r) override { paint_document(dc, r, text); }
  HRESULT do_verb(LONG verb, HWND parent, const RECT* position) override;
  HRESULT deactivate(bool forced) override;
  void ui_deactivate() override {
    // The menus go before ui_end(), because taking them down needs in_place.frame.
    unmerge_menus();
    in_place.ui_end();
  }
  void closing() override {
    kvtestdoc::count(KVTESTDOC_COUNT_CLOSES);
    close_window();
  }
  HRESULT update() override {
    // The content lives in this object and has no outside source to refresh from, so an update is
    // just counted.
    kvtestdoc::count(KVTESTDOC_COUNT_UPDATES);
    return S_OK;
  }
  CLSID user_class_id() const override {
    // `other` is read only when user_class_instead() returns true; otherwise it is uninitialized.
    CLSID other;
    return kvtestdoc::user_class_instead(&other) ? other : kDocument;
  }
  void resize_border(IOleInPlaceUIWindow* window, BOOL frame) override;
  bool offered(const FORMATETC* f) const override;
  HRESULT get_data(const FORMATETC* format, STGMEDIUM* medium) override;
  HRESULT set_data(const FORMATETC* format, STGMEDIUM* medium, BOOL take) override;
  HRESULT init_from_data(IDataObject* data) override;
  HRESULT moniker(IMoniker** out) override;
  HRESULT verbs(void** out) override;
  const OLECHAR* stream_name() const override { return kStream; }
  HRESULT read(IStream* s) override;
  HRESULT write(IStream* s) override;
};

// The document a face of its belongs to.
template <class I>
Document* doc(I* s) {
  return comkit::object_of<I, Document>(s);
}

// Serves both the in-place window and the open window. The document pointer sits in GWL_USERDATA
// and is null for messages that arrive while CreateWindowExA is still running, hence the tests of
// `d`.
LRESULT CALLBACK document_window(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* d = reinterpret_cast<Document*>(GetWindowLongA(hwnd, GWL_USERDATA));
  if (msg == WM_PAINT) {
    // BeginPaint and EndPaint run even without a document: they validate the window, and otherwise
    // WM_PAINT would keep coming.
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    if (d) paint_document(dc, r, d->text);
    EndPaint(hwnd, &ps);
    return 0;
  }
  // Its menu's one command.
  if (msg == WM_COMMAND && d && LOWORD(wp) == KVTESTDOC_INSERT_LINE) {
    // The new line goes at the end, so "KvTest Document" gains a second line while the painted
    // first line stays the same.
    d->set_text(d->text + u"\n" + comkit::wide(KVTESTDOC_INSERTED_LINE));
    return 0;
  }
  // The open window closes through close_window(), which clears open_window and tells the site.
  // DefWindowProcA would destroy the window and leave the handle behind.
  if (msg == WM_CLOSE && d && hwnd == d->open_window) {
    d->close_window();
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

comkit::WindowClass g_window_class(kWindowClass, document_window);
comkit::WindowClass g_open_class(kOpenClass, document_window);

// Edits come through here so that changed_look() runs. read() and FileLoad() assign `text`
// directly and clear `dirty`, because loaded content is not a change.
void Document::set_text(const std::u16string& t) {
  text = t;
  changed_look();
}

// The shared menu: the frame's groups, then "&Document" as the object's
// edit group after the frame's file group.
void Document::merge_menus() {
  // Without a frame there is nothing to merge into, and a second merge would lose the handles of
  // the first.
  if (!in_place.frame || shared_menu) return;
  shared_menu = CreateMenu();
  // Six group widths: the frame fills in entries 0, 2 and 4 with its menu counts, and the object
  // owns 1, 3 and 5.
  OLEMENUGROUPWIDTHS widths = {{0, 0, 0, 0, 0, 0}};
  if (FAILED(in_place.frame->lpVtbl->InsertMenus(in_place.frame, shared_menu, &widths))) {
    DestroyMenu(shared_menu);
    shared_menu = nullptr;
    return;
  }
  own_menu = CreatePopupMenu();
  AppendMenuA(own_menu, MF_STRING, KVTESTDOC_INSERT_LINE, "&Insert Line");
  // Position width[0] is the first place after the frame's file group: with two file menus at 0
  // and 1 the popup lands at 2.
  InsertMenuA(shared_menu, (UINT)widths.width[0], MF_BYPOSITION | MF_POPUP, (UINT_PTR)own_menu, KVTESTDOC_MENU_TEXT);
  // This must be set before the descriptor is made, since the descriptor uses the widths to tell
  // which menus are the object's.
  widths.width[1] = 1;
  // The descriptor lets the frame send the object's menu commands to its
  // window.
  menu_descriptor = OleCreateMenuDescriptor(shared_menu, &widths);
  in_place.frame->lpVtbl->SetMenu(in_place.frame, shared_menu, menu_descriptor, in_place.window);
}

void Document::unmerge_menus() {
  if (!shared_menu) return;
  if (in_place.frame) {
    // The frame lets go of the shared menu here, before it is taken apart and destroyed below.
    in_place.frame->lpVtbl->SetMenu(in_place.frame, nullptr, nullptr, nullptr);
    // The object's own popup goes first, so that the frame removes only
    // its own.
    const int count = GetMenuItemCount(shared_menu);
    // Counting down keeps the positions still to be visited valid after a removal. RemoveMenu
    // detaches the popup without destroying it, so own_menu needs its own DestroyMenu below.
    for (int k = count - 1; k >= 0; --k)
      if (GetSubMenu(shared_menu, k) == own_menu) RemoveMenu(shared_menu, (UINT)k, MF_BYPOSITION);
    in_place.frame->lpVtbl->RemoveMenus(in_place.frame, shared_menu);
  }
  if (menu_descriptor) OleDestroyMenuDescriptor(menu_descriptor);
  menu_descriptor = nullptr;
  DestroyMenu(own_menu);
  DestroyMenu(shared_menu);
  shared_menu = own_menu = nullptr;
}

HRESULT Document::activate(bool ui, HWND parent, const RECT* position) {
  // `site` is the embedding container's and `view_site` the document view's; begin() gets both, as
  // the same path serves verbs and views.
  HRESULT hr = in_place.begin(site, view_site, g_window_class.name(), this, position, parent);
  // A plain in-place activation ends here, and so does a call on a document that is already UI
  // active, which keeps its border space and menus as they are.
  if (FAILED(hr) || !ui || in_place.ui) return hr;
  if (FAILED(hr = in_place.ui_begin(&active.iface, comkit::wide(KVTESTDOC_USER_TYPE)))) return hr;
  // Tool space at the top: granted, or none at all.
  tool_space = {0, (LONG)g_tool_space.load(), 0, 0};
  IOleInPlaceFrame* f = in_place.frame;
  // The space must be both granted and set. If either step fails, the zeroed tool_space also keeps
  // resize_border() from asking again.
  if (f && (f->lpVtbl->RequestBorderSpace(f, &tool_space) != S_OK ||
            FAILED(f->lpVtbl->SetBorderSpace(f, &tool_space)))) {
    tool_space = {0, 0, 0, 0};
    f->lpVtbl->SetBorderSpace(f, nullptr);
  }
  merge_menus();
  SetFocus(in_place.window);
  return S_OK;
}

HRESULT Document::deactivate(bool forced) {
  // Unforced calls are counted even when nothing is active or the call is then refused.
  if (!forced) kvtestdoc::count(KVTESTDOC_COUNT_DEACTIVATIONS);
  if (!in_place.active()) return S_OK;
  // Only an active document uses up refusals: with the mode at 2, two unforced calls fail and the
  // third goes through.
  if (!forced && g_refuse_deactivate > 0) {
    --g_refuse_deactivate;
    return E_FAIL;
  }
  unmerge_menus();
  in_place.end();
  return S_OK;
}

// Open: a window of its own; the client site hears that it shows.
HRESULT Document::open() {
  // A second open reuses the window and merely asks the site to show the object.
  if (!open_window) {
    open_window = CreateWindowExA(0, g_open_class.name(), KVTESTDOC_USER_TYPE, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40,
                                  40, 320, 200, nullptr, nullptr, comkit::module_instance(), nullptr);
    if (!open_window) return E_OUTOFMEMORY;
    SetWindowLongA(open_window, GWL_USERDATA, (LONG)(intptr_t)this);
    // Sent only when a window was created, to pair with the OnShowWindow(FALSE) in close_window().
    if (site) site->lpVtbl->OnShowWindow(site, TRUE);
  }
  if (site) site->lpVtbl->ShowObject(site);
  return S_OK;
}

void Document::close_window() {
  if (!open_window) return;
  DestroyWindow(open_window);
  // Cleared before the site hears of it, so a call back into close_window() from there returns at
  // once.
  open_window = nullptr;
  if (site) site->lpVtbl->OnShowWindow(site, FALSE);
}

// The text of CF_TEXT data in global memory, up to its first NUL.
std::u16string global_text(HGLOBAL g) {
  const char* bytes = static_cast<const char*>(GlobalLock(g));
  // GlobalSize bounds the search, so a block without a NUL is read to its end and no further. A
  // handle that cannot be locked gives an empty text.
  const std::string t(bytes ? bytes : "", bytes ? strnlen(bytes, GlobalSize(g)) : 0);
  GlobalUnlock(g);
  return comkit::wide(t.c_str());
}

HRESULT Document::init_from_data(IDataObject* source) {
  // Text is the one format asked for. A source without it makes the call fail with the document
  // unchanged.
  FORMATETC f = {CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM m{};
  const HRESULT hr = source->lpVtbl->GetData(source, &f, &m);
  if (FAILED(hr)) return hr;
  set_text(global_text(m.hGlobal));
  // GetData made this side the owner of the medium, and global_text() has already copied what is
  // needed.
  ReleaseStgMedium(&m);
  return S_OK;
}

HRESULT Document::moniker(IMoniker** out) {
  *out = nullptr;
  // Documents made by ItemsObject() have no file name either, so they end here too.
  if (file_name.empty()) return E_FAIL;
  return CreateFileMoniker(comkit::ole(file_name), out);
}

HRESULT Document::do_verb(LONG verb, HWND parent, const RECT* position) {
  // Comes before the switch, so it applies to whatever verb is asked for, even an unknown one.
  if (g_classdiff > 0) {
    --g_classdiff;
    return OLE_E_CLASSDIFF;
  }
  switch (verb) {
    case OLEIVERB_SHOW: {
      // An active document's site takes the view itself.
      IOleDocumentSite* doc_site = nullptr;
      if (site && SUCCEEDED(site->lpVtbl->QueryInterface(site, &IID_IOleDocumentSite,
                                                          reinterpret_cast<void**>(&doc_site)))) {
        // The site is expected to call back through doc_view to activate it. Its result is final:
        // a failure does not fall back to plain in-place activation.
        const HRESULT hr = doc_site->lpVtbl->ActivateMe(doc_site, &doc_view.iface);
        doc_site->lpVtbl->Release(doc_site);
        return hr;
      }
      return activate(true, parent, position);
    }
    case OLEIVERB_PRIMARY:
    case OLEIVERB_UIACTIVATE: return activate(true, parent, position);
    case OLEIVERB_INPLACEACTIVATE: return activate(false, parent, position);
    case OLEIVERB_OPEN:
      // This mode affects OLEIVERB_OPEN alone. Verb 1, "&Open", still ends in-place activation and
      // opens the separate window, so the document is not active in both places.
      if (g_open_in_place) return activate(true, parent, position);
      [[fallthrough]];
    case 1: deactivate(true); return open();
    case OLEIVERB_HIDE:
      // Hiding covers both ways of showing, and each call does nothing if its window is not there.
      close_window();
      return deactivate(true);
    case OLEIVERB_DISCARDUNDOSTATE: return S_OK;
  }
  // A success code, so a caller that tests with SUCCEEDED does not see an unknown verb as a
  // failure.
  return OLEOBJ_S_INVALIDVERB;
}

std::u16string Document::user_type(DWORD form) const {
  std::u16string other;
  switch (form) {
    case USERCLASSTYPE_FULL:
      // The full name is the one form that can be replaced; the short and application names stay
      // fixed.
      return kvtestdoc::user_type_instead(&other) ? other : comkit::wide(KVTESTDOC_USER_TYPE);
    case USERCLASSTYPE_SHORT: return comkit::wide(KVTESTDOC_SHORT_TYPE);
    case USERCLASSTYPE_APPNAME: return u"KvTest";
  }
  return {};
}

// The verbs "&Edit" and "&Open".
struct Verbs : comkit::Object {
  Face<IEnumOLEVERB> iface;
  // Index into kVerbs of the next verb to hand out; kVerbCount means the end.
  ULONG next = 0;
  Verbs();
  void* face(const IID* iid) override {
    return same(iid, IID_IUnknown) || same(iid, IID_IEnumOLEVERB) ? &iface : nullptr;
  }
};
// The numbers are those do_verb() receives: 0 is OLEIVERB_PRIMARY and 1 has a case of its own. A
// new row needs a case there as well.
const struct {
  LONG verb;
  const char* name;
  DWORD flags, attributes;
} kVerbs[] = {{0, "&Edit", MF_STRING, OLEVERBATTRIB_ONCONTAINERMENU},
              {1, "&Open", MF_STRING, OLEVERBATTRIB_ONCONTAINERMENU}};
const ULONG kVerbCount = sizeof kVerbs / sizeof kVerbs[0];
Verbs* verbs_of(IEnumOLEVERB* s) { return comkit::object_of<IEnumOLEVERB, Verbs>(s); }
HRESULT STDMETHODCALLTYPE VerbsNext(IEnumOLEVERB* self, ULONG count, OLEVERB* out, ULONG* fetched) {
  Verbs* v = verbs_of(self);
  ULONG k = 0;
  // Asking for 3 verbs from the start fills two entries, sets *fetched to 2 and returns S_FALSE; a
  // second call gives 0.
  for (; k < count && v->next < kVerbCount; ++k, ++v->next) {
    const auto& verb = kVerbs[v->next];
    out[k].lVerb = verb.verb;
    comkit::task_text(comkit::wide(verb.name), &out[k].lpszVerbName);
    out[k].fuFlags = verb.flags;
    out[k].grfAttribs = verb.attributes;
  }
  if (fetched) *fetched = k;
  return k == count ? S_OK : S_FALSE;
}
HRESULT STDMETHODCALLTYPE VerbsSkip(IEnumOLEVERB* self, ULONG count) {
  Verbs* v = verbs_of(self);
  v->next = v->next + count > kVerbCount ? kVerbCount : v->next + count;
  return v->next < kVerbCount ? S_OK : S_FALSE;
}
HRESULT STDMETHODCALLTYPE VerbsReset(IEnumOLEVERB* self) {
  verbs_of(self)->next = 0;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE VerbsClone(IEnumOLEVERB* self, IEnumOLEVERB** out) {
  auto* copy = new Verbs;
  // The copy goes on from the same position but moves independently. Its initial reference belongs
  // to the caller.
  copy->next = verbs_of(self)->next;
  *out = &copy->iface.iface;
  return S_OK;
}
const IEnumOLEVERBVtbl kVerbsTable = {COMKIT_UNKNOWN(IEnumOLEVERB), VerbsNext, VerbsSkip, VerbsReset, VerbsClone};
// Counting in g_objects keeps the DLL loaded while a container still holds an enumerator.
Verbs::Verbs() : Object(&g_objects) { comkit::attach(iface, &kVerbsTable, this); }

HRESULT Document::verbs(void** out) {
  *out = &(new Verbs)->iface.iface;
  return S_OK;
}

// A new border: the tool space is set again.
void Document::resize_border(IOleInPlaceUIWindow* window, BOOL frame) {
  if (frame && window && (tool_space.top || tool_space.left || tool_space.right || tool_space.bottom))
    window->lpVtbl->SetBorderSpace(window, &tool_space);
}

// ---- data: CF_TEXT, CF_METAFILEPICT and the object itself -----------------

CLIPFORMAT embed_source() { return static_cast<CLIPFORMAT>(RegisterClipboardFormatA("Embed Source")); }

// The icon aspect is what the cache holds.
bool Document::offered(const FORMATETC* f) const {
  if (f && f->dwAspect == DVASPECT_ICON) {
    // The answer depends on what the container has cached so far; without a cache the icon aspect
    // is not offered.
    IDataObject* held = cached<IDataObject>(IID_IDataObject);
    const bool found = held && held->lpVtbl->QueryGetData(held, const_cast<FORMATETC*>(f)) == S_OK;
    unref(held);
    return found;
  }
  if (!f || f->dwAspect != DVASPECT_CONTENT) return false;
  // `tymed` is a set of bits, so a caller that accepts several media matches as long as the right
  // one is among them.
  return (f->cfFormat == CF_TEXT && (f->tymed & TYMED_HGLOBAL)) ||
         (f->cfFormat == CF_METAFILEPICT && (f->tymed & TYMED_MFPICT)) ||
         (f->cfFormat == embed_source() && (f->tymed & TYMED_ISTORAGE));
}
// "Embed Source": the object saved into a new temporary storage, as a
// container embeds a copy of it.
HRESULT embed_source_medium(Document* d, STGMEDIUM* medium) {
  IStorage* storage = nullptr;
  // With no name and STGM_DELETEONRELEASE the storage is a temporary file that disappears with its
  // last reference.
  HRESULT hr = StgCreateDocfile(nullptr, STGM_DELETEONRELEASE | STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0,
                                &storage);
  if (FAILED(hr)) return hr;
  // OleSave calls back into DocSave(), so the copy holds the cache's presentations too, and each
  // request for this format adds one to the save count.
  hr = OleSave(reinterpret_cast<IPersistStorage*>(&d->storage), storage, FALSE);
  if (SUCCEEDED(hr)) hr = storage->lpVtbl->Commit(storage, STGC_DEFAULT);
  if (FAILED(hr)) {
    storage->lpVtbl->Release(storage);
    return hr;
  }
  medium->tymed = TYMED_ISTORAGE;
  medium->pstg = storage;
  // With no pUnkForRelease, ReleaseStgMedium releases the storage itself, so the reference made
  // here passes to the receiver.
  medium->pUnkForRelease = nullptr;
  return S_OK;
}
// A metafile of the drawing at the object's extent (HIMETRIC units).
HRESULT metafile_medium(Document* d, STGMEDIUM* medium) {
  HDC dc = CreateMetaFileA(nullptr);
  if (!dc) return E_OUTOFMEMORY;
  SetWindowOrgEx(dc, 0, 0, nullptr);
  // The window extent equals the object's extent, so drawing takes place in HIMETRIC units. The
  // text offset of 2 in paint_document() is then 0.02 mm here, not 2 pixels.
  SetWindowExtEx(dc, d->extent.cx, d->extent.cy, nullptr);
  d->paint(dc, RECT{0, 0, d->extent.cx, d->extent.cy});
  HMETAFILE mf = CloseMetaFile(dc);
  if (!mf) return E_OUTOFMEMORY;
  HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, sizeof(METAFILEPICT));
  if (!g) {
    // The metafile has no owner until it is stored in the METAFILEPICT, so it is deleted by hand
    // here. On success the receiver frees both through the medium.
    DeleteMetaFile(mf);
    return E_OUTOFMEMORY;
  }
  auto* pict = static_cast<METAFILEPICT*>(GlobalLock(g));
  pict->mm = MM_ANISOTROPIC;
  pict->xExt = d->extent.cx;
  pict->yExt = d->extent.cy;
  pict->hMF = mf;
  GlobalUnlock(g);
  medium->tymed = TYMED_MFPICT;
  medium->hGlobal = g;
  medium->pUnkForRelease = nullptr;
  return S_OK;
}
HRESULT Document::get_data(const FORMATETC* format, STGMEDIUM* medium) {
  if (format->dwAspect == DVASPECT_ICON) {
    IDataObject* held = cached<IDataObject>(IID_IDataObject);
    // The cache answers with the icon the container stored in it; with no cache the object counts
    // as blank for this aspect.
    const HRESULT hr = held ? held->lpVtbl->GetData(held, const_cast<FORMATETC*>(format), medium) : OLE_E_BLANK;
    unref(held);
    return hr;
  }
  if (format->cfFormat == CF_TEXT) return comkit::text_medium(comkit::narrow(text), medium);
  if (format->cfFormat == embed_source()) return embed_source_medium(this, medium);
  // The format is not checked again: other content formats all get the metafile, so a caller must
  // have asked offered() first.
  return metafile_medium(this, medium);
}
HRESULT Document::set_data(const FORMATETC* format, STGMEDIUM* medium, BOOL take) {
  const CLIPFORMAT rich_text = static_cast<CLIPFORMAT>(RegisterClipboardFormatA("Rich Text Format"));
  // Rich text is accepted but not interpreted: its markup is kept as the document's plain text.
  if ((format->cfFormat != CF_TEXT && format->cfFormat != rich_text) || medium->tymed != TYMED_HGLOBAL)
    return DV_E_FORMATETC;
  if (kvtestdoc::refuses_set_data()) return E_FAIL;
  set_text(global_text(medium->hGlobal));
  // After set_text(), so that what is noted is the text as converted and stored.
  kvtestdoc::note_data_set(format->cfFormat, text);
  // Ownership passes only on success. On the error returns above, the caller still has to release
  // the medium.
  if (take) ReleaseStgMedium(medium);
  return S_OK;
}

// ---- storage: the text in one stream --------------------------------------

HRESULT Document::read(IStream* s) {
  STATSTG st{};
  HRESULT hr = s->lpVtbl->Stat(s, &st, STATFLAG_NONAME);
  if (FAILED(hr)) return hr;
  const ULONGLONG size = st.cbSize.QuadPart;
  // The stream is bare UTF-16 with no header, so an odd size cannot be valid. 2,097,152 bytes is
  // the largest size taken.
  if (size % 2 || size > kMaxText * 2) return STG_E_INVALIDHEADER;
  std::u16string t((size_t)(size / 2), u'\0');
  // An empty stream is valid and needs no reading. `text` is replaced only after a complete read,
  // so a failed load keeps the old one.
  if (size && FAILED(hr = comkit::read_all(s, &t[0], (ULONG)size))) return hr;
  text = t;
  dirty = false;
  return S_OK;
}
// No length or terminator is written, as read() takes the length from the stream size: "KvTest
// Document" is 15 units, or 30 bytes.
HRESULT Document::write(IStream* s) { return comkit::write_all(s, text.data(), (ULONG)(text.size() * sizeof(char16_t))); }

// ---- the cache's part: the icon aspect drawn, presentations stored -------

HRESULT STDMETHODCALLTYPE DocDraw(IViewObject2* self, DWORD aspect, LONG index, void* info, DVTARGETDEVICE* device,
                                  HDC target, HDC dc, const RECTL* bounds, const RECTL* window_bounds,
                                  BOOL(STDMETHODCALLTYPE* go_on)(ULONG_PTR), ULONG_PTR go_on_value) {
  // Content is drawn by the shared code, which has the document paint itself; the icon exists only
  // as a presentation in the cache.
  if (aspect != DVASPECT_ICON)
    return comkit::Draw(self, aspect, index, info, device, target, dc, bounds, window_bounds, go_on, go_on_value);
  IViewObject2* held = doc(self)->cached<IViewObject2>(IID_IViewObject2);
  if (!held) return OLE_E_BLANK;
  const HRESULT hr =
      held->lpVtbl->Draw(held, aspect, index, info, device, target, dc, bounds, window_bounds, go_on, go_on_value);
  unref(held);
  return hr;
}
HRESULT STDMETHODCALLTYPE DocViewExtent(IViewObject2* self, DWORD aspect, LONG index, DVTARGETDEVICE* device,
                                        SIZEL* size) {
  if (aspect != DVASPECT_ICON) return comkit::ViewExtent(self, aspect, index, device, size);
  IViewObject2* held = doc(self)->cached<IViewObject2>(IID_IViewObject2);
  if (!held) return OLE_E_BLANK;
  const HRESULT hr = held->lpVtbl->GetExtent(held, aspect, index, device, size);
  unref(held);
  return hr;
}
// The shared view methods, with Draw and GetExtent replaced so that the icon aspect goes to the
// cache.
const IViewObject2Vtbl kDocViewTable = {COMKIT_UNKNOWN(IViewObject2), DocDraw,           comkit::GetColorSet,
                                        comkit::Freeze,               comkit::Unfreeze, comkit::SetAdvise,
                                        comkit::GetAdvise,            DocViewExtent};

// The text's stream and the cache's presentation streams, in one storage.
template <typename Step>
HRESULT with_cache(IPersistStorage* self, Step step) {
  IPersistStorage* held = doc(self)->cached<IPersistStorage>(IID_IPersistStorage);
  // Without a cache the step is skipped and counts as done, so the text can still be loaded and
  // saved.
  const HRESULT hr = held ? step(held) : S_OK;
  unref(held);
  return hr;
}
HRESULT STDMETHODCALLTYPE DocDirty(IPersistStorage* self) {
  if (comkit::StorageDirty(self) == S_OK) return S_OK;
  IPersistStorage* held = doc(self)->cached<IPersistStorage>(IID_IPersistStorage);
  // A newly cached presentation needs saving even when the text has not changed.
  const bool changed = held && held->lpVtbl->IsDirty(held) == S_OK;
  unref(held);
  return changed ? S_OK : S_FALSE;
}
HRESULT STDMETHODCALLTYPE DocInitNew(IPersistStorage* self, IStorage* stg) {
  const HRESULT hr = comkit::StorageInitNew(self, stg);
  // The document's own part comes first, here and in DocLoad() and DocSave(). If it fails, the
  // cache is not called.
  if (FAILED(hr)) return hr;
  return with_cache(self, [&](IPersistStorage* p) { return p->lpVtbl->InitNew(p, stg); });
}
HRESULT STDMETHODCALLTYPE DocLoad(IPersistStorage* self, IStorage* stg) {
  const HRESULT hr = comkit::StorageLoad(self, stg);
  if (FAILED(hr)) return hr;
  return with_cache(self, [&](IPersistStorage* p) { return p->lpVtbl->Load(p, stg); });
}
HRESULT STDMETHODCALLTYPE DocSave(IPersistStorage* self, IStorage* stg, BOOL same) {
  // Counted on entry, so failed saves are included.
  kvtestdoc::count(KVTESTDOC_COUNT_SAVES);
  const HRESULT hr = comkit::StorageSave(self, stg, same);
  if (FAILED(hr)) return hr;
  return with_cache(self, [&](IPersistStorage* p) { return p->lpVtbl->Save(p, stg, same); });
}
HRESULT STDMETHODCALLTYPE DocSaveCompleted(IPersistStorage* self, IStorage* stg) {
  comkit::StorageSaveCompleted(self, stg);
  return with_cache(self, [&](IPersistStorage* p) { return p->lpVtbl->SaveCompleted(p, stg); });
}
HRESULT STDMETHODCALLTYPE DocHandsOff(IPersistStorage* self) {
  return with_cache(self, [&](IPersistStorage* p) { return p->lpVtbl->HandsOffStorage(p); });
}
const IPersistStorageVtbl kDocStorageTable = {COMKIT_UNKNOWN(IPersistStorage), comkit::StorageClass,
                                              DocDirty,                        DocInitNew,
                                              DocLoad,                         DocSave,
                                              DocSaveCompleted,                DocHandsOff};

// ---- ".kvd" files and their items -----------------------------------------

std::string host_path(const std::u16string& windows_path) {
  char host[MAX_PATH];
  // A path that cannot be converted becomes an empty string, which read_items() then fails to
  // open.
  if (kvplat_path_to_host(comkit::narrow(windows_path).c_str(), host, sizeof host) <= 0) return {};
  return host;
}

HRESULT STDMETHODCALLTYPE FileClass(IPersistFile*, CLSID* clsid) {
  *clsid = kDocument;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE FileDirty(IPersistFile* self) { return doc(self)->dirty ? S_OK : S_FALSE; }
HRESULT STDMETHODCALLTYPE FileLoad(IPersistFile* self, LPCOLESTR name, DWORD) {
  if (!name) return E_INVALIDARG;
  const std::u16string path = comkit::from_ole(name);
  std::vector<std::pair<std::u16string, std::u16string>> items;
  // A missing file, a wrong header and too much text all give this one error, and the document
  // keeps its previous content.
  if (!read_items(host_path(path), &items)) return STG_E_FILENOTFOUND;
  Document* d = doc(self);
  std::u16string t;
  // The items' texts become the lines of the document: "a=One" and "b=Two" give "One\nTwo". No
  // break is added while the text is still empty, so an empty first item leaves no blank line.
  for (const auto& item : items) t += (t.empty() ? u"" : u"\n") + item.second;
  d->item_texts = items;
  d->text = t;
  d->file_name = path;
  d->dirty = false;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE FileSave(IPersistFile*, LPCOLESTR, BOOL) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE FileSaved(IPersistFile*, LPCOLESTR) { return S_OK; }
HRESULT STDMETHODCALLTYPE FileCurrent(IPersistFile* self, LPOLESTR* out) {
  Document* d = doc(self);
  *out = nullptr;
  if (d->file_name.empty()) return S_FALSE;
  return comkit::task_text(d->file_name, out);
}
const IPersistFileVtbl kFileTable = {COMKIT_UNKNOWN(IPersistFile), FileClass, FileDirty, FileLoad, FileSave,
                                     FileSaved, FileCurrent};

HRESULT STDMETHODCALLTYPE ItemsParse(IOleItemContainer*, IBindCtx*, LPOLESTR, ULONG* eaten, IMoniker** out) {
  if (eaten) *eaten = 0;
  *out = nullptr;
  return MK_E_SYNTAX;
}
HRESULT STDMETHODCALLTYPE ItemsEnum(IOleItemContainer*, DWORD, void** out) {
  *out = nullptr;
  return E_NOTIMPL;
}
HRESULT STDMETHODCALLTYPE ItemsLock(IOleItemContainer*, BOOL) { return S_OK; }
// An item's object: a document holding that item's text.
HRESULT STDMETHODCALLTYPE ItemsObject(IOleItemContainer* self, LPOLESTR item, DWORD, IBindCtx*, const IID* iid,
                                      void** out) {
  *out = nullptr;
  const std::u16string name = comkit::from_ole(item);
  for (const auto& entry : doc(self)->item_texts)
    if (entry.first == name) {
      // Each call makes a separate document, so edits to it do not reach the container's text or
      // item_texts.
      auto* made = new Document;
      made->text = entry.second;
      const HRESULT hr = made->query(iid, out);
      // Drops the reference from creation. After a successful query the caller's own remains;
      // after a failed one the new document is destroyed here.
      made->release();
      return hr;
    }
  return MK_E_NOOBJECT;
}
HRESULT STDMETHODCALLTYPE ItemsStorage(IOleItemContainer*, LPOLESTR, IBindCtx*, const IID*, void** out) {
  *out = nullptr;
  return MK_E_NOSTORAGE;
}
HRESULT STDMETHODCALLTYPE ItemsRunning(IOleItemContainer* self, LPOLESTR item) {
  const std::u16string name = comkit::from_ole(item);
  for (const auto& entry : doc(self)->item_texts)
    if (entry.first == name) return S_FALSE;
  return MK_E_NOOBJECT;
}
const IOleItemContainerVtbl kItemsTable = {COMKIT_UNKNOWN(IOleItemContainer), ItemsParse, ItemsEnum, ItemsLock,
                                           ItemsObject, ItemsStorage, ItemsRunning};

// ---- active document: one view --------------------------------------------

HRESULT STDMETHODCALLTYPE CreateView(IOleDocument* self, IOleInPlaceSite* site, IStream* state, DWORD,
                                     IOleDocumentView** out) {
  Document* d = doc(self);
  if (!out) return E_POINTER;
  *out = nullptr;
  // A view that already has a site refuses another one. A call without a site still returns the
  // view, and ViewSetSite() can supply the site later.
  if (d->view_site && site) return E_FAIL;  // one view only
  if (state) kvtestdoc_apply_view_state(state);
  if (site) {
    site->lpVtbl->AddRef(site);
    d->view_site = site;
  }
  *out = &d->doc_view.iface;
  // The view is a part of the document, so the caller's reference to it is a reference to the
  // document.
  d->add_ref();
  return S_OK;
}
HRESULT STDMETHODCALLTYPE DocMiscStatus(IOleDocument*, DWORD* status) {
  if (!status) return E_POINTER;
  *status = DOCMISC_CANTOPENEDIT | DOCMISC_NOFILESUPPORT;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE EnumViews(IOleDocument* self, IEnumOleDocumentViews** views, IOleDocumentView** view) {
  Document* d = doc(self);
  // With a single view no enumerator is needed: it is set to null and the view is returned
  // directly.
  if (views) *views = nullptr;
  if (!view) return E_POINTER;
  *view = &d->doc_view.iface;
  d->add_ref();
  return S_OK;
}
const IOleDocumentVtbl kDocumentTable = {COMKIT_UNKNOWN(IOleDocument), CreateView, DocMiscStatus, EnumViews};

HRESULT STDMETHODCALLTYPE ViewSetSite(IOleDocumentView* self, IOleInPlaceSite* site) {
  Document* d = doc(self);
  // The new site is counted before the old one is dropped, so setting the same site again cannot
  // release it in between.
  if (site) site->lpVtbl->AddRef(site);
  // Removing the site ends activation first, while the old site can still be told.
  if (!site) d->deactivate(true);
  unref(d->view_site);
  d->view_site = site;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE ViewGetSite(IOleDocumentView* self, IOleInPlaceSite** out) {
  Document* d = doc(self);
  *out = d->view_site;
  if (*out) (*out)->lpVtbl->AddRef(*out);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE ViewDocument(IOleDocumentView* self, IUnknown** out) {
  Document* d = doc(self);
  *out = reinterpret_cast<IUnknown*>(&d->object.iface);
  d->add_ref();
  return S_OK;
}
HRESULT STDMETHODCALLTYPE ViewSetRect(IOleDocumentView* self, RECT* r) {
  Document* d = doc(self);
  if (!r) return E_POINTER;
  if (d->in_place.window) MoveWindow(d->in_place.window, r->left, r->top, r->right - r->left, r->bottom - r->top, TRUE);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE ViewGetRect(IOleDocumentView* self, RECT* r) {
  Document* d = doc(self);
  if (!r) return E_POINTER;
  if (!d->in_place.window) return E_UNEXPECTED;
  GetWindowRect(d->in_place.window, r);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE ViewSetRectComplex(IOleDocumentView* self, RECT* view, RECT*, RECT*, RECT*) {
  // The scroll bar and size box rectangles are ignored; just the view's own rectangle is used.
  return ViewSetRect(self, view);
}
HRESULT STDMETHODCALLTYPE ViewShow(IOleDocumentView* self, BOOL show) {
  Document* d = doc(self);
  if (show) return d->activate(false, nullptr, nullptr);
  // Hiding leaves the document active and its window in existence.
  if (d->in_place.window) ShowWindow(d->in_place.window, SW_HIDE);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE ViewUIActivate(IOleDocumentView* self, BOOL activate) {
  Document* d = doc(self);
  if (activate) return d->activate(true, nullptr, nullptr);
  // Ends UI activation only, and the window stays in place. As deactivate() is not involved, this
  // is neither counted nor refused.
  d->unmerge_menus();
  d->in_place.ui_end();
  return S_OK;
}
HRESULT STDMETHODCALLTYPE ViewOpen(IOleDocumentView* self) { return doc(self)->open(); }
HRESULT STDMETHODCALLTYPE ViewClose(IOleDocumentView* self, DWORD) {
  Document* d = doc(self);
  // Must come before the site is dropped, since ending activation may still need it.
  d->deactivate(true);
  unref(d->view_site);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE ViewSaveState(IOleDocumentView*, IStream* s) { return kvtestdoc_save_view_state(s); }
HRESULT STDMETHODCALLTYPE ViewApplyState(IOleDocumentView*, IStream* s) { return kvtestdoc_apply_view_state(s); }
HRESULT STDMETHODCALLTYPE ViewClone(IOleDocumentView*, IOleInPlaceSite*, IOleDocumentView** out) {
  *out = nullptr;
  return E_NOTIMPL;
}
const IOleDocumentViewVtbl kViewTableDoc = {COMKIT_UNKNOWN(IOleDocumentView), ViewSetSite, ViewGetSite,
                                            ViewDocument, ViewSetRect, ViewGetRect, ViewSetRectComplex, ViewShow,
                                            ViewUIActivate, ViewOpen, ViewClose, ViewSaveState, ViewApplyState,
                                            ViewClone};

Document::Document() : Embedded(&g_objects, SIZE{KVTESTDOC_EXTENT_CX, KVTESTDOC_EXTENT_CY}) {
  comkit::attach(file, &kFileTable, this);
  comkit::attach(items, &kItemsTable, this);
  comkit::attach(document, &kDocumentTable, this);
  comkit::attach(doc_view, &kViewTableDoc, this);
  // `view` and `storage` are faces inherited from Embedded; attaching them here puts them on the
  // tables above, which bring in the cache.
  comkit::attach(view, &kDocViewTable, this);
  comkit::attach(storage, &kDocStorageTable, this);
  comkit::attach(runnable, &kvtestdoc::kRunnableTable, this);
  comkit::attach(book, &kvtestdoc::kBookTable, this);
  comkit::attach(chart, &kvtestdoc::kChartTable, this);
  // The document is the outer object, so IID_IUnknown must be asked for, as aggregation requires.
  // If this fails, `cache` stays null: the icon aspect is blank and storage holds the text alone.
  CreateDataCache(reinterpret_cast<IUnknown*>(&object.iface), &kDocument, &IID_IUnknown,
                  reinterpret_cast<void**>(&cache));
}

void* Document::face(const IID* iid) {
  if (same(iid, IID_IPersistFile)) return &file;
  // IOleItemContainer derives from the other two, so one vtable answers for all three.
  if (same(iid, IID_IParseDisplayName) || same(iid, IID_IOleContainer) || same(iid, IID_IOleItemContainer))
    return &items;
  if (same(iid, IID_IOleDocument)) return &document;
  if (same(iid, IID_IOleDocumentView)) return &doc_view;
  if (same(iid, IID_IRunnableObject)) return &runnable;
  // Offered only while the matching mode is on; otherwise the request goes on to Embedded.
  if (same(iid, IID_IDispatch) && kvtestdoc::answers_book()) return &book;
  if (same(iid, kvtestdoc::kChartIid) && kvtestdoc::answers_chart()) return &chart;
  if (same(iid, IID_IOleCache) || same(iid, IID_IOleCache2) || same(iid, IID_IOleCacheControl)) {
    // The cache's own face; query() counts it on the document.
    IUnknown* held = cached<IUnknown>(*iid);
    // cached() has already counted the document through the aggregated interface. That count is
    // given back, because query() adds its own and the document would otherwise never be freed.
    if (held) release();
    return held;
  }
  return Embedded::face(iid);
}

comkit::Object* make_document() { return new Document; }
comkit::Factory g_factories[] = {{{&comkit::kFactoryTable}, kDocument, make_document, &g_locks}};

}  // namespace

KV_EXTERN_C __attribute__((visibility("default"))) HRESULT WINAPI DllGetClassObject(REFCLSID clsid, const IID* iid,
                                                                                      void** out) {
  // The 1 is the number of entries in g_factories and must grow with it.
  return comkit::class_object(g_factories, 1, clsid, iid, out);
}

KV_EXTERN_C __attribute__((visibility("default"))) HRESULT WINAPI DllCanUnloadNow(void) {
  return g_objects == 0 && g_locks == 0 ? S_OK : S_FALSE;
}

// Includes live verb enumerators as well as documents, so a leaked enumerator shows up here too.
KV_EXTERN_C __attribute__((visibility("default"))) LONG WINAPI KvTestDoc_LiveObjects(void) { return g_objects; }

// Returns the value it replaces, so that a test can restore it. For the countdowns that is what is
// left: set to 3 and refused once, the next call returns 2.
KV_EXTERN_C __attribute__((visibility("default"))) DWORD WINAPI KvTestDoc_SetMode(DWORD which, DWORD value) {
  switch (which) {
    case KVTESTDOC_MODE_TOOL_SPACE: return g_tool_space.exchange(value);
    case KVTESTDOC_MODE_REFUSE_DEACTIVATE: return g_refuse_deactivate.exchange(value);
    case KVTESTDOC_MODE_CLASSDIFF: return g_classdiff.exchange(value);
    case KVTESTDOC_MODE_FILL: return g_fill.exchange(value);
    case KVTESTDOC_MODE_OPEN_IN_PLACE: return g_open_in_place.exchange(value);
  }
  // Modes not listed above belong to the other parts of the server.
  return kvtestdoc::set_mode(which, value);
}
