// The frame the test servers' embeddable objects share: the object, its
// in-place and active object, its view, its data and its storage, whose
// operations call the hooks a server fills in. Each server library
// compiles its own copy.
#pragma once

#include <mutex>
#include <string>

#include "comkit.h"

namespace comkit {

// The constructor ties the six faces to this one object, so a table function further down gets any
// face pointer back to the same Embedded through embedded() and then works on the shared fields or
// calls a hook. A reference taken through one face keeps the whole object alive.
struct Embedded : Object {
  Face<IOleObject> object;
  Face<IOleInPlaceObject> inplace;
  Face<IOleInPlaceActiveObject> active;
  Face<IViewObject2> view;
  Face<IDataObject> data;
  Face<IPersistStorage> storage;

  IOleClientSite* site = nullptr;
  // Its window is null while the object is not in place. GetWindow, SetObjectRects and
  // changed_look test for that.
  InPlace in_place;
  // advise_sinks come in through IOleObject's Advise and hear of Close. data_sinks come in through
  // DataAdvise and hear of changed_look.
  Sinks advise_sinks, data_sinks;
  // A single slot that owns a reference. SetAdvise replaces it, and the destructor gives it back.
  IAdviseSink* view_sink = nullptr;
  // Kept so that GetAdvise can report it. changed_look does not filter its notice by it.
  DWORD view_aspects = 0;
  // One size for the content aspect: SetExtent writes it, and both GetExtent and ViewExtent report
  // it.
  SIZE extent;
  // Raised by changed_look and lowered by StorageSaveCompleted, not by StorageSave. Close and
  // StorageDirty read it.
  bool dirty = false;

  Embedded(std::atomic<LONG>* live, SIZE initial_extent);
  // In-place activation ends while the site is still held, and the references go afterwards.
  // in_place is ended directly because the server's derived part is already destroyed here, so its
  // deactivate override can no longer run.
  ~Embedded() override {
    in_place.end();
    unref(view_sink);
    unref(site);
  }
  // The common faces; a server answers its own first.
  void* face(const IID* iid) override;

  // ---- what a server fills in
  virtual const CLSID& class_id() const = 0;
  // The user type of the form (USERCLASSTYPE_*); empty for another form.
  virtual std::u16string user_type(DWORD form) const = 0;
  // GetMiscStatus returns this with S_OK for whatever aspect was asked, so the hook has no way to
  // report a failure.
  virtual DWORD misc_status(DWORD aspect) const = 0;
  // Draw calls this after it has checked for the content aspect, a device context and bounds. r is
  // in the coordinates of dc.
  virtual void paint(HDC dc, const RECT& r) = 0;
  // parent and position arrive as the container gave them to DoVerb, and either may be null. The
  // result goes straight back to the container.
  virtual HRESULT do_verb(LONG verb, HWND parent, const RECT* position) = 0;
  // Leaves in-place activation; an unforced one may be refused.
  virtual HRESULT deactivate(bool forced) = 0;
  // The container's UIDeactivate ends here. The default drops the user interface but not the
  // in-place activation, which deactivate ends.
  virtual void ui_deactivate() { in_place.ui_end(); }
  // The object closes (after it left in-place activation).
  virtual void closing() {}
  // A site offered to SetClientSite (before it is taken), and the site
  // taken (null: taken away).
  virtual void site_offered(IOleClientSite*) {}
  // Runs once the site field has its new value, so an override can read it there, null included.
  virtual void site_changed() {}
  // S_FALSE tells the container that the keystroke was not used and that it may handle the message
  // itself.
  virtual HRESULT accelerator(MSG*) { return S_FALSE; }
  // Gets the window and the frame flag but not the border rectangle, so an override that wants
  // space has to ask the window for it.
  virtual void resize_border(IOleInPlaceUIWindow*, BOOL) {}
  // Decides for both QueryGetData and GetData, so the two cannot disagree. GetData turns a null
  // format away first, while QueryGetData passes the pointer on as it came.
  virtual bool offered(const FORMATETC* format) const = 0;
  // Through GetData it is reached just for formats that offered() accepted. By the rules of
  // IDataObject the caller releases the medium after a success.
  virtual HRESULT get_data(const FORMATETC* format, STGMEDIUM* medium) = 0;
  // The last argument says whether the object becomes the owner of the medium when the call
  // succeeds.
  virtual HRESULT set_data(const FORMATETC*, STGMEDIUM*, BOOL) { return E_NOTIMPL; }
  // InitFromData calls this with a data object that is not null.
  virtual HRESULT init_from_data(IDataObject*) { return E_NOTIMPL; }
  virtual HRESULT moniker(IMoniker** out) {
    *out = nullptr;
    // The out pointer is nulled before the failure, as COM callers expect, so nobody releases a
    // stray value. An override that fails has to do the same.
    return E_NOTIMPL;
  }
  virtual HRESULT verbs(void** out) {
    *out = nullptr;
    // Tells the container that this object has no verbs to list. DoVerb still works, since it does
    // not look here.
    return OLEOBJ_E_NOVERBS;
  }
  virtual HRESULT update() { return S_OK; }
  // The class GetUserClassID answers.
  virtual CLSID user_class_id() const { return class_id(); }
  // The one stream of its storage and what it holds.
  virtual const OLECHAR* stream_name() const = 0;
  // StorageLoad releases the stream as soon as this returns, so an override that keeps it needs
  // its own reference. It has to accept the layout that write() produces.
  virtual HRESULT read(IStream* s) = 0;
  // Starts at the beginning of a newly created, empty stream, which StorageSave releases
  // afterwards.
  virtual HRESULT write(IStream* s) = 0;

