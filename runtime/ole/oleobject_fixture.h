// A control record made by hand for the object-side operations, with an
// embedded object of the test's own that records what the control asks of
// it, and a host of the test's own that answers the site callbacks.
#ifndef KV_OLEOBJECT_FIXTURE_H
#define KV_OLEOBJECT_FIXTURE_H

#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "comclass.h"
#include "globalmem.h"
#include "kvroi.h"
#include "ole/api/kvroiapp.h"
#include "ole/kvoleobject_local.h"
#include "windows.h"

namespace oletest {

// The class of the test's objects, served by a class object the fixture
// registers.
constexpr CLSID kObjectClass = {0x6B7C01FF, 0x4B56, 0x11D2, {0x9E, 0x31, 0x00, 0x60, 0x08, 0x4B, 0x56, 0x70}};

// The embedded object: IOleObject, IDataObject, IRunnableObject, IOleLink
// (when `linked`), IViewObject2 and IOleControl, one count for all.
struct Object {
  // Each part is an interface of its own with its own function table. Callers hold the address of
  // one part, and the functions get back to the whole object through Object::of.
  IOleObject ole;
  IDataObject data;
  IRunnableObject runnable;
  IOleLink link;
  IViewObject2 view;
  IOleControl control;
  IPersistStorage persist;
  IDispatch dispatch;
  // The count starts with the maker's own reference. For the fixture's object, which isn't on the
  // heap, reaching 0 deletes nothing.
  int refs = 1;
  bool heap = false;  // made by the class object: deleted at its last release
  // linked and controls decide whether query hands out IOleLink and IOleControl. running is
  // cleared by Close and set by Run, and SetData is refused while it is false.
  bool linked = false, running = true, controls = false;
  std::vector<LONG> verbs;              // DoVerb's verbs in order
  std::vector<HRESULT> verb_answers;    // answered first, one per DoVerb
  // Runs parallel to verbs: entry i is the rectangle of verb i, or an empty one when DoVerb got
  // null.
  std::vector<RECT> verb_rects;
  // All of these only count up, except locks, which goes down on each unlock and is 0 when the
  // calls balance.
  int binds = 0, runs = 0, closes = 0, updates = 0, draws = 0, locks = 0;
  // The flags of the latest BindToSource; earlier ones are overwritten.
  DWORD bind_flags = 0;
  std::vector<uint8_t> data_bytes;      // what GetData hands out, SetData keeps
  std::vector<DISPID> ambient_changes;
  std::vector<BOOL> freezes;
  std::u16string type_name = u"Test Document";
  int loads = 0, saves = 0;

