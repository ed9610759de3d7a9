// The tests' small container (test_container.h).
#include "test_container.h"

#include <string.h>

#include <atomic>

namespace kvtest {
namespace {

// Plays the host for an object under test. A Container shows nine interfaces as separate faces of
// one object with one reference count, and each face's functions find their Container through
// of(). They append requests to its log as text and answer from its public fields, which a test
// may set beforehand; the window fields stay null until make_windows has run. An EventSink is an
// object of its own that keeps the events it hears as text. Both types share the counter below.
std::atomic<LONG> g_container_objects{0};

// Works only on a face that the constructor attached, as it leads from the interface pointer back
// to the owning object.
template <class I>
Container* of(I* s) {
  return comkit::object_of<I, Container>(s);
}

// Container::logged compares whole entries, so this spacing is part of what tests match:
// ("SetBorderSpace", 0, 28, 0, 0) gives "SetBorderSpace 0,28,0,0".
std::string rect_text(const char* what, LONG a, LONG b, LONG c, LONG d) {
  return std::string(what) + " " + std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c) + "," +
         std::to_string(d);
}

// ---- client site ----
HRESULT STDMETHODCALLTYPE SaveObject(IOleClientSite* s) {
  of(s)->log.push_back("SaveObject");
  return S_OK;
}
HRESULT STDMETHODCALLTYPE ClientMoniker(IOleClientSite*, DWORD, DWORD, IMoniker** out) {
  *out = nullptr;
  return E_NOTIMPL;
}
HRESULT STDMETHODCALLTYPE ClientContainer(IOleClientSite*, IOleContainer** out) {
  *out = nullptr;
  return E_NOINTERFACE;
}
HRESULT STDMETHODCALLTYPE ShowObject(IOleClientSite* s) {
  of(s)->log.push_back("ShowObject");
  return S_OK;
}
HRESULT STDMETHODCALLTYPE OnShowWindow(IOleClientSite* s, BOOL show) {
  of(s)->log.push_back(show ? "OnShowWindow 1" : "OnShowWindow 0");
  return S_OK;
}
HRESULT STDMETHODCALLTYPE RequestNewObjectLayout(IOleClientSite*) { return E_NOTIMPL; }
const IOleClientSiteVtbl kClientTable = {COMKIT_UNKNOWN(IOleClientSite), SaveObject, ClientMoniker, ClientContainer,
                                         ShowObject, OnShowWindow, RequestNewObjectLayout};

// ---- in-place site ----
HRESULT STDMETHODCALLTYPE SiteWindow(IOleInPlaceSite* s, HWND* out) {
  *out = of(s)->site_window;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE SiteHelp(IOleInPlaceSite*, BOOL) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE CanInPlaceActivate(IOleInPlaceSite* s) {
  of(s)->log.push_back("CanInPlaceActivate");
  return S_OK;
}
HRESULT STDMETHODCALLTYPE OnInPlaceActivate(IOleInPlaceSite* s) {
  of(s)->log.push_back("OnInPlaceActivate");
  return S_OK;
}
HRESULT STDMETHODCALLTYPE OnUIActivate(IOleInPlaceSite* s) {
  of(s)->log.push_back("OnUIActivate");
  return S_OK;
}
HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceSite* s, IOleInPlaceFrame** frame, IOleInPlaceUIWindow** doc,
                                           RECT* position, RECT* clip, OLEINPLACEFRAMEINFO* info) {
  Container* c = of(s);
  c->log.push_back("GetWindowContext");
  *frame = &c->frame.iface;
  *doc = &c->doc_window.iface;
  // The frame and the document window are faces of this same object, so handing out both takes two
  // references on one count; the caller releases each pointer.
  c->add_ref();
  c->add_ref();
  *position = c->position;
  *clip = c->position;
  info->fMDIApp = FALSE;
  info->hwndFrame = c->frame_window;
  info->haccel = nullptr;
  info->cAccelEntries = 0;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE Scroll(IOleInPlaceSite*, SIZE) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE OnUIDeactivate(IOleInPlaceSite* s, BOOL) {
  of(s)->log.push_back("OnUIDeactivate");
  return S_OK;
}
HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate(IOleInPlaceSite* s) {
  of(s)->log.push_back("OnInPlaceDeactivate");
  return S_OK;
}
HRESULT STDMETHODCALLTYPE DiscardUndoState(IOleInPlaceSite*) { return S_OK; }
HRESULT STDMETHODCALLTYPE DeactivateAndUndo(IOleInPlaceSite*) { return S_OK; }
HRESULT STDMETHODCALLTYPE OnPosRectChange(IOleInPlaceSite*, const RECT*) { return S_OK; }
const IOleInPlaceSiteVtbl kSiteTable = {
    COMKIT_UNKNOWN(IOleInPlaceSite), SiteWindow,     SiteHelp,         CanInPlaceActivate, OnInPlaceActivate,
    OnUIActivate,                    GetWindowContext, Scroll,         OnUIDeactivate,     OnInPlaceDeactivate,
    DiscardUndoState,                DeactivateAndUndo, OnPosRectChange};

// ---- frame and document window ----
HRESULT border_request(Container* c, const char* what, const BORDERWIDTHS* widths) {
  // Null widths mean the object wants no tool space, which is granted whatever the limit.
  if (!widths) {
    c->log.push_back(std::string(what) + " none");
    return S_OK;
  }
  c->log.push_back(rect_text(what, widths->left, widths->top, widths->right, widths->bottom));
  // The limit holds for each side by itself and is inclusive: with 1000, a width of 1000 is
  // granted and 1001 refused. A refused request has already been logged.
  const LONG limit = c->tool_space_limit;
  return widths->left > limit || widths->top > limit || widths->right > limit || widths->bottom > limit
             ? INPLACE_E_NOTOOLSPACE
             : S_OK;
}
HRESULT STDMETHODCALLTYPE FrameWindow(IOleInPlaceFrame* s, HWND* out) {
  *out = of(s)->frame_window;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE FrameHelp(IOleInPlaceFrame*, BOOL) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE FrameBorder(IOleInPlaceFrame* s, RECT* r) { return GetClientRect(of(s)->frame_window, r) ? S_OK : E_FAIL; }
HRESULT STDMETHODCALLTYPE FrameRequestBorder(IOleInPlaceFrame* s, const BORDERWIDTHS* widths) {
  return border_request(of(s), "RequestBorderSpace", widths);
}
HRESULT STDMETHODCALLTYPE FrameSetBorder(IOleInPlaceFrame* s, const BORDERWIDTHS* widths) {
  Container* c = of(s);
  const HRESULT hr = border_request(c, "SetBorderSpace", widths);
  // Only a granted request changes the stored border. With a limit of 20, a top width of 28 is
  // refused and the earlier border stays; null widths store zeros.
  if (hr == S_OK) c->border = widths ? *widths : BORDERWIDTHS{0, 0, 0, 0};
  return hr;
}
HRESULT STDMETHODCALLTYPE FrameActiveObject(IOleInPlaceFrame* s, IOleInPlaceActiveObject* object, LPCOLESTR) {
  Container* c = of(s);
  c->log.push_back(object ? "SetActiveObject" : "SetActiveObject none");
  // The new reference is taken before the old one is dropped; if the same object is set twice, the
  // reverse order could free it in between.
  if (object) object->lpVtbl->AddRef(object);
  comkit::unref(c->active_object);
  c->active_object = object;
  return S_OK;
}
// The frame's groups: "&File" (file group) and "&Window" (window group).
HRESULT STDMETHODCALLTYPE InsertMenus(IOleInPlaceFrame* s, HMENU shared, OLEMENUGROUPWIDTHS* widths) {
  of(s)->log.push_back("InsertMenus");
  AppendMenuA(shared, MF_POPUP, (UINT_PTR)CreatePopupMenu(), "&File");
  AppendMenuA(shared, MF_POPUP, (UINT_PTR)CreatePopupMenu(), "&Window");
  // Even slots are the container's groups and odd ones are left to the object. These numbers must
  // match the popups appended above, because the object works out from them where its own menus
  // go: one File popup, nothing in the middle group, one Window popup.
  widths->width[0] = 1;
  widths->width[2] = 0;
  widths->width[4] = 1;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE SetMenu(IOleInPlaceFrame* s, HMENU shared, HOLEMENU, HWND) {
  Container* c = of(s);
  c->log.push_back(shared ? "SetMenu" : "SetMenu none");
  // Only the handle is kept, so a test can inspect it; the menu is neither owned here nor attached
  // to the frame window. Null clears it.
  c->shared_menu = shared;
  return S_OK;
}
// Removes its own two popups (and destroys them).
HRESULT STDMETHODCALLTYPE RemoveMenus(IOleInPlaceFrame* s, HMENU shared) {
  of(s)->log.push_back("RemoveMenus");
  // Runs from the end because a deletion moves later items down. With File, Edit, Window it
  // deletes position 2, then 0, and Edit remains.
  for (int k = GetMenuItemCount(shared) - 1; k >= 0; --k) {
    // Starts empty, so an item whose text cannot be read matches neither name and stays.
    char text[32] = "";
    GetMenuStringA(shared, (UINT)k, text, sizeof text, MF_BYPOSITION);
    if (strcmp(text, "&File") == 0 || strcmp(text, "&Window") == 0) DeleteMenu(shared, (UINT)k, MF_BYPOSITION);
  }
  return S_OK;
}
HRESULT STDMETHODCALLTYPE StatusText(IOleInPlaceFrame*, LPCOLESTR) { return S_OK; }
HRESULT STDMETHODCALLTYPE FrameModeless(IOleInPlaceFrame*, BOOL) { return S_OK; }
// S_FALSE tells the object that the frame did not use the keystroke.
HRESULT STDMETHODCALLTYPE FrameAccelerator(IOleInPlaceFrame*, MSG*, WORD) { return S_FALSE; }
const IOleInPlaceFrameVtbl kFrameTable = {
    COMKIT_UNKNOWN(IOleInPlaceFrame), FrameWindow, FrameHelp,   FrameBorder, FrameRequestBorder, FrameSetBorder,
    FrameActiveObject,                InsertMenus, SetMenu,     RemoveMenus, StatusText,         FrameModeless,
    FrameAccelerator};

HRESULT STDMETHODCALLTYPE DocWindow(IOleInPlaceUIWindow* s, HWND* out) {
  *out = of(s)->site_window;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE DocHelp(IOleInPlaceUIWindow*, BOOL) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE DocBorder(IOleInPlaceUIWindow* s, RECT* r) {
  return GetClientRect(of(s)->site_window, r) ? S_OK : E_FAIL;
}
HRESULT STDMETHODCALLTYPE DocRequestBorder(IOleInPlaceUIWindow* s, const BORDERWIDTHS* widths) {
  return border_request(of(s), "document RequestBorderSpace", widths);
}
// Logs and checks against the limit like the frame's version but stores nothing; Container::border
// holds the frame's border only.
HRESULT STDMETHODCALLTYPE DocSetBorder(IOleInPlaceUIWindow* s, const BORDERWIDTHS* widths) {
  return border_request(of(s), "document SetBorderSpace", widths);
}
// Only logged: the reference in active_object comes from the frame's SetActiveObject alone.
HRESULT STDMETHODCALLTYPE DocActiveObject(IOleInPlaceUIWindow* s, IOleInPlaceActiveObject* object, LPCOLESTR) {
  of(s)->log.push_back(object ? "document SetActiveObject" : "document SetActiveObject none");
  return S_OK;
}
const IOleInPlaceUIWindowVtbl kDocTable = {COMKIT_UNKNOWN(IOleInPlaceUIWindow), DocWindow,    DocHelp,
                                           DocBorder,  DocRequestBorder, DocSetBorder, DocActiveObject};

// ---- ambient properties ----
HRESULT STDMETHODCALLTYPE AmbientInvoke(IDispatch* s, DISPID id, const IID*, LCID, WORD, DISPPARAMS*, VARIANT* out,
                                        void*, UINT*) {
  Container* c = of(s);
  if (!out) return E_POINTER;
  // Initialised before the switch, so an unknown id leaves an empty variant beside the error.
  VariantInit(out);
  switch (id) {
    case DISPID_AMBIENT_USERMODE: out->vt = VT_BOOL, out->boolVal = c->user_mode; return S_OK;
    case DISPID_AMBIENT_DISPLAYNAME: comkit::set_text(out, c->display_name); return S_OK;
    case DISPID_AMBIENT_BACKCOLOR: comkit::set_long(out, c->back_colour); return S_OK;
  }
  return DISP_E_MEMBERNOTFOUND;
}
const IDispatchVtbl kAmbientTable = {COMKIT_UNKNOWN(IDispatch), COMKIT_NO_TYPE_INFO, AmbientInvoke};

// ---- advise sink ----
void STDMETHODCALLTYPE OnDataChange(IAdviseSink* s, FORMATETC*, STGMEDIUM*) { of(s)->log.push_back("OnDataChange"); }
void STDMETHODCALLTYPE OnViewChange(IAdviseSink* s, DWORD, LONG) { of(s)->log.push_back("OnViewChange"); }
void STDMETHODCALLTYPE OnRename(IAdviseSink*, IMoniker*) {}
void STDMETHODCALLTYPE OnSave(IAdviseSink* s) { of(s)->log.push_back("OnSave"); }
void STDMETHODCALLTYPE OnClose(IAdviseSink* s) { of(s)->log.push_back("OnClose"); }
const IAdviseSinkVtbl kAdviseTable = {COMKIT_UNKNOWN(IAdviseSink), OnDataChange, OnViewChange, OnRename, OnSave,
                                      OnClose};

// ---- property sink ----
HRESULT STDMETHODCALLTYPE OnChanged(IPropertyNotifySink* s, DISPID id) {
  of(s)->log.push_back("OnChanged " + std::to_string(id));
  return S_OK;
}
HRESULT STDMETHODCALLTYPE OnRequestEdit(IPropertyNotifySink* s, DISPID id) {
  of(s)->log.push_back("OnRequestEdit " + std::to_string(id));
  // A test can set request_edit to S_FALSE to refuse the change; the request is logged either way.
  return of(s)->request_edit;
}
const IPropertyNotifySinkVtbl kNotifyTable = {COMKIT_UNKNOWN(IPropertyNotifySink), OnChanged, OnRequestEdit};

// ---- document site: shows the view in the site window ----
HRESULT STDMETHODCALLTYPE ActivateMe(IOleDocumentSite* s, IOleDocumentView* view) {
  Container* c = of(s);
  c->log.push_back("ActivateMe");
  // The view needs its site before it can activate in it, so this comes first. Each later step
  // runs only if the one before succeeded, and the first failure is returned to the object.
  HRESULT hr = view->lpVtbl->SetInPlaceSite(view, &c->site.iface);
  if (SUCCEEDED(hr)) hr = view->lpVtbl->UIActivate(view, TRUE);
  // A copy, because SetRect takes a pointer to non-const and the container's own position must not
  // change.
  RECT r = c->position;
  if (SUCCEEDED(hr)) hr = view->lpVtbl->SetRect(view, &r);
  if (SUCCEEDED(hr)) hr = view->lpVtbl->Show(view, TRUE);
  return hr;
}
const IOleDocumentSiteVtbl kDocSiteTable = {COMKIT_UNKNOWN(IOleDocumentSite), ActivateMe};

// ---- property page site ----
HRESULT STDMETHODCALLTYPE OnStatusChange(IPropertyPageSite* s, DWORD flags) {
  of(s)->log.push_back("OnStatusChange " + std::to_string(flags));
  return S_OK;
}
HRESULT STDMETHODCALLTYPE PageLocale(IPropertyPageSite*, LCID* out) {
  *out = 0x409;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE PageContainer(IPropertyPageSite*, IUnknown** out) {
  *out = nullptr;
  return E_NOTIMPL;
}
HRESULT STDMETHODCALLTYPE PageAccelerator(IPropertyPageSite*, MSG*) { return S_FALSE; }
const IPropertyPageSiteVtbl kPageSiteTable = {COMKIT_UNKNOWN(IPropertyPageSite), OnStatusChange, PageLocale,
                                              PageContainer, PageAccelerator};

// ---- event sink ----
EventSink* sink_of(IDispatch* s) { return comkit::object_of<IDispatch, EventSink>(s); }
// Converts into a separate variant, so the event's argument stays as it was; a value with no text
// form gives "?". The cast is needed because VariantChangeType takes a non-const source.
std::string value_text(const VARIANT& v) {
  VARIANT t;
  VariantInit(&t);
  if (FAILED(VariantChangeType(&t, const_cast<VARIANT*>(&v), 0, VT_BSTR))) return "?";
  std::string out = comkit::narrow(comkit::from_ole(t.bstrVal));
  VariantClear(&t);
  return out;
}
// Logs the event; Change (3) gets value + 1 and "sink" back, the error
// event (-608) cancels the display.
HRESULT STDMETHODCALLTYPE SinkInvoke(IDispatch* s, DISPID id, const IID*, LCID, WORD, DISPPARAMS* p, VARIANT*, void*,
                                     UINT*) {
  std::string entry = std::to_string(id) + ":";
  // rgvarg holds the arguments last to first, so counting down writes them in calling order: 5 in
  // rgvarg[1] and "five" in rgvarg[0] give "3:5,five". Testing k before the decrement keeps the
  // unsigned index from wrapping into the body, and a null p or no arguments gives just "3:".
  for (UINT k = p ? p->cArgs : 0; k-- > 0;) entry += value_text(p->rgvarg[k]) + (k ? "," : "");
  sink_of(s)->heard.push_back(entry);
  // Writes back only when both arguments are references of exactly these types; otherwise the
  // event is just logged. The entry above was made first, so it shows the values as they arrived:
  // 5 is logged, then becomes 6.
  if (id == 3 && p && p->cArgs == 2 && p->rgvarg[1].vt == (VT_I4 | VT_BYREF) &&
      p->rgvarg[0].vt == (VT_BSTR | VT_BYREF)) {
    *p->rgvarg[1].plVal += 1;
    // The string behind the reference must be freed before its pointer is overwritten, or it would
    // leak. The replacement then belongs to whoever raised the event.
    SysFreeString(*p->rgvarg[0].pbstrVal);
    *p->rgvarg[0].pbstrVal = comkit::bstr(u"sink");
  }
  // Index 0 is the last of the seven arguments, the flag that cancels the display.
  if (id == -608 && p && p->cArgs == 7 && p->rgvarg[0].vt == (VT_BOOL | VT_BYREF)) *p->rgvarg[0].pboolVal = VARIANT_TRUE;
  return S_OK;
}
const IDispatchVtbl kSinkTable = {COMKIT_UNKNOWN(IDispatch), COMKIT_NO_TYPE_INFO, SinkInvoke};

}  // namespace

// Every face needs its table and owner before its pointer is given out. A new interface takes a
// Face member, an attach here and a line in face().
Container::Container() : Object(&g_container_objects) {
  comkit::attach(client, &kClientTable, this);
  comkit::attach(site, &kSiteTable, this);
  comkit::attach(frame, &kFrameTable, this);
  comkit::attach(doc_window, &kDocTable, this);
  comkit::attach(ambients, &kAmbientTable, this);
  comkit::attach(advise, &kAdviseTable, this);
  comkit::attach(notify, &kNotifyTable, this);
  comkit::attach(doc_site, &kDocSiteTable, this);
  comkit::attach(page_site, &kPageSiteTable, this);
}

Container::~Container() {
  // Gives back the reference that FrameActiveObject took on the last active object.
  comkit::unref(active_object);
  // Destroying the frame also destroys the site window, its child, so that one needs no call of
  // its own.
  if (frame_window) DestroyWindow(frame_window);
}

void* Container::face(const IID* iid) {
  // IUnknown must give the same pointer on every query, since COM compares that pointer to tell
  // whether two interfaces belong to one object.
  if (comkit::same(iid, IID_IUnknown) || comkit::same(iid, IID_IOleClientSite)) return &client;
  // Frame and document window also derive from IOleWindow, but a query for that id gets the
  // in-place site.
  if (comkit::same(iid, IID_IOleWindow) || comkit::same(iid, IID_IOleInPlaceSite)) return &site;
  if (comkit::same(iid, IID_IOleInPlaceFrame)) return &frame;
  if (comkit::same(iid, IID_IOleInPlaceUIWindow)) return &doc_window;
  if (comkit::same(iid, IID_IDispatch)) return &ambients;
  if (comkit::same(iid, IID_IAdviseSink)) return &advise;
  if (comkit::same(iid, IID_IPropertyNotifySink)) return &notify;
  // Read at each query, so a test must set the flag before the object asks for a document site.
  if (comkit::same(iid, IID_IOleDocumentSite)) return offers_document_site ? &doc_site : nullptr;
  if (comkit::same(iid, IID_IPropertyPageSite)) return &page_site;
  return nullptr;
}

// Needs the complete entry: "OnChanged 5" does not match a search for "OnChanged".
bool Container::logged(const std::string& entry) const {
  for (const std::string& e : log)
    if (e == entry) return true;
  return false;
}

// The id of the event interface is kept so that a source asking for that interface, and not for
// IDispatch, still gets the dispatch face.
EventSink::EventSink(const IID& iid) : Object(&g_container_objects), events(iid) {
  comkit::attach(dispatch, &kSinkTable, this);
}
void* EventSink::face(const IID* iid) {
  return comkit::same(iid, IID_IUnknown) || comkit::same(iid, IID_IDispatch) || comkit::same(iid, events)
             ? &dispatch
             : nullptr;
}

// The frame comes first because it is the parent of the site window. ASSERT_TRUE returns from this
// function only, so after a failure the calling test goes on unless it checks for one.
void make_windows(Container* c) {
  c->frame_window = CreateWindowExA(0, "STATIC", "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                                    nullptr, nullptr, nullptr);
  ASSERT_TRUE(c->frame_window);
  c->site_window = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 380, 260, c->frame_window, nullptr,
                                   nullptr, nullptr);
  ASSERT_TRUE(c->site_window);
}

}  // namespace kvtest