  // A change the view, the data sinks and the window show.
  void changed_look() {
    // Set before anyone is told, so a sink that asks the storage face during its notice already
    // hears that there are changes.
    dirty = true;
    // The index -1 stands for the whole content rather than a part of it.
    if (view_sink) view_sink->lpVtbl->OnViewChange(view_sink, DVASPECT_CONTENT, -1);
    // The sinks get an empty medium: the notice says that the text changed, and a sink that wants
    // the new data fetches it with GetData.
    data_sinks.each<IAdviseSink>([](IAdviseSink* a) {
      FORMATETC f = {CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
      STGMEDIUM none = {TYMED_NULL, {nullptr}, nullptr};
      a->lpVtbl->OnDataChange(a, &f, &none);
    });
    // This only marks the window as needing a repaint. The drawing comes with its next paint
    // message.
    if (in_place.window) InvalidateRect(in_place.window, nullptr, TRUE);
  }
};

// The interface type of the pointer picks the face, so the same call works from all six tables.
template <class I>
Embedded* embedded(I* self) {
  // Relies on the link that attach() made in the constructor. A pointer that is not a face of an
  // Embedded must not come here.
  return object_of<I, Embedded>(self);
}

// ---- IOleObject ----
inline HRESULT STDMETHODCALLTYPE SetClientSite(IOleObject* self, void* site) {
  Embedded* e = embedded(self);
  auto* s = static_cast<IOleClientSite*>(site);
  // The hook runs while e->site is still the old site, so a server can compare the two.
  e->site_offered(s);
  // The new site is referenced before the old one is released. If the container sets the same site
  // again, its count goes from 1 to 2 and back to 1 instead of touching 0.
  if (s) s->lpVtbl->AddRef(s);
  // With the site being taken away, the object leaves its window first, while the old site can
  // still be called. The call is forced, so it is not a request that the server may refuse.
  if (!s) e->deactivate(true);
  unref(e->site);
  e->site = s;
  e->site_changed();
  return S_OK;
}
// Having no site is not an error: the caller gets null and S_OK. Otherwise it gets a reference of
// its own to release.
inline HRESULT STDMETHODCALLTYPE GetClientSite(IOleObject* self, void** site) {
  Embedded* e = embedded(self);
  *site = e->site;
  if (e->site) e->site->lpVtbl->AddRef(e->site);
  return S_OK;
}
// Lines a test reads back from the library, in order, one a line.
struct TextLog {
  // Guards lines, as add() and take() may come from different threads.
  std::mutex lock;
  std::string lines;
  void add(const std::string& line) {
    std::lock_guard<std::mutex> hold(lock);
    lines += line + "\n";
  }
  // The lines so far, forgotten.
  std::string take() {
    std::lock_guard<std::mutex> hold(lock);
    std::string out;
    // Swapping under the same lock hands over and empties in one step, so a line added meanwhile
    // lands in the next take. After "DocActivate 1" and "FrameActivate 0" the first take returns
    // both lines, the second an empty string.
    out.swap(lines);
    return out;
  }
};
// What the container told the library's active objects ("ResizeBorder
// 0,0,300,200 frame", "DocActivate 1", "FrameActivate 0").
inline TextLog& active_notices() {
  // Created at the first call and shared by all the objects of the library, so the lines do not
  // tell which object was meant.
  static TextLog notices;
  return notices;
}
// The verbs the container asked of the library's objects, with the size of
// the position given and whether a parent window was ("DoVerb 0 80x40
// parent").
inline TextLog& verbs_asked() {
  // DoVerb adds its line before the server's do_verb runs, so a verb that fails is listed too.
  static TextLog verbs;
  return verbs;
}

// The names the container last gave one of the library's objects.
struct HostNames {
  // Hold this while reading or writing the names.
  std::mutex lock;
  std::u16string app, object;
};
inline HostNames& host_names() {
  static HostNames names;
  return names;
}
// The object itself plays no part: a call on one object replaces the names that another one was
// given. A null name is stored as an empty one.
inline HRESULT STDMETHODCALLTYPE SetHostNames(IOleObject*, LPCOLESTR app, LPCOLESTR object) {
  HostNames& names = host_names();
  std::lock_guard<std::mutex> hold(names.lock);
  names.app = app ? from_ole(app) : u"";
  names.object = object ? from_ole(object) : u"";
  return S_OK;
}
inline HRESULT STDMETHODCALLTYPE Close(IOleObject* self, DWORD save_option) {
  Embedded* e = embedded(self);
  // The save comes first, while the object is still active and has its site. It needs all three:
  // the save-if-dirty option, unsaved changes and a site to ask.
  if (save_option == OLECLOSE_SAVEIFDIRTY && e->dirty && e->site) e->site->lpVtbl->SaveObject(e->site);
  // Forced, so a server cannot hold up the closing. closing() follows, and the sinks hear of it
  // last, when the object has already left its window.
  e->deactivate(true);
  e->closing();
  e->advise_sinks.each<IAdviseSink>([](IAdviseSink* a) { a->lpVtbl->OnClose(a); });
  return S_OK;
}
inline HRESULT STDMETHODCALLTYPE SetMoniker(IOleObject*, DWORD, void*) { return S_OK; }
inline HRESULT STDMETHODCALLTYPE GetMoniker(IOleObject* self, DWORD, DWORD, void** out) {
  return embedded(self)->moniker(reinterpret_cast<IMoniker**>(out));
}
inline HRESULT STDMETHODCALLTYPE InitFromData(IOleObject* self, IDataObject* data, BOOL, DWORD) {
  // Without a data object there is nothing to start from, and that counts as success.
  return data ? embedded(self)->init_from_data(data) : S_OK;
}
// Hands out the object's own data face, not a snapshot, so a later GetData sees the state of that
// moment. The reference is counted on the whole object and pairs with the caller's Release.
inline HRESULT STDMETHODCALLTYPE GetClipboardData(IOleObject* self, DWORD, IDataObject** out) {
  Embedded* e = embedded(self);
  *out = &e->data.iface;
  e->add_ref();
  return S_OK;
}
inline HRESULT STDMETHODCALLTYPE DoVerb(IOleObject* self, LONG verb, void*, void* site, LONG, HWND parent,
                                        const RECT* rect) {
  Embedded* e = embedded(self);
  // A position from 10,10 to 90,50 is logged as "80x40", a missing one as "none".
  verbs_asked().add("DoVerb " + std::to_string(verb) + " " +
                    (rect ? std::to_string(rect->right - rect->left) + "x" + std::to_string(rect->bottom - rect->top)
                          : std::string("none")) +
                    (parent ? " parent" : " no parent"));
  // The site that comes with the verb counts only when none was set before. It goes through
  // SetClientSite so that it is referenced and the site hooks run before the verb does.
  if (!e->site && site) SetClientSite(self, site);
  return e->do_verb(verb, parent, rect);
}
inline HRESULT STDMETHODCALLTYPE EnumVerbs(IOleObject* self, void** out) { return embedded(self)->verbs(out); }
inline HRESULT STDMETHODCALLTYPE Update(IOleObject* self) { return embedded(self)->update(); }
inline HRESULT STDMETHODCALLTYPE IsUpToDate(IOleObject*) { return S_OK; }
inline HRESULT STDMETHODCALLTYPE GetUserClassID(IOleObject* self, CLSID* clsid) {
  *clsid = embedded(self)->user_class_id();
  return S_OK;
}
inline HRESULT STDMETHODCALLTYPE GetUserType(IOleObject* self, DWORD form, LPOLESTR* name) {
  const std::u16string type = embedded(self)->user_type(form);
  // An empty type means that the server has no text for this form. The name is nulled so that the
  // caller has nothing to free.
  if (type.empty()) {
    *name = nullptr;
    return E_INVALIDARG;
  }
  return task_text(type, name);
}
// Only stores the size. It neither marks the object dirty nor tells a sink nor moves the window;
// SetObjectRects does the last.
inline HRESULT STDMETHODCALLTYPE SetExtent(IOleObject* self, DWORD aspect, SIZE* size) {
  if (aspect != DVASPECT_CONTENT) return E_FAIL;
  if (!size) return E_POINTER;
  embedded(self)->extent = *size;
  return S_OK;
}
inline HRESULT STDMETHODCALLTYPE GetExtent(IOleObject* self, DWORD aspect, SIZE* size) {
  if (aspect != DVASPECT_CONTENT) return E_FAIL;
  if (!size) return E_POINTER;
  *size = embedded(self)->extent;
  return S_OK;
}
// The sink is kept as a plain IUnknown, but Close calls it as an IAdviseSink. The connection
// number is what Unadvise takes back.
inline HRESULT STDMETHODCALLTYPE Advise(IOleObject* self, void* sink, DWORD* connection) {
  return embedded(self)->advise_sinks.add(static_cast<IUnknown*>(sink), connection);
}
inline HRESULT STDMETHODCALLTYPE Unadvise(IOleObject* self, DWORD connection) {
  // Whatever error the list gives becomes the one code OLE defines for an unknown connection.
  return embedded(self)->advise_sinks.remove(connection) == S_OK ? S_OK : OLE_E_NOCONNECTION;
}
inline HRESULT STDMETHODCALLTYPE EnumAdvise(IOleObject*, void** out) {
  *out = nullptr;
  return E_NOTIMPL;
}
inline HRESULT STDMETHODCALLTYPE GetMiscStatus(IOleObject* self, DWORD aspect, DWORD* status) {
  if (!status) return E_POINTER;
  *status = embedded(self)->misc_status(aspect);
  return S_OK;
}
inline HRESULT STDMETHODCALLTYPE SetColorScheme(IOleObject*, void*) { return E_NOTIMPL; }
// The entries are matched by position, so their order has to be that of the interface. The
// compiler does not catch each mix-up: Update and IsUpToDate have the same signature, and so do
// EnumVerbs and EnumAdvise.
inline const IOleObjectVtbl kObjectTable = {
    COMKIT_UNKNOWN(IOleObject), SetClientSite, GetClientSite, SetHostNames,   Close,      SetMoniker,
    GetMoniker,                 InitFromData,  GetClipboardData, DoVerb,      EnumVerbs,  Update,
    IsUpToDate,                 GetUserClassID, GetUserType,  SetExtent,      GetExtent,  Advise,
    Unadvise,                   EnumAdvise,    GetMiscStatus, SetColorScheme};

// ---- in place ----
inline HRESULT STDMETHODCALLTYPE GetWindow(IOleInPlaceObject* self, HWND* out) {
  *out = embedded(self)->in_place.window;
  // Outside in-place activation the caller gets a null window together with E_FAIL.
  return *out ? S_OK : E_FAIL;
}
inline HRESULT STDMETHODCALLTYPE ContextHelp(IOleInPlaceObject*, BOOL) { return E_NOTIMPL; }
// The container's request is unforced, so the server may refuse it, unlike the forced calls in
// Close and SetClientSite.
inline HRESULT STDMETHODCALLTYPE InPlaceDeactivate(IOleInPlaceObject* self) {
  return embedded(self)->deactivate(false);
}
inline HRESULT STDMETHODCALLTYPE UIDeactivate(IOleInPlaceObject* self) {
  embedded(self)->ui_deactivate();
  return S_OK;
}
inline HRESULT STDMETHODCALLTYPE SetObjectRects(IOleInPlaceObject* self, const RECT* position, const RECT*) {
  Embedded* e = embedded(self);
  if (!position) return E_POINTER;
  // MoveWindow wants a width and a height: a position from 10,20 to 110,70 puts the window at
  // 10,20 with 100 by 50. Without a window the position is dropped and the call still succeeds.
  // The clip rectangle is not used.
  if (e->in_place.window)
    MoveWindow(e->in_place.window, position->left, position->top, position->right - position->left,
               position->bottom - position->top, TRUE);
  return S_OK;
}
// No undo state is kept, so there is nothing to go back to.
inline HRESULT STDMETHODCALLTYPE ReactivateAndUndo(IOleInPlaceObject*) { return INPLACE_E_NOTUNDOABLE; }
inline const IOleInPlaceObjectVtbl kInPlaceTable = {COMKIT_UNKNOWN(IOleInPlaceObject), GetWindow,      ContextHelp,
                                                    InPlaceDeactivate, UIDeactivate,   SetObjectRects,
                                                    ReactivateAndUndo};

inline HRESULT STDMETHODCALLTYPE ActiveWindow(IOleInPlaceActiveObject* self, HWND* out) {
  *out = embedded(self)->in_place.window;
  return *out ? S_OK : E_FAIL;
}
inline HRESULT STDMETHODCALLTYPE ActiveHelp(IOleInPlaceActiveObject*, BOOL) { return E_NOTIMPL; }
inline HRESULT STDMETHODCALLTYPE ActiveAccelerator(IOleInPlaceActiveObject* self, MSG* msg) {
  return embedded(self)->accelerator(msg);
}
// Leaves a line for the test and does nothing else. Any nonzero flag is written as 1.
inline HRESULT STDMETHODCALLTYPE FrameActivate(IOleInPlaceActiveObject*, BOOL on) {
  active_notices().add("FrameActivate " + std::to_string(on ? 1 : 0));
  return S_OK;
}
inline HRESULT STDMETHODCALLTYPE DocActivate(IOleInPlaceActiveObject*, BOOL on) {
  active_notices().add("DocActivate " + std::to_string(on ? 1 : 0));
  return S_OK;
}
inline HRESULT STDMETHODCALLTYPE ResizeBorder(IOleInPlaceActiveObject* self, const RECT* border,
                                              IOleInPlaceUIWindow* window, BOOL frame) {
  // A missing border is logged as 0,0,0,0.
  const RECT r = border ? *border : RECT{};
  active_notices().add("ResizeBorder " + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
                       std::to_string(r.right) + "," + std::to_string(r.bottom) + (frame ? " frame" : " document"));
  // The log line is written first, so it stands before any line the server's hook may add.
  embedded(self)->resize_border(window, frame);
  return S_OK;
}
inline HRESULT STDMETHODCALLTYPE EnableModeless(IOleInPlaceActiveObject*, BOOL) { return S_OK; }
inline const IOleInPlaceActiveObjectVtbl kActiveTable = {
    COMKIT_UNKNOWN(IOleInPlaceActiveObject), ActiveWindow, ActiveHelp, ActiveAccelerator, FrameActivate, DocActivate,
    ResizeBorder, EnableModeless};

// ---- view ----
inline HRESULT STDMETHODCALLTYPE Draw(IViewObject2* self, DWORD aspect, LONG, void*, DVTARGETDEVICE*, HDC, HDC dc,
                                      const RECTL* bounds, const RECTL*, BOOL(STDMETHODCALLTYPE*)(ULONG_PTR),
                                      ULONG_PTR) {
  if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
  // Metafile drawing has no path of its own here: the server paints into whatever device context
  // it gets.
  if (!dc || !bounds) return E_INVALIDARG;
  embedded(self)->paint(dc, RECT{bounds->left, bounds->top, bounds->right, bounds->bottom});
  return S_OK;
}
// S_FALSE with a null palette says that the object has no colour set to offer.
inline HRESULT STDMETHODCALLTYPE GetColorSet(IViewObject2*, DWORD, LONG, void*, DVTARGETDEVICE*, HDC,
                                             LOGPALETTE** out) {
  *out = nullptr;
  return S_FALSE;
}
inline HRESULT STDMETHODCALLTYPE Freeze(IViewObject2*, DWORD, LONG, void*, DWORD* out) {
  *out = 0;
  return E_NOTIMPL;
}
inline HRESULT STDMETHODCALLTYPE Unfreeze(IViewObject2*, DWORD) { return E_NOTIMPL; }
// One sink at a time: a new one replaces the last, and null ends the notices. The advise flags are
// not kept, which is why GetAdvise reports 0 for them.
inline HRESULT STDMETHODCALLTYPE SetAdvise(IViewObject2* self, DWORD aspects, DWORD, IAdviseSink* sink) {
  Embedded* e = embedded(self);
  // Referenced before the old sink is released, so passing the current sink again does not destroy
  // it.
  if (sink) sink->lpVtbl->AddRef(sink);
  unref(e->view_sink);
  e->view_sink = sink;
  e->view_aspects = aspects;
  return S_OK;
}
// The caller may pass null for any value it does not want. The sink it receives carries a new
// reference.
inline HRESULT STDMETHODCALLTYPE GetAdvise(IViewObject2* self, DWORD* aspects, DWORD* flags, IAdviseSink** sink) {
  Embedded* e = embedded(self);
  if (aspects) *aspects = e->view_aspects;
  if (flags) *flags = 0;
  if (sink) {
    *sink = e->view_sink;
    if (*sink) (*sink)->lpVtbl->AddRef(*sink);
  }
  return S_OK;
}
inline HRESULT STDMETHODCALLTYPE ViewExtent(IViewObject2* self, DWORD aspect, LONG, DVTARGETDEVICE*, SIZEL* size) {
  // The view reports a foreign aspect with its own error code, where GetExtent answers E_FAIL.
  if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
  if (!size) return E_POINTER;
  size->cx = embedded(self)->extent.cx;
  size->cy = embedded(self)->extent.cy;
  return S_OK;
}
inline const IViewObject2Vtbl kViewTable = {COMKIT_UNKNOWN(IViewObject2), Draw, GetColorSet, Freeze, Unfreeze,
                                            SetAdvise, GetAdvise, ViewExtent};

// ---- data ----
inline HRESULT STDMETHODCALLTYPE GetData(IDataObject* self, FORMATETC* format, STGMEDIUM* medium) {
  if (!format || !medium) return E_POINTER;
  Embedded* e = embedded(self);
  // Formats the server does not offer are turned away here, before get_data sees them.
  return e->offered(format) ? e->get_data(format, medium) : DV_E_FORMATETC;
}
inline HRESULT STDMETHODCALLTYPE GetDataHere(IDataObject*, FORMATETC*, STGMEDIUM*) { return E_NOTIMPL; }
inline HRESULT STDMETHODCALLTYPE QueryGetData(IDataObject* self, FORMATETC* format) {
  return embedded(self)->offered(format) ? S_OK : DV_E_FORMATETC;
}
// DATA_S_SAMEFORMATETC: every format is its own canonical one.
inline HRESULT STDMETHODCALLTYPE CanonicalFormat(IDataObject*, FORMATETC*, FORMATETC* out) {
  // The target device is nulled even though the format counts as unchanged, as callers of this
  // method expect.
  if (out) out->ptd = nullptr;
  return (HRESULT)0x00040130L;
}
inline HRESULT STDMETHODCALLTYPE SetData(IDataObject* self, FORMATETC* format, STGMEDIUM* medium, BOOL take) {
  if (!format || !medium) return E_POINTER;
  return embedded(self)->set_data(format, medium, take);
}
inline HRESULT STDMETHODCALLTYPE EnumFormats(IDataObject*, DWORD, void** out) {
  *out = nullptr;
  // Asks the caller to take the list of formats from the registration of the class.
  return OLE_S_USEREG;
}
// The format and the flags are not looked at: a sink gets the text notice of changed_look whatever
// it asked for.
inline HRESULT STDMETHODCALLTYPE DataAdvise(IDataObject* self, FORMATETC*, DWORD, void* sink, DWORD* connection) {
  return embedded(self)->data_sinks.add(static_cast<IUnknown*>(sink), connection);
}
inline HRESULT STDMETHODCALLTYPE DataUnadvise(IDataObject* self, DWORD connection) {
  return embedded(self)->data_sinks.remove(connection) == S_OK ? S_OK : OLE_E_NOCONNECTION;
}
inline HRESULT STDMETHODCALLTYPE EnumDataAdvise(IDataObject*, void** out) {
  *out = nullptr;
  return E_NOTIMPL;
}
inline const IDataObjectVtbl kDataTable = {COMKIT_UNKNOWN(IDataObject), GetData,     GetDataHere, QueryGetData,
                                           CanonicalFormat,             SetData,     EnumFormats, DataAdvise,
                                           DataUnadvise,                EnumDataAdvise};

// ---- storage: one stream ----
inline HRESULT STDMETHODCALLTYPE StorageClass(IPersistStorage* self, CLSID* clsid) {
  *clsid = embedded(self)->class_id();
  return S_OK;
}
inline HRESULT STDMETHODCALLTYPE StorageDirty(IPersistStorage* self) {
  // S_OK means that there are changes to save, S_FALSE that there are none.
  return embedded(self)->dirty ? S_OK : S_FALSE;
}
// The storage is not kept, so the object holds no reference to it between calls.
inline HRESULT STDMETHODCALLTYPE StorageInitNew(IPersistStorage*, IStorage* stg) { return stg ? S_OK : E_POINTER; }
inline HRESULT STDMETHODCALLTYPE StorageLoad(IPersistStorage* self, IStorage* stg) {
  if (!stg) return E_POINTER;
  Embedded* e = embedded(self);
  IStream* s = nullptr;
  HRESULT hr = stg->lpVtbl->OpenStream(stg, e->stream_name(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s);
  if (FAILED(hr)) return hr;
  hr = e->read(s);
  // Released whether or not read() succeeded. The result of read() is the answer of the load.
  s->lpVtbl->Release(s);
  return hr;
}
inline HRESULT STDMETHODCALLTYPE StorageSave(IPersistStorage* self, IStorage* stg, BOOL) {
  if (!stg) return E_POINTER;
  Embedded* e = embedded(self);
  IStream* s = nullptr;
  // STGM_CREATE replaces a stream of that name, so shorter content leaves no tail of the old one
  // behind. Streams inside a storage have to be opened for exclusive use.
  HRESULT hr = stg->lpVtbl->CreateStream(stg, e->stream_name(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                         0, 0, &s);
  if (FAILED(hr)) return hr;
  hr = e->write(s);
  s->lpVtbl->Release(s);
  return hr;
}
inline HRESULT STDMETHODCALLTYPE StorageSaveCompleted(IPersistStorage* self, IStorage*) {
  // The container calls this once the save is complete. Until then the object still counts as
  // changed, so a save that fails midway loses no mark.
  embedded(self)->dirty = false;
  return S_OK;
}
// Nothing needs letting go: load and save release their stream before they return.
inline HRESULT STDMETHODCALLTYPE StorageHandsOff(IPersistStorage*) { return S_OK; }
inline const IPersistStorageVtbl kStorageTable = {COMKIT_UNKNOWN(IPersistStorage), StorageClass,   StorageDirty,
                                                  StorageInitNew, StorageLoad, StorageSave, StorageSaveCompleted,
                                                  StorageHandsOff};

inline Embedded::Embedded(std::atomic<LONG>* live, SIZE initial_extent) : Object(live), extent(initial_extent) {
  // Until attach() has run, a face has neither table nor owner, so all six are tied here before
  // the object can be handed out.
  attach(object, &kObjectTable, this);
  attach(inplace, &kInPlaceTable, this);
  attach(active, &kActiveTable, this);
  attach(view, &kViewTable, this);
  attach(data, &kDataTable, this);
  attach(storage, &kStorageTable, this);
}

// A base interface is answered with the face of the one derived from it, since the derived table
// begins with the base's entries. An override that does not know an id passes it on to this one.
inline void* Embedded::face(const IID* iid) {
  // IUnknown has to give the same pointer whichever face was asked, because COM compares those
  // pointers to tell whether two interfaces belong to one object.
  if (same(iid, IID_IUnknown) || same(iid, IID_IOleObject)) return &object;
  // The active object derives from IOleWindow too, but the id is answered with this face. Both
  // report the same window.
  if (same(iid, IID_IOleWindow) || same(iid, IID_IOleInPlaceObject)) return &inplace;
  if (same(iid, IID_IOleInPlaceActiveObject)) return &active;
  if (same(iid, IID_IViewObject) || same(iid, IID_IViewObject2)) return &view;
  if (same(iid, IID_IDataObject)) return &data;
  if (same(iid, IID_IPersist) || same(iid, IID_IPersistStorage)) return &storage;
  return nullptr;
}

}  // namespace comkit