  Object();
  // Turns a part's address into its object's by subtracting the member's offset. A part at 0x1008
  // whose offset is 8 belongs to the object at 0x1000. The member named must be the one the part
  // really is, or the result points elsewhere.
  template <typename T>
  static Object* of(T* part, T Object::*member) {
    return reinterpret_cast<Object*>(reinterpret_cast<char*>(part) - reinterpret_cast<size_t>(&(static_cast<Object*>(nullptr)->*member)));
  }
  HRESULT query(const IID* iid, void** out);
};

// The host window's answers: every refusal flag clear unless a test sets
// `refuse`; the colours and alignment given back through the value word.
struct Host {
  // This must stay the first member: host_of casts the callback pointer straight to Host, which
  // holds only at offset 0.
  KvOleSiteCallbacks site;
  // The count is for tests to compare. Nothing is deleted at 0, since the host is a member of the
  // fixture.
  int refs = 1;
  HWND control_window = nullptr, container_window = nullptr;
  // The control area is 100 by 50 and lies wholly inside the clip area, so by default nothing is
  // clipped.
  RECT control_rect{10, 20, 110, 70}, clip_rect{0, 0, 400, 300};
  int32_t design = 0;
  uint32_t fore_colour = 0, back_colour = 0, align = 0;
  // A refusal sets the status word to 1, while the call still returns S_OK and still writes the
  // value.
  bool refuse_colours = false, refuse_align = false;
  std::vector<uint32_t> notices;
  int invalidates = 0;
  Host();
};

// A usable control of the thread's pool, empty until a test puts an object
// in it.
struct ControlFixture : ::testing::Test {
  // Stays null until SetUp has made the control, which is how TearDown knows whether there is one
  // to destroy.
  KVOLECONTROL* c = nullptr;
  // Object and host are members, so they outlive TearDown and with it the control that points at
  // them.
  Object object;
  Host host;
  void SetUp() override;
  void TearDown() override;
  void hold(bool ocx = false);  // the control holds `object`
};

// ---- definitions
namespace {

// The part and the member must name the same interface; the function tables below rely on each
// function using its own pair.
#define OBJ(part, member) Object::of(part, &Object::member)

ULONG add(Object* o) { return static_cast<ULONG>(++o->refs); }
// The count is copied before the delete, because the object can't be read afterwards. Only objects
// made by Factory have heap set.
ULONG drop(Object* o) {
  const int left = --o->refs;
  if (left == 0 && o->heap) delete o;
  return static_cast<ULONG>(left);
}

// IOleObject
HRESULT STDMETHODCALLTYPE ole_query(IOleObject* p, const IID* iid, void** out) { return OBJ(p, ole)->query(iid, out); }
ULONG STDMETHODCALLTYPE ole_addref(IOleObject* p) { return add(OBJ(p, ole)); }
ULONG STDMETHODCALLTYPE ole_release(IOleObject* p) { return drop(OBJ(p, ole)); }
// Closing only ends the running state. The data bytes stay, so a later Run finds them again.
HRESULT STDMETHODCALLTYPE ole_close(IOleObject* p, DWORD) {
  Object* o = OBJ(p, ole);
  ++o->closes;
  o->running = false;
  return S_OK;
}
// The call is recorded before its answer is chosen, so failed verbs are seen by the test too. With
// verb_answers holding only E_FAIL, the first call fails and the second answers S_OK.
HRESULT STDMETHODCALLTYPE ole_doverb(IOleObject* p, LONG verb, void*, void*, LONG, HWND, const RECT* rect) {
  Object* o = OBJ(p, ole);
  o->verbs.push_back(verb);
  o->verb_rects.push_back(rect != nullptr ? *rect : RECT{});
  if (o->verb_answers.empty()) return S_OK;
  const HRESULT hr = o->verb_answers.front();
  o->verb_answers.erase(o->verb_answers.begin());
  return hr;
}
HRESULT STDMETHODCALLTYPE ole_update(IOleObject* p) {
  ++OBJ(p, ole)->updates;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE ole_class(IOleObject*, CLSID* clsid) {
  *clsid = kObjectClass;
  return S_OK;
}
// The name is allocated with CoTaskMemAlloc because the caller has to free it with CoTaskMemFree.
// "Test Document" has 13 characters, so with the null 28 bytes are taken.
HRESULT STDMETHODCALLTYPE ole_user_type(IOleObject* p, DWORD, LPOLESTR* name) {
  const std::u16string& text = OBJ(p, ole)->type_name;
  *name = static_cast<LPOLESTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(char16_t)));
  memcpy(*name, text.c_str(), (text.size() + 1) * sizeof(char16_t));
  return S_OK;
}
// The size is in hundredths of a millimetre: 2540 by 1270 is one inch by half an inch, or 96 by 48
// pixels at 96 dpi. The aspect asked for makes no difference.
HRESULT STDMETHODCALLTYPE ole_extent(IOleObject*, DWORD, SIZE* size) {
  *size = SIZE{2540, 1270};
  return S_OK;
}
// Accepted but not kept, so the extent answered stays the same.
HRESULT STDMETHODCALLTYPE ole_set_extent(IOleObject*, DWORD, SIZE*) { return S_OK; }
// No status bits are set, so the object claims no special behaviour such as activating when
// visible.
HRESULT STDMETHODCALLTYPE ole_misc(IOleObject*, DWORD, DWORD* status) {
  *status = 0;
  return S_OK;
}

// The site isn't stored or counted, so the object holds no reference back to the control, and
// asking for the site fails.
HRESULT STDMETHODCALLTYPE ole_site(IOleObject*, void*) { return S_OK; }
// The comma form clears the output before failing, so the caller never reads a leftover pointer.
// The other refusing functions with an output pointer do the same.
HRESULT STDMETHODCALLTYPE ole_get_site(IOleObject*, void** site) { return *site = nullptr, E_FAIL; }
HRESULT STDMETHODCALLTYPE ole_host_names(IOleObject*, LPCOLESTR, LPCOLESTR) { return S_OK; }
HRESULT STDMETHODCALLTYPE ole_set_moniker(IOleObject*, DWORD, void*) { return S_OK; }
HRESULT STDMETHODCALLTYPE ole_get_moniker(IOleObject*, DWORD, DWORD, void** m) { return *m = nullptr, E_FAIL; }
HRESULT STDMETHODCALLTYPE ole_init_data(IOleObject*, IDataObject*, BOOL, DWORD) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE ole_clip_data(IOleObject*, DWORD, IDataObject** d) { return *d = nullptr, E_NOTIMPL; }
// Serves both EnumVerbs and EnumAdvise, which have the same shape.
HRESULT STDMETHODCALLTYPE ole_enum(IOleObject*, void** e) { return *e = nullptr, E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE ole_up_to_date(IOleObject*) { return S_OK; }
// Every caller gets connection 1, and nothing is ever notified. It is nonzero so that it can be
// told from no connection.
HRESULT STDMETHODCALLTYPE ole_advise(IOleObject*, void*, DWORD* connection) { return *connection = 1, S_OK; }
HRESULT STDMETHODCALLTYPE ole_unadvise(IOleObject*, DWORD) { return S_OK; }
HRESULT STDMETHODCALLTYPE ole_colors(IOleObject*, void*) { return E_NOTIMPL; }

// IDataObject: HGLOBAL data of any format.
HRESULT STDMETHODCALLTYPE data_query(IDataObject* p, const IID* iid, void** out) { return OBJ(p, data)->query(iid, out); }
ULONG STDMETHODCALLTYPE data_addref(IDataObject* p) { return add(OBJ(p, data)); }
ULONG STDMETHODCALLTYPE data_release(IDataObject* p) { return drop(OBJ(p, data)); }
// The clipboard format isn't looked at: any format gets the same bytes, as long as global memory
// is asked for.
HRESULT STDMETHODCALLTYPE data_get(IDataObject* p, FORMATETC* f, STGMEDIUM* m) {
  Object* o = OBJ(p, data);
  // The medium must be exactly TYMED_HGLOBAL; a request that combines it with other media is
  // refused.
  if (f->tymed != TYMED_HGLOBAL) return DV_E_FORMATETC;
  m->tymed = TYMED_HGLOBAL;
  m->hGlobal = GlobalAlloc(GMEM_MOVEABLE, o->data_bytes.size());
  // With no bytes the block has size 0 and there is nothing to lock or copy.
  if (!o->data_bytes.empty()) {
    memcpy(GlobalLock(m->hGlobal), o->data_bytes.data(), o->data_bytes.size());
    GlobalUnlock(m->hGlobal);
  }
  // With no release object named, the receiver owns the memory and frees it through
  // ReleaseStgMedium.
  m->pUnkForRelease = nullptr;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE data_set(IDataObject* p, FORMATETC* f, STGMEDIUM* m, BOOL) {
  Object* o = OBJ(p, data);
  if (!o->running || f->tymed != TYMED_HGLOBAL) return E_FAIL;  // data is taken only while it runs
  const auto* bytes = static_cast<const uint8_t*>(GlobalLock(m->hGlobal));
  // The old bytes are replaced. GlobalSize tells the block's size, which can be larger than was
  // asked for at allocation, so the vector may end with extra bytes.
  o->data_bytes.assign(bytes, bytes + GlobalSize(m->hGlobal));
  GlobalUnlock(m->hGlobal);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE data_here(IDataObject*, FORMATETC*, STGMEDIUM*) { return DV_E_FORMATETC; }
// Agrees with data_get, so a format reported as available can also be fetched.
HRESULT STDMETHODCALLTYPE data_query_get(IDataObject*, FORMATETC* f) { return f->tymed == TYMED_HGLOBAL ? S_OK : DV_E_FORMATETC; }
HRESULT STDMETHODCALLTYPE data_canonical(IDataObject*, FORMATETC*, FORMATETC*) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE data_enum(IDataObject*, DWORD, void** e) { return *e = nullptr, E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE data_advise(IDataObject*, FORMATETC*, DWORD, void*, DWORD* connection) {
  return *connection = 1, S_OK;
}
HRESULT STDMETHODCALLTYPE data_unadvise(IDataObject*, DWORD) { return S_OK; }
HRESULT STDMETHODCALLTYPE data_enum_advise(IDataObject*, void** e) { return *e = nullptr, E_NOTIMPL; }

// IRunnableObject
HRESULT STDMETHODCALLTYPE run_query(IRunnableObject* p, const IID* iid, void** out) {
  return OBJ(p, runnable)->query(iid, out);
}
ULONG STDMETHODCALLTYPE run_addref(IRunnableObject* p) { return add(OBJ(p, runnable)); }
ULONG STDMETHODCALLTYPE run_release(IRunnableObject* p) { return drop(OBJ(p, runnable)); }
// Makes SetData work again after a Close. The bind context isn't used.
HRESULT STDMETHODCALLTYPE run_run(IRunnableObject* p, void*) {
  Object* o = OBJ(p, runnable);
  ++o->runs;
  o->running = true;
  return S_OK;
}
BOOL STDMETHODCALLTYPE run_is_running(IRunnableObject* p) { return OBJ(p, runnable)->running; }
// The last argument, which says whether the final unlock closes the object, has no effect here.
HRESULT STDMETHODCALLTYPE run_lock(IRunnableObject* p, BOOL lock, BOOL) {
  OBJ(p, runnable)->locks += lock ? 1 : -1;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE run_contained(IRunnableObject*, BOOL) { return S_OK; }

// IOleLink
HRESULT STDMETHODCALLTYPE link_query(IOleLink* p, const IID* iid, void** out) { return OBJ(p, link)->query(iid, out); }
ULONG STDMETHODCALLTYPE link_addref(IOleLink* p) { return add(OBJ(p, link)); }
ULONG STDMETHODCALLTYPE link_release(IOleLink* p) { return drop(OBJ(p, link)); }
// Binding is only noted; it doesn't set running, so a test can tell a bind from a run.
HRESULT STDMETHODCALLTYPE link_bind(IOleLink* p, DWORD flags, IBindCtx*) {
  Object* o = OBJ(p, link);
  ++o->binds;
  o->bind_flags = flags;
  return S_OK;
}

// IViewObject2: counts its drawings and fills the bounds with one colour.
HRESULT STDMETHODCALLTYPE view_query(IViewObject2* p, const IID* iid, void** out) { return OBJ(p, view)->query(iid, out); }
ULONG STDMETHODCALLTYPE view_addref(IViewObject2* p) { return add(OBJ(p, view)); }
ULONG STDMETHODCALLTYPE view_release(IViewObject2* p) { return drop(OBJ(p, view)); }
// The fixed colour lets a test find the drawn area by its pixels. FillRect leaves out the right
// and bottom edges, so bounds of 0,0,10,10 colour pixels 0 to 9.
HRESULT STDMETHODCALLTYPE view_draw(IViewObject2* p, DWORD, LONG, void*, DVTARGETDEVICE*, HDC, HDC dc, const RECTL* bounds,
                                    const RECTL*, KVPLAT_DRAW_CONTINUE, ULONG_PTR) {
  ++OBJ(p, view)->draws;
  HBRUSH brush = CreateSolidBrush(RGB(0x12, 0x34, 0x56));
  const RECT r{bounds->left, bounds->top, bounds->right, bounds->bottom};
  FillRect(dc, &r, brush);
  DeleteObject(brush);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE view_advise(IViewObject2*, DWORD, DWORD, IAdviseSink*) { return S_OK; }
// Success with a null sink means that no advise connection is set.
HRESULT STDMETHODCALLTYPE view_get_advise(IViewObject2*, DWORD*, DWORD*, IAdviseSink** sink) {
  return *sink = nullptr, S_OK;
}
// S_FALSE says that the object has no colour set to offer, which isn't an error.
HRESULT STDMETHODCALLTYPE view_colors(IViewObject2*, DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE**) {
  return S_FALSE;
}
HRESULT STDMETHODCALLTYPE view_freeze(IViewObject2*, DWORD, LONG, void*, DWORD*) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE view_unfreeze(IViewObject2*, DWORD) { return E_NOTIMPL; }
// Must match ole_extent, so that both ways of asking for the size agree.
HRESULT STDMETHODCALLTYPE view_extent(IViewObject2*, DWORD, LONG, DVTARGETDEVICE*, SIZEL* size) {
  *size = SIZEL{2540, 1270};
  return S_OK;
}

// IOleControl
HRESULT STDMETHODCALLTYPE control_query(IOleControl* p, const IID* iid, void** out) {
  return OBJ(p, control)->query(iid, out);
}
ULONG STDMETHODCALLTYPE control_addref(IOleControl* p) { return add(OBJ(p, control)); }
ULONG STDMETHODCALLTYPE control_release(IOleControl* p) { return drop(OBJ(p, control)); }
// The ids are kept in the order they came, repeats included.
HRESULT STDMETHODCALLTYPE control_ambient(IOleControl* p, DISPID id) {
  OBJ(p, control)->ambient_changes.push_back(id);
  return S_OK;
}
// Keeps each value in order, so a test can check that every freeze is followed by its unfreeze.
HRESULT STDMETHODCALLTYPE control_freeze(IOleControl* p, BOOL freeze) {
  OBJ(p, control)->freezes.push_back(freeze);
  return S_OK;
}

// IPersistStorage: the data bytes in the stream "CONTENTS".
HRESULT STDMETHODCALLTYPE persist_query(IPersistStorage* p, const IID* iid, void** out) {
  return OBJ(p, persist)->query(iid, out);
}
ULONG STDMETHODCALLTYPE persist_addref(IPersistStorage* p) { return add(OBJ(p, persist)); }
ULONG STDMETHODCALLTYPE persist_release(IPersistStorage* p) { return drop(OBJ(p, persist)); }
HRESULT STDMETHODCALLTYPE persist_class(IPersistStorage*, CLSID* clsid) {
  *clsid = kObjectClass;
  return S_OK;
}
// From IsDirty, S_OK means changed, so a container that asks first will always save.
HRESULT STDMETHODCALLTYPE persist_dirty(IPersistStorage*) { return S_OK; }
HRESULT STDMETHODCALLTYPE persist_init(IPersistStorage*, IStorage*) { return S_OK; }
// Replaces data_bytes only after one of the two streams was opened. When neither opens, the object
// keeps its bytes, loads isn't raised and the second error is returned.
HRESULT STDMETHODCALLTYPE persist_load(IPersistStorage* p, IStorage* storage) {
  Object* o = OBJ(p, persist);
  IStream* stream = nullptr;
  // Its own stream, or the native data of an object converted from the
  // first linking protocol (a length, then the bytes).
  bool native = false;
  HRESULT hr = storage->lpVtbl->OpenStream(storage, u"CONTENTS", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream);
  if (FAILED(hr)) {
    native = true;
    hr = storage->lpVtbl->OpenStream(storage, u"\1Ole10Native", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream);
  }
  if (FAILED(hr)) return hr;
  // One read fills at most 256 bytes, so longer contents are kept only up to there, or up to 252
  // bytes after a native length.
  uint8_t buffer[256];
  ULONG got = 0;
  stream->lpVtbl->Read(stream, buffer, sizeof buffer, &got);
  stream->lpVtbl->Release(stream);
  // Ten bytes of native data lose the four of the length and keep six. A native stream shorter
  // than four bytes is kept whole.
  const ULONG skip = native && got >= 4 ? 4 : 0;
  o->data_bytes.assign(buffer + skip, buffer + got);
  ++o->loads;
  return S_OK;
}
// Writes the raw bytes without a length in front, which is the form persist_load reads back from
// "CONTENTS". saves is raised only when the stream could be made.
HRESULT STDMETHODCALLTYPE persist_save(IPersistStorage* p, IStorage* storage, BOOL) {
  Object* o = OBJ(p, persist);
  IStream* stream = nullptr;
  // STGM_CREATE replaces a stream of that name, so saving twice to one storage leaves only the
  // latest bytes.
  HRESULT hr = storage->lpVtbl->CreateStream(storage, u"CONTENTS", STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0,
                                             0, &stream);
  if (FAILED(hr)) return hr;
  ULONG written = 0;
  stream->lpVtbl->Write(stream, o->data_bytes.data(), static_cast<ULONG>(o->data_bytes.size()), &written);
  stream->lpVtbl->Release(stream);
  ++o->saves;
  return S_OK;
}
// Load and save release their stream and keep no storage pointer, so there is nothing to take up
// again here or to let go of in HandsOff.
HRESULT STDMETHODCALLTYPE persist_completed(IPersistStorage*, IStorage*) { return S_OK; }
HRESULT STDMETHODCALLTYPE persist_hands_off(IPersistStorage*) { return S_OK; }

// IDispatch: no type information registered.
HRESULT STDMETHODCALLTYPE dispatch_query(IDispatch* p, const IID* iid, void** out) {
  return OBJ(p, dispatch)->query(iid, out);
}
ULONG STDMETHODCALLTYPE dispatch_addref(IDispatch* p) { return add(OBJ(p, dispatch)); }
ULONG STDMETHODCALLTYPE dispatch_release(IDispatch* p) { return drop(OBJ(p, dispatch)); }
// Zero tells the caller that there is no type information; one that asks anyway gets the error
// below with a null pointer.
HRESULT STDMETHODCALLTYPE dispatch_count(IDispatch*, UINT* count) { return *count = 0, S_OK; }
HRESULT STDMETHODCALLTYPE dispatch_info(IDispatch*, UINT, LCID, void** out) {
  *out = nullptr;
  return TYPE_E_LIBNOTREGISTERED;
}

// The class object of the objects, registered while a test lives.
struct Factory {
  IClassFactory factory;
  // No count is raised for the pointer handed out, because the class object's lifetime doesn't
  // depend on references.
  static HRESULT STDMETHODCALLTYPE query(IClassFactory* f, const IID* iid, void** out) {
    if (!IsEqualGUID(iid, &IID_IUnknown) && !IsEqualGUID(iid, &IID_IClassFactory)) return *out = nullptr, E_NOINTERFACE;
    *out = f;
    return S_OK;
  }
  // Fixed answers: releasing never ends the class object, so whoever declares the Factory must
  // keep it alive while it is registered.
  static ULONG STDMETHODCALLTYPE addref(IClassFactory*) { return 2; }
  static ULONG STDMETHODCALLTYPE release(IClassFactory*) { return 1; }
  // The new object starts with count 1, query raises it to 2, and drop takes the maker's reference
  // back, leaving the caller with the only one. If query refuses the interface, drop reaches 0 and
  // deletes the object.
  static HRESULT STDMETHODCALLTYPE create(IClassFactory*, IUnknown* outer, const IID* iid, void** out) {
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    auto* o = new Object;
    o->heap = true;
    const HRESULT hr = o->query(iid, out);
    drop(o);
    return hr;
  }
  static HRESULT STDMETHODCALLTYPE lock(IClassFactory*, BOOL) { return S_OK; }
  Factory() {
    static const IClassFactoryVtbl v = {query, addref, release, create, lock};
    factory.lpVtbl = &v;
  }
};

// The host: each operation shape answers S_OK with the flag clear.
Host* host_of(KvOleSiteCallbacks* s) { return reinterpret_cast<Host*>(s); }
HRESULT STDMETHODCALLTYPE host_query(KvOleSiteCallbacks*, const IID*, void** out) { return *out = nullptr, E_NOINTERFACE; }
ULONG STDMETHODCALLTYPE host_addref(KvOleSiteCallbacks* s) { return ++host_of(s)->refs; }
ULONG STDMETHODCALLTYPE host_release(KvOleSiteCallbacks* s) { return --host_of(s)->refs; }
// Each callback reports twice: the HRESULT says that the call worked, and the status word carries
// the host's flag. Functions of one signature are shared by many slots in Host::Host.
HRESULT STDMETHODCALLTYPE host_op(KvOleSiteCallbacks*, int32_t* status) { return *status = 0, S_OK; }
HRESULT STDMETHODCALLTYPE host_value(KvOleSiteCallbacks*, uint32_t, int32_t* status) { return *status = 0, S_OK; }
HRESULT STDMETHODCALLTYPE host_two(KvOleSiteCallbacks*, uint32_t, uint32_t, int32_t* status) { return *status = 0, S_OK; }
HRESULT STDMETHODCALLTYPE host_rect(KvOleSiteCallbacks*, RECT*, int32_t* status) { return *status = 0, S_OK; }
// Used for the frame window, so the host appears to have none.
HRESULT STDMETHODCALLTYPE host_window(KvOleSiteCallbacks*, HWND* w, int32_t* status) { return *w = nullptr, *status = 0, S_OK; }
HRESULT STDMETHODCALLTYPE host_int(KvOleSiteCallbacks*, int32_t* v, int32_t* status) { return *v = 0, *status = 0, S_OK; }
HRESULT STDMETHODCALLTYPE host_invalidate(KvOleSiteCallbacks* s, int32_t* status) {
  ++host_of(s)->invalidates;
  return *status = 0, S_OK;
}
// Keeps the numbers in the order they arrived. All the NotifyContainer slots lead here, so the
// number alone is recorded and not the slot used.
HRESULT STDMETHODCALLTYPE host_notice(KvOleSiteCallbacks* s, uint32_t number, int32_t* status) {
  host_of(s)->notices.push_back(number);
  return *status = 0, S_OK;
}
// Null until the test sets control_window; the status is 0 either way.
HRESULT STDMETHODCALLTYPE host_control_window(KvOleSiteCallbacks* s, HWND* w, int32_t* status) {
  *w = host_of(s)->control_window;
  return *status = 0, S_OK;
}
HRESULT STDMETHODCALLTYPE host_container_window(KvOleSiteCallbacks* s, HWND* w, int32_t* status) {
  *w = host_of(s)->container_window;
  return *status = 0, S_OK;
}
HRESULT STDMETHODCALLTYPE host_control_rect(KvOleSiteCallbacks* s, RECT* r, int32_t* status) {
  *r = host_of(s)->control_rect;
  return *status = 0, S_OK;
}
HRESULT STDMETHODCALLTYPE host_clip_rect(KvOleSiteCallbacks* s, RECT* r, int32_t* status) {
  *r = host_of(s)->clip_rect;
  return *status = 0, S_OK;
}
// Only GetDesignFlag answers with the test's design value; the IsDesignMode slots go to host_int
// and answer 0.
HRESULT STDMETHODCALLTYPE host_design(KvOleSiteCallbacks* s, int32_t* v, int32_t* status) {
  *v = host_of(s)->design;
  return *status = 0, S_OK;
}
// The callback passes the destination's address in a 32-bit word, which is widened to a pointer
// here, so the variable must lie at an address that fits in 32 bits. The value is written before
// the refusal is reported, so a caller that ignores the status still sees it.
HRESULT colour(uint32_t value, bool refuse, uint32_t out, int32_t* status) {
  *reinterpret_cast<uint32_t*>(static_cast<uintptr_t>(out)) = value;
  *status = refuse ? 1 : 0;
  return S_OK;
}
// Foreground and background share one refusal flag; the alignment has its own.
HRESULT STDMETHODCALLTYPE host_fore(KvOleSiteCallbacks* s, uint32_t out, int32_t* status) {
  return colour(host_of(s)->fore_colour, host_of(s)->refuse_colours, out, status);
}
HRESULT STDMETHODCALLTYPE host_back(KvOleSiteCallbacks* s, uint32_t out, int32_t* status) {
  return colour(host_of(s)->back_colour, host_of(s)->refuse_colours, out, status);
}
HRESULT STDMETHODCALLTYPE host_align(KvOleSiteCallbacks* s, uint32_t out, int32_t* status) {
  return colour(host_of(s)->align, host_of(s)->refuse_align, out, status);
}

}  // namespace

// The function tables are static, built at the first construction and shared by every Object. Each
// starts zeroed, so a method that isn't assigned is a null pointer; before a test makes the
// control call another method, give it a function here.
inline Object::Object() {
  static const IOleObjectVtbl ole_vtbl = [] {
    IOleObjectVtbl v{};
    v.QueryInterface = ole_query, v.AddRef = ole_addref, v.Release = ole_release, v.Close = ole_close;
    v.DoVerb = ole_doverb, v.Update = ole_update, v.GetUserClassID = ole_class, v.GetUserType = ole_user_type;
    v.GetExtent = ole_extent, v.SetExtent = ole_set_extent, v.GetMiscStatus = ole_misc;
    v.SetClientSite = ole_site, v.GetClientSite = ole_get_site, v.SetHostNames = ole_host_names;
    v.SetMoniker = ole_set_moniker, v.GetMoniker = ole_get_moniker, v.InitFromData = ole_init_data;
    v.GetClipboardData = ole_clip_data, v.EnumVerbs = ole_enum, v.IsUpToDate = ole_up_to_date;
    v.Advise = ole_advise, v.Unadvise = ole_unadvise, v.EnumAdvise = ole_enum, v.SetColorScheme = ole_colors;
    return v;
  }();
  static const IDataObjectVtbl data_vtbl = [] {
    IDataObjectVtbl v{};
    v.QueryInterface = data_query, v.AddRef = data_addref, v.Release = data_release;
    v.GetData = data_get, v.SetData = data_set, v.GetDataHere = data_here, v.QueryGetData = data_query_get;
    v.GetCanonicalFormatEtc = data_canonical, v.EnumFormatEtc = data_enum, v.DAdvise = data_advise;
    v.DUnadvise = data_unadvise, v.EnumDAdvise = data_enum_advise;
    return v;
  }();
  static const IRunnableObjectVtbl run_vtbl = [] {
    IRunnableObjectVtbl v{};
    v.QueryInterface = run_query, v.AddRef = run_addref, v.Release = run_release;
    v.Run = run_run, v.IsRunning = run_is_running, v.LockRunning = run_lock, v.SetContainedObject = run_contained;
    return v;
  }();
  // Only binding and the reference functions are set, so the other IOleLink methods must not be
  // called.
  static const IOleLinkVtbl link_vtbl = [] {
    IOleLinkVtbl v{};
    v.QueryInterface = link_query, v.AddRef = link_addref, v.Release = link_release, v.BindToSource = link_bind;
    return v;
  }();
  static const IViewObject2Vtbl view_vtbl = [] {
    IViewObject2Vtbl v{};
    v.QueryInterface = view_query, v.AddRef = view_addref, v.Release = view_release;
    v.Draw = view_draw, v.SetAdvise = view_advise, v.GetAdvise = view_get_advise, v.GetColorSet = view_colors;
    v.Freeze = view_freeze, v.Unfreeze = view_unfreeze, v.GetExtent = view_extent;
    return v;
  }();
  static const IOleControlVtbl control_vtbl = [] {
    IOleControlVtbl v{};
    v.QueryInterface = control_query, v.AddRef = control_addref, v.Release = control_release;
    v.OnAmbientPropertyChange = control_ambient, v.FreezeEvents = control_freeze;
    return v;
  }();
  // This table is filled by position, so its entries must stay in the order in which
  // IPersistStorage declares its methods.
  static const IPersistStorageVtbl persist_vtbl = {persist_query, persist_addref, persist_release, persist_class,
                                                  persist_dirty, persist_init,   persist_load,    persist_save,
                                                  persist_completed, persist_hands_off};
  static const IDispatchVtbl dispatch_vtbl = [] {
    IDispatchVtbl v{};
    v.QueryInterface = dispatch_query, v.AddRef = dispatch_addref, v.Release = dispatch_release;
    v.GetTypeInfoCount = dispatch_count, v.GetTypeInfo = dispatch_info;
    return v;
  }();
  // Each part gets its table before any pointer to it can be handed out, since COM calls go
  // through lpVtbl.
  persist.lpVtbl = &persist_vtbl;
  dispatch.lpVtbl = &dispatch_vtbl;
  ole.lpVtbl = &ole_vtbl;
  data.lpVtbl = &data_vtbl;
  runnable.lpVtbl = &run_vtbl;
  link.lpVtbl = &link_vtbl;
  view.lpVtbl = &view_vtbl;
  control.lpVtbl = &control_vtbl;
}

// IUnknown always answers with the IOleObject part, whichever part was asked, because COM compares
// that pointer to tell whether two interfaces are one object. linked and controls are read at each
// call, so a test must set them before the control asks.
inline HRESULT Object::query(const IID* iid, void** out) {
  void* found = nullptr;
  if (IsEqualGUID(iid, &IID_IUnknown) || IsEqualGUID(iid, &IID_IOleObject)) found = &ole;
  else if (IsEqualGUID(iid, &IID_IDataObject)) found = &data;
  else if (IsEqualGUID(iid, &IID_IRunnableObject)) found = &runnable;
  else if (IsEqualGUID(iid, &IID_IOleLink) && linked) found = &link;
  else if (IsEqualGUID(iid, &IID_IViewObject2)) found = &view;
  else if (IsEqualGUID(iid, &IID_IOleControl) && controls) found = &control;
  else if (IsEqualGUID(iid, &IID_IPersistStorage)) found = &persist;
  else if (IsEqualGUID(iid, &IID_IDispatch)) found = &dispatch;
  *out = found;
  // The output is already null here, and the count rises only for an interface really handed out.
  if (found == nullptr) return E_NOINTERFACE;
  ++refs;
  return S_OK;
}

// The table is shared by all hosts, and the answers differ through the fields of each Host. Slots
// are grouped by signature, so a slot that needs its own behaviour takes a new function of the
// same shape.
inline Host::Host() {
  static const KvOleSiteCallbacksVtbl vtbl = [] {
    KvOleSiteCallbacksVtbl v{};
    v.QueryInterface = host_query, v.AddRef = host_addref, v.Release = host_release;
    v.Invalidate = host_invalidate;
    v.OnInPlaceDeactivated = v.ResetDragCursor = v.UIActivated = v.UIDeactivated = v.DeactivateInPlace = host_op;
    v.OnInPlaceActivate = v.OnInPlaceDeactivating = v.OnDeactivateAndUndo = v.OnDiscardUndoState = host_op;
    v.OnScroll = v.OnInPlaceSetFocus = v.Reserved27 = v.ObjectCleared = host_op;
    for (auto& n : v.NotifyContainer) n = host_notice;
    for (auto& d : v.SetDragCursor) d = host_value;
    v.OnFrameTranslateAccelerator = v.GetAcceleratorTable = host_two;
    v.Reserved28 = v.SetObjectRect = v.SetDocBorderSpace = v.OnEnableModeless = v.OnSetStatusText = host_value;
    v.OnContextSensitiveHelp = v.RequestFrameBorderSpace = v.RequestDocBorderSpace = v.GetContainerMenus = host_value;
    v.IsUserMode = v.GetFont = host_value;
    v.SetFrameBorderSpace = v.GetFrameBorder = v.GetDocBorder = host_rect;
    v.GetContainerWindow = host_container_window;
    v.GetControlWindow = host_control_window;
    v.GetFrameWindow = host_window;
    v.IsMDIFrame = v.CountContainerMenus = v.QueryActivateWhenVisible = host_int;
    v.IsDesignMode[0] = v.IsDesignMode[1] = host_int;
    v.GetControlRect[0] = v.GetControlRect[1] = host_control_rect;
    v.GetClipRect = host_clip_rect;
    v.GetDesignFlag = host_design;
    v.GetForeColor = host_fore, v.GetBackColor = host_back, v.GetTextAlign = host_align;
    return v;
  }();
  site.lpVtbl = &vtbl;
}

// A failed assertion leaves this function with c still null; TearDown runs all the same and then
// skips the control.
inline void ControlFixture::SetUp() {
  // A negative result is a packed failure. The entry made here must come first, as the control is
  // made from the thread's pool, and KVROI_Term in TearDown leaves it.
  ASSERT_GE(KVROI_Init(), 0);
  KVROI_CONTROLCREATE record{};
  strcpy(record.display_name, "Sheet1");
  strcpy(record.container_name, "Orders");
  // The control is given the address of the fixture's own host, so its callbacks land in `host`,
  // where the test reads them.
  record.site_callbacks = &host.site;
  void* made = nullptr;
  ASSERT_EQ(0, KVROI_ControlCreate(&record, &made));
  c = static_cast<KVOLECONTROL*>(made);
}

inline void ControlFixture::TearDown() {
  if (c != nullptr) {
    // The object is the test's: the control forgets it before it ends.
    c->object = nullptr;
    // The other interface pointers are cleared as well, since a test may have set them to parts of
    // `object` without counting a reference.
    c->link = nullptr;
    c->view = nullptr;
    c->view2 = nullptr;
    c->control = nullptr;
    KVROI_ControlDestroy(c);
  }
  // Comes after the control's end, because the control depends on the thread state that this call
  // may end.
  KVROI_Term();
}

// Sets the pointers directly and adds no reference, which is why TearDown clears them instead of
// releasing. Set linked and controls on `object` before calling this, as they are read only here.
inline void ControlFixture::hold(bool ocx) {
  c->object = &object.ole;
  c->kind = object.linked ? KVOLECONTROL_LINKED : KVOLECONTROL_EMBEDDED;
  c->ocx = ocx ? 1 : 0;
  // Without this the control pointer stays as it was, so ocx can be set for an object that offers
  // no IOleControl.
  if (object.controls) c->control = &object.control;
}

}  // namespace oletest

#endif
