// kvtestctl.dll: an ActiveX control from outside the runtime, for the OLE
// control tests and the event benchmark. What it answers and its modes are
// listed in kvtestctl.h; it uses the platform's windows, storages, type
// libraries and values as any control would.
#include "kvtestctl.h"

#include <dlfcn.h>
#include <string.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

#include "embedded.h"
#include "ocidl.h"
#include "ole2.h"
#include "olectl.h"
#include "oleidl.h"
#include "typelib.h"
#include "windows.h"
#include "winerror.h"

namespace {

using comkit::Face;
using comkit::unref;
using comkit::same;
using comkit::read_all;
using comkit::write_all;

// Implements an in-process COM server with two control classes that share one Control type, a
// property page and their class factories. Control adds events, persistence, dispatch and class
// information to the frame in comkit::Embedded; the functions in each interface table map the
// interface pointer back to the Control and work on its fields. Dispatch calls end in
// Control::invoke, which reads or changes properties or fires events at the connected sinks. The
// page knows its objects only through IDispatch. Process-wide modes, set through
// KvTestCtl_SetMode, change some of the answers.
const CLSID kControl = KVTESTCTL_CLSID_INIT;
const CLSID kOption = KVTESTCTL_OPTION_CLSID_INIT;
const CLSID kPage = KVTESTCTL_PAGE_CLSID_INIT;
const IID kEvents = KVTESTCTL_EVENTS_IID_INIT;
const IID kDispatchFace = KVTESTCTL_DISPATCH_IID_INIT;
const IID kOptionDispatchFace = KVTESTCTL_OPTION_DISPATCH_IID_INIT;

// CTL_E_SETNOTPERMITTED: a property sink refused the change.
const HRESULT kSetNotPermitted = (HRESULT)0x800A017FL;
const char kWindowClass[] = "KvTestCtlWindow";
const char kPageWindowClass[] = "KvTestCtlPage";

// Controls and pages both hand this counter to their base class; together with g_locks it decides
// what DllCanUnloadNow answers.
std::atomic<LONG> g_objects{0};
std::atomic<LONG> g_locks{0};

// The modes of kvtestctl.h, read by each call that needs them.
std::atomic<DWORD> g_misc{KVTESTCTL_MISC_DEFAULT};
// Nonzero makes Control::site_offered throw when a site is set.
std::atomic<DWORD> g_throw_site{0};
// A countdown, not a switch: set to 2, the next two unforced deactivations of an active control
// fail and the third succeeds.
std::atomic<DWORD> g_refuse_deactivate{0};
// Read in Control's constructor, so a change affects controls made afterwards and leaves existing
// ones alone.
std::atomic<DWORD> g_zero_extent{0};
std::atomic<DWORD> g_refuse_properties{0};
std::atomic<DWORD> g_ctrlinfo_flags{0};

// One table serves both control classes, so a name such as Frozen resolves for an option too; it
// is invoke that then answers DISP_E_MEMBERNOTFOUND.
const comkit::Member kMembers[] = {
    {"Value", KVTESTCTL_VALUE},
    {"Caption", KVTESTCTL_CAPTION},
    {"BackColor", KVTESTCTL_BACKCOLOR},
    {"AmbientChanges", KVTESTCTL_AMBIENT_CHANGES},
    {"AmbientUserMode", KVTESTCTL_AMBIENT_USERMODE},
    {"AmbientDisplayName", KVTESTCTL_AMBIENT_DISPLAYNAME},
    {"AmbientBackColor", KVTESTCTL_AMBIENT_BACKCOLOR},
    {"Mnemonics", KVTESTCTL_MNEMONICS},
    {"LastValue", KVTESTCTL_LAST_VALUE},
    {"LastText", KVTESTCTL_LAST_TEXT},
    {"Frozen", KVTESTCTL_FROZEN},
    {"EditRefusals", KVTESTCTL_EDIT_REFUSALS},
    {"Fired", KVTESTCTL_FIRED},
    {"FireClick", KVTESTCTL_FIRE_CLICK},
    {"FirePair", KVTESTCTL_FIRE_PAIR},
    {"FireChange", KVTESTCTL_FIRE_CHANGE},
    {"FireError", KVTESTCTL_FIRE_ERROR},
};

// kvtestctl.tlb beside this library.
std::u16string typelib_path() {
  // Asking dladdr about this function's own address yields the file this library was loaded from,
  // which gives the directory to look in.
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&typelib_path), &info) || !info.dli_fname) return {};
  std::string path = info.dli_fname;
  const size_t slash = path.rfind('/');
  // Keeps the slash: for "/opt/t/kvtestctl.dll" the last slash is at 6, so the first 7 characters,
  // "/opt/t/", go before the type library's name. A path with no slash leaves the bare name.
  path = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + KVTESTCTL_TYPELIB_NAME;
  char windows_path[MAX_PATH];
  // LoadTypeLib is given a Windows path, so the host path is converted first. If that fails the
  // function answers an empty string.
  if (kvplat_path_from_host(path.c_str(), windows_path, sizeof windows_path) <= 0) return {};
  return comkit::wide(windows_path);
}

// Loads the type library anew on each call and looks up one description in it by GUID. The out
// pointer is cleared first, so a failed load leaves null there.
HRESULT type_info_of(const GUID& guid, ITypeInfo** out) {
  *out = nullptr;
  ITypeLib* lib = nullptr;
  const std::u16string path = typelib_path();
  HRESULT hr = LoadTypeLib(comkit::ole(path), &lib);
  if (FAILED(hr)) return hr;
  hr = lib->lpVtbl->GetTypeInfoOfGuid(lib, &guid, out);
  // The library reference is local to this call; on success the caller has just the type info to
  // release.
  lib->lpVtbl->Release(lib);
  return hr;
}

// The pattern: red, green and blue quarters, the fourth the back colour.
void paint_pattern(HDC dc, const RECT& r, COLORREF back) {
  // Halves round down, so an odd pixel goes to the right or bottom parts: from 10 to 111 the
  // middle is 10 + 50 = 60, giving widths of 50 and 51. FillRect leaves out the right and bottom
  // edges, so the parts meet without overlapping.
  const LONG mx = r.left + (r.right - r.left) / 2, my = r.top + (r.bottom - r.top) / 2;
  const struct {
    RECT part;
    COLORREF colour;
  } parts[] = {{{r.left, r.top, mx, my}, KVTESTCTL_TOP_LEFT},
               {{mx, r.top, r.right, my}, KVTESTCTL_TOP_RIGHT},
               {{r.left, my, mx, r.bottom}, KVTESTCTL_BOTTOM_LEFT},
               {{mx, my, r.right, r.bottom}, back}};
  for (const auto& p : parts) {
    HBRUSH brush = CreateSolidBrush(p.colour);
    FillRect(dc, &p.part, brush);
    // FillRect does not take over the brush; without this each paint would leak four GDI objects.
    DeleteObject(brush);
  }
}

// Persisted form: "KVTC", version 1, Value, BackColor, the caption's
// length in characters and its characters.
const char kMagic[4] = {'K', 'V', 'T', 'C'};
// Raise this when the layout in write changes; read turns down a stream with any other number.
const DWORD kVersion = 1;
// In characters, so at most 8192 bytes: the bound read puts on a length taken from the stream
// before it allocates the text.
const DWORD kMaxCaption = 4096;
// The storage's stream of that form.
const OLECHAR kContents[] = {'C', 'o', 'n', 't', 'e', 'n', 't', 's', 0};

// The one object behind both control classes. Each Face member is an interface a client can hold,
// and ctl gets from any of them back to this struct, so all of them share these fields and one
// lifetime.
struct Control : comkit::Embedded {
  Face<IOleControl> control;
  Face<IPersistStreamInit> stream;
  Face<IConnectionPointContainer> points;
  // The two connection points use the same function table, and is_event_point tells them apart by
  // address.
  Face<IConnectionPoint> event_point;
  Face<IConnectionPoint> notify_point;
  Face<IProvideClassInfo2> class_info;
  Face<ISpecifyPropertyPages> pages;
  Face<IDispatch> dispatch;

  // Fixed at construction. It selects the option behaviour in option() and is the class id that
  // persistence and class information report.
  const CLSID clsid;
  // State of the properties.
  LONG value = 0;
  std::u16string caption = u"KvTest";
  COLORREF back_colour = KVTESTCTL_BACKCOLOR_DEFAULT;
  // The DISPIDs passed to OnAmbientPropertyChange, in order of arrival and joined by commas; it
  // only grows.
  std::u16string ambient_changes;
  // Holds the site's VARIANT_BOOL as it came: -1 for true, 0 for false. The starting 1 stays until
  // a site has given a Boolean answer.
  LONG ambient_user_mode = 1;
  std::u16string ambient_display_name;
  LONG ambient_back_colour = 0;
  // Counts the key from both ways in, OnMnemonic and accelerator, and goes up even while events
  // are frozen.
  LONG mnemonics = 0;
  // With last_text, what the by-reference arguments held after the last FireChange, which shows
  // what the sinks wrote back.
  LONG last_value = 0;
  std::u16string last_text;
  // A depth, not a flag: two FreezeEvents(TRUE) calls need two FreezeEvents(FALSE) calls before
  // fire delivers again.
  LONG frozen = 0;
  LONG edit_refusals = 0;
  // Counts deliveries to sinks rather than calls of fire: one event sent to two sinks adds 2, and
  // one with no sink or while frozen adds nothing.
  LONG fired = 0;

  // Owned by the control: made in the constructor, lent out by GetControlInfo and destroyed in the
  // destructor.
  HACCEL accelerators = nullptr;
  // Separate lists, one per connection point; a cookie has meaning only in the list that issued
  // it.
  comkit::Sinks event_sinks, notify_sinks;

  explicit Control(const CLSID& c);
  ~Control() override;
  void* face(const IID* iid) override;

  bool option() const { return same(&clsid, kOption); }
  void read_ambients();
  HRESULT ambient(DISPID id, VARIANT* out);
  HRESULT put_property(DISPID id, const DISPPARAMS* p);
  HRESULT invoke(DISPID id, WORD flags, DISPPARAMS* p, VARIANT* result);
  void fire(DISPID id, DISPPARAMS* args);
  void fire_visible(bool shown);
  void changed(DISPID id);
  HRESULT activate(bool ui, HWND parent, const RECT* position);

  // The shared frame's hooks.
  const CLSID& class_id() const override { return clsid; }
  std::u16string user_type(DWORD form) const override;
  DWORD misc_status(DWORD aspect) const override { return aspect == DVASPECT_CONTENT ? g_misc.load() : 0; }
  void paint(HDC dc, const RECT& r) override { paint_pattern(dc, r, back_colour); }
  HRESULT do_verb(LONG verb, HWND parent, const RECT* position) override;
  HRESULT deactivate(bool forced) override;
  // The null test lets a site be taken away while the throwing mode is on; only setting a real
  // site throws.
  void site_offered(IOleClientSite* s) override {
    if (s && g_throw_site) throw std::runtime_error("kvtestctl: SetClientSite refused the site");
  }
  // When the site is removed nothing is read, so the last ambient values stay readable.
  void site_changed() override {
    if (site) read_ambients();
  }
  HRESULT accelerator(MSG* msg) override;
  // tymed is a set of bits, so a request that lists several media passes as long as global memory
  // is among them. A null format is not offered.
  bool offered(const FORMATETC* f) const override {
    return f && f->cfFormat == CF_TEXT && f->dwAspect == DVASPECT_CONTENT && (f->tymed & TYMED_HGLOBAL);
  }
  // The format is not looked at here; offered holds the test for it. The caption is narrowed
  // because the format offered is CF_TEXT.
  HRESULT get_data(const FORMATETC*, STGMEDIUM* medium) override {
    return comkit::text_medium(comkit::narrow(caption), medium);
  }
  const OLECHAR* stream_name() const override { return kContents; }
  HRESULT read(IStream* s) override;
  HRESULT write(IStream* s) override;
};

// The control a face of its belongs to.
template <class I>
Control* ctl(I* s) {
  return comkit::object_of<I, Control>(s);
}

// ---- window ---------------------------------------------------------------

LRESULT CALLBACK control_window(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // The window's user data holds the control's address and reads as zero until it has been set, so
  // each use below tests for null.
  auto* c = reinterpret_cast<Control*>(GetWindowLongA(hwnd, GWL_USERDATA));
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // BeginPaint and EndPaint run even without a control, because they validate the update
      // region; otherwise Windows would keep sending WM_PAINT.
      HDC dc = BeginPaint(hwnd, &ps);
      RECT r;
      GetClientRect(hwnd, &r);
      if (c) paint_pattern(dc, r, c->back_colour);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_LBUTTONDOWN:
      if (c) {
        // A click makes the control UI-active and fires Click.
        if (!c->in_place.ui && c->in_place.active()) c->activate(true, nullptr, nullptr);
        // activate sets the focus itself when it makes the control UI-active; this call covers a
        // click on a control that already is. The result of activate is ignored, so the click
        // takes the focus and fires in any case.
        SetFocus(hwnd);
        c->fire(KVTESTCTL_EVENT_CLICK, nullptr);
      }
      return 0;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

comkit::WindowClass g_window_class(kWindowClass, control_window, IDC_ARROW);

// ---- the control ----------------------------------------------------------

extern const IOleControlVtbl kControlTable;
extern const IPersistStreamInitVtbl kStreamTable;
extern const IConnectionPointContainerVtbl kPointsTable;
extern const IConnectionPointVtbl kPointTable;
extern const IProvideClassInfo2Vtbl kClassInfoTable;
extern const ISpecifyPropertyPagesVtbl kPagesTable;
extern const IDispatchVtbl kDispatchTable;

// Every face is tied to its function table and to this object here, before the control can be
// handed out; a new interface needs its Face member, an attach here and a case in face(). The
// starting extent depends on the zero-extent mode at this moment.
Control::Control(const CLSID& c)
    : Embedded(&g_objects, g_zero_extent ? SIZE{0, 0} : SIZE{KVTESTCTL_EXTENT_CX, KVTESTCTL_EXTENT_CY}), clsid(c) {
  comkit::attach(control, &kControlTable, this);
  comkit::attach(stream, &kStreamTable, this);
  comkit::attach(points, &kPointsTable, this);
  comkit::attach(event_point, &kPointTable, this);
  comkit::attach(notify_point, &kPointTable, this);
  comkit::attach(class_info, &kClassInfoTable, this);
  comkit::attach(pages, &kPagesTable, this);
  comkit::attach(dispatch, &kDispatchTable, this);
  // One entry, Alt plus the mnemonic key with command 1. GetControlInfo reports a count of 1,
  // which has to follow if entries are added.
  ACCEL key = {FALT | FVIRTKEY, KVTESTCTL_MNEMONIC_KEY, 1};
  accelerators = CreateAcceleratorTableA(&key, 1);
}

Control::~Control() {
  if (accelerators) DestroyAcceleratorTable(accelerators);
}

// Maps an interface id to the member that implements it and leaves the rest to Embedded. The
// connection points have no case here: there are two of them under one interface id, so FindPoint
// hands them out by the interface they serve.
void* Control::face(const IID* iid) {
  if (same(iid, IID_IOleControl)) return &control;
  if (same(iid, IID_IPersistStreamInit)) return &stream;
  if (same(iid, IID_IConnectionPointContainer)) return &points;
  // IProvideClassInfo2 extends IProvideClassInfo, so one table answers for both.
  if (same(iid, IID_IProvideClassInfo) || same(iid, IID_IProvideClassInfo2)) return &class_info;
  if (same(iid, IID_ISpecifyPropertyPages)) return &pages;
  // Each class answers its own dispatch interface; the other class's id falls through to
  // Embedded::face.
  if (same(iid, IID_IDispatch) || same(iid, option() ? kOptionDispatchFace : kDispatchFace)) return &dispatch;
  return Embedded::face(iid);
}

std::u16string Control::user_type(DWORD form) const {
  switch (form) {
    case USERCLASSTYPE_FULL: return option() ? u"KvTest Option" : u"KvTest Control";
    case USERCLASSTYPE_SHORT: return option() ? u"KvOption" : u"KvControl";
    case USERCLASSTYPE_APPNAME: return u"KvTest";
  }
  return {};
}

// The showing verbs all lead to activate and differ in whether the control also becomes UI-active.
// A verb not listed gets OLEOBJ_S_INVALIDVERB, which is a success code, so callers have to compare
// for it rather than test for failure.
HRESULT Control::do_verb(LONG verb, HWND parent, const RECT* position) {
  switch (verb) {
    case OLEIVERB_PRIMARY:
    case OLEIVERB_SHOW:
    case OLEIVERB_UIACTIVATE: return activate(true, parent, position);
    case OLEIVERB_INPLACEACTIVATE: return activate(false, parent, position);
    // Hiding is forced, so it neither consults nor uses up the refusal countdown.
    case OLEIVERB_HIDE: return deactivate(true);
    case OLEIVERB_DISCARDUNDOSTATE: return S_OK;
    case OLEIVERB_PROPERTIES:
      if (g_refuse_properties) return E_NOTIMPL;
      // Properties: the control's window shows them in place.
      return activate(true, parent, position);
    case OLEIVERB_OPEN: return E_NOTIMPL;
  }
  return OLEOBJ_S_INVALIDVERB;
}

// Alt+K while UI-active is the control's own key.
HRESULT Control::accelerator(MSG* msg) {
  // Windows sends WM_SYSKEYDOWN for a key pressed while Alt is down, which is why Alt itself is
  // not tested. S_FALSE tells the caller the message was not used.
  if (!msg || msg->message != WM_SYSKEYDOWN || msg->wParam != KVTESTCTL_MNEMONIC_KEY) return S_FALSE;
  ++mnemonics;
  fire(KVTESTCTL_EVENT_CLICK, nullptr);
  return S_OK;
}

// The ambient properties the control keeps, read from the site's dispatch.
void Control::read_ambients() {
  // One VARIANT serves three queries. Clearing it after each frees a returned string and resets
  // the type, so an old answer cannot pass the next type test. A property that fails or comes with
  // another type keeps its earlier value.
  VARIANT v;
  VariantInit(&v);
  if (SUCCEEDED(ambient(DISPID_AMBIENT_USERMODE, &v)) && v.vt == VT_BOOL) ambient_user_mode = v.boolVal;
  VariantClear(&v);
  if (SUCCEEDED(ambient(DISPID_AMBIENT_DISPLAYNAME, &v)) && v.vt == VT_BSTR)
    ambient_display_name = comkit::from_ole(v.bstrVal);
  VariantClear(&v);
  if (SUCCEEDED(ambient(DISPID_AMBIENT_BACKCOLOR, &v)) && v.vt == VT_I4) ambient_back_colour = v.lVal;
  VariantClear(&v);
}

// Fetches one ambient property into *out, which the caller must have initialised and must clear.
// With no site, or a site that has no IDispatch, the answer is E_FAIL and *out is untouched.
HRESULT Control::ambient(DISPID id, VARIANT* out) {
  if (!site) return E_FAIL;
  IDispatch* ambients = nullptr;
  if (FAILED(site->lpVtbl->QueryInterface(site, &IID_IDispatch, reinterpret_cast<void**>(&ambients)))) return E_FAIL;
  DISPPARAMS none = {nullptr, nullptr, 0, 0};
  const HRESULT hr = ambients->lpVtbl->Invoke(ambients, id, &IID_NULL, 0, DISPATCH_PROPERTYGET, &none, out, nullptr,
                                              nullptr);
  ambients->lpVtbl->Release(ambients);
  return hr;
}

// Sends one event to the connected sinks in turn. While frozen the event is dropped, not kept for
// later. The sinks share the same argument array, so what one writes through a by-reference
// argument is seen by those after it.
void Control::fire(DISPID id, DISPPARAMS* args) {
  if (frozen > 0) return;
  DISPPARAMS none = {nullptr, nullptr, 0, 0};
  event_sinks.each<IDispatch>([&](IDispatch* d) {
    // A sink that reports an exception may leave strings here for the caller to free. Zeroing the
    // struct first makes the three SysFreeString calls harmless when it left none, as they accept
    // null.
    EXCEPINFO info{};
    d->lpVtbl->Invoke(d, id, &IID_NULL, 0, DISPATCH_METHOD, args ? args : &none, nullptr, &info, nullptr);
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrHelpFile);
    // Counted whatever Invoke answered; a failing sink does not keep the others from being called.
    ++fired;
  });
}

// A property changed: the property sinks, the view and the data sinks hear
// of it and the window shows it.
void Control::changed(DISPID id) {
  // Runs after the new value is stored, so a sink that reads the property back from inside
  // OnChanged gets the new value.
  notify_sinks.each<IPropertyNotifySink>([&](IPropertyNotifySink* n) { n->lpVtbl->OnChanged(n, id); });
  changed_look();
}

// Changes a property in a fixed order: convert the argument, ask the property sinks, store, then
// announce. A wrong count, a failed conversion or a refusal therefore returns with the old value
// in place.
HRESULT Control::put_property(DISPID id, const DISPPARAMS* p) {
  if (!p || p->cArgs != 1) return DISP_E_BADPARAMCOUNT;
  LONG number = 0;
  std::u16string text;
  HRESULT hr = id == KVTESTCTL_CAPTION ? comkit::text_arg(p, 0, &text) : comkit::long_arg(p, 0, &number);
  if (FAILED(hr)) return hr;
  bool refused = false;
  // S_FALSE from OnRequestEdit means no. Once one sink has refused, the short-circuit keeps the
  // remaining ones from being asked.
  notify_sinks.each<IPropertyNotifySink>(
      [&](IPropertyNotifySink* n) { refused = refused || n->lpVtbl->OnRequestEdit(n, id) == S_FALSE; });
  if (refused) {
    ++edit_refusals;
    return kSetNotPermitted;
  }
  if (id == KVTESTCTL_VALUE) value = number;
  if (id == KVTESTCTL_CAPTION) caption = text;
  if (id == KVTESTCTL_BACKCOLOR) back_colour = (COLORREF)number;
  // Announced even when the new value equals the old one.
  changed(id);
  return S_OK;
}

// The single entry for dispatch calls. Ids from KVTESTCTL_FIRE_CLICK upwards are the methods that
// fire events, lower ones are properties; a new member must keep to that split, because the id
// alone picks the branch.
HRESULT Control::invoke(DISPID id, WORD flags, DISPPARAMS* p, VARIANT* result) {
  const bool put = flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF);
  const UINT n = p ? p->cArgs : 0;
  // Makes the result VT_EMPTY before any early return. What the caller had in it is overwritten,
  // not freed.
  if (result) VariantInit(result);
  if (id >= KVTESTCTL_FIRE_CLICK) {
    if (!(flags & DISPATCH_METHOD)) return DISP_E_MEMBERNOTFOUND;
    LONG a = 0, b = 0, times = 0;
    std::u16string text;
    HRESULT hr = S_OK;
    switch (id) {
      case KVTESTCTL_FIRE_CLICK:
        if (n != 0) return DISP_E_BADPARAMCOUNT;
        fire(KVTESTCTL_EVENT_CLICK, nullptr);
        return S_OK;
      case KVTESTCTL_FIRE_PAIR: {
        if (n != 3) return DISP_E_BADPARAMCOUNT;
        if (FAILED(hr = comkit::long_arg(p, 0, &a)) || FAILED(hr = comkit::long_arg(p, 1, &b)) ||
            FAILED(hr = comkit::long_arg(p, 2, &times)))
          return hr;
        VARIANT args[2];
        // DISPPARAMS holds arguments last to first, so a goes at index 1: with a = 3 and b = 4 the
        // sinks see Pair(3, 4).
        args[1].vt = VT_I4, args[1].lVal = a;
        args[0].vt = VT_I4, args[0].lVal = b;
        DISPPARAMS pair = {args, nullptr, 2, 0};
        // The same argument array is sent each time. A count of zero or less fires nothing and
        // still succeeds.
        for (LONG k = 0; k < times; ++k) fire(KVTESTCTL_EVENT_PAIR, &pair);
        return S_OK;
      }
      case KVTESTCTL_FIRE_CHANGE: {
        if (n != 2) return DISP_E_BADPARAMCOUNT;
        if (FAILED(hr = comkit::long_arg(p, 0, &a)) || FAILED(hr = comkit::text_arg(p, 1, &text))) return hr;
        // Passed by reference, so a sink may free this string and put another in its place. After
        // the event, words itself must be read and freed, not a copy of the old pointer.
        BSTR words = comkit::bstr(text);
        VARIANT args[2];
        args[1].vt = VT_I4 | VT_BYREF, args[1].plVal = &a;
        args[0].vt = VT_BSTR | VT_BYREF, args[0].pbstrVal = &words;
        DISPPARAMS change = {args, nullptr, 2, 0};
        fire(KVTESTCTL_EVENT_CHANGE, &change);
        // Taken after the event, so these are the sinks' changes. While events are frozen they are
        // simply the values passed in.
        last_value = a;
        last_text = comkit::from_ole(words);
        SysFreeString(words);
        return S_OK;
      }
      case KVTESTCTL_FIRE_ERROR: {
        if (n != 2) return DISP_E_BADPARAMCOUNT;
        if (FAILED(hr = comkit::long_arg(p, 0, &a)) || FAILED(hr = comkit::text_arg(p, 1, &text))) return hr;
        BSTR description = comkit::bstr(text);
        VARIANT_BOOL cancel_display = VARIANT_FALSE;
        VARIANT args[7];
        // Gives each entry a defined type before it is filled in.
        for (VARIANT& v : args) VariantInit(&v);
        // Error(number, &description, scode, source, help file, help
        // context, &cancel display): the first argument is the last entry.
        args[6].vt = VT_I2, args[6].iVal = (SHORT)a;
        args[5].vt = VT_BSTR | VT_BYREF, args[5].pbstrVal = &description;
        // Puts the low 16 bits of the number under the control facility: 380 is 0x17C and gives
        // 0x800A017C. The SHORT in args[6] keeps the same low bits, so 70000 arrives as 4464, with
        // the code 0x800A1170.
        args[4].vt = VT_I4, args[4].lVal = (LONG)(0x800A0000u | (a & 0xFFFF));
        args[3].vt = VT_BSTR, args[3].bstrVal = comkit::bstr(u"KvTest.Control");
        args[2].vt = VT_BSTR, args[2].bstrVal = comkit::bstr(u"kvtestctl.hlp");
        args[1].vt = VT_I4, args[1].lVal = 17;
        args[0].vt = VT_BOOL | VT_BYREF, args[0].pboolVal = &cancel_display;
        DISPPARAMS error = {args, nullptr, 7, 0};
        fire(KVTESTCTL_EVENT_ERROR, &error);
        // The two strings passed by value still belong to this caller after Invoke. The
        // description is freed through its own variable because a sink may have replaced it.
        VariantClear(&args[3]);
        VariantClear(&args[2]);
        SysFreeString(description);
        // Lets the caller of FireError see whether a sink asked to suppress the display; with no
        // answer from a sink it is false.
        if (result) result->vt = VT_BOOL, result->boolVal = cancel_display;
        return S_OK;
      }
    }
    return DISP_E_MEMBERNOTFOUND;
  }
  if (put) {
    if (id != KVTESTCTL_VALUE && id != KVTESTCTL_CAPTION && id != KVTESTCTL_BACKCOLOR) return DISP_E_MEMBERNOTFOUND;
    return put_property(id, p);
  }
  // Automation clients often set both flags, as they cannot tell a property read from a call
  // without arguments; either is enough here.
  if (!(flags & (DISPATCH_PROPERTYGET | DISPATCH_METHOD))) return DISP_E_MEMBERNOTFOUND;
  if (n != 0) return DISP_E_BADPARAMCOUNT;
  switch (id) {
    case KVTESTCTL_VALUE:
      // An option reports its Value as a Boolean, so a stored 5 reads back as VARIANT_TRUE, which
      // is -1.
      if (option() && result) return result->vt = VT_BOOL, result->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE, S_OK;
      comkit::set_long(result, value);
      return S_OK;
    case KVTESTCTL_CAPTION: comkit::set_text(result, caption); return S_OK;
  }
  // For reading, an option has Value and Caption alone; the members below belong to the full
  // control.
  if (option()) return DISP_E_MEMBERNOTFOUND;
  switch (id) {
    case KVTESTCTL_BACKCOLOR: comkit::set_long(result, (LONG)back_colour); return S_OK;
    case KVTESTCTL_AMBIENT_CHANGES: comkit::set_text(result, ambient_changes); return S_OK;
    case KVTESTCTL_AMBIENT_USERMODE: comkit::set_long(result, ambient_user_mode); return S_OK;
    case KVTESTCTL_AMBIENT_DISPLAYNAME: comkit::set_text(result, ambient_display_name); return S_OK;
    case KVTESTCTL_AMBIENT_BACKCOLOR: comkit::set_long(result, ambient_back_colour); return S_OK;
    case KVTESTCTL_MNEMONICS: comkit::set_long(result, mnemonics); return S_OK;
    case KVTESTCTL_LAST_VALUE: comkit::set_long(result, last_value); return S_OK;
    case KVTESTCTL_LAST_TEXT: comkit::set_text(result, last_text); return S_OK;
    case KVTESTCTL_FROZEN: comkit::set_long(result, frozen); return S_OK;
    case KVTESTCTL_EDIT_REFUSALS: comkit::set_long(result, edit_refusals); return S_OK;
    case KVTESTCTL_FIRED: comkit::set_long(result, fired); return S_OK;
  }
  return DISP_E_MEMBERNOTFOUND;
}

// In-place activation inside the site's window at the position the site
// gives (or the one given); ui also makes it UI-active.
HRESULT Control::activate(bool ui, HWND parent, const RECT* position) {
  if (!site) return E_UNEXPECTED;
  // Noted before begin changes it, so the Visible event fires on the step from inactive to active
  // and not on repeated activations.
  const bool shown = in_place.active();
  HRESULT hr = in_place.begin(site, nullptr, g_window_class.name(), this, position, parent);
  if (SUCCEEDED(hr) && !shown) fire_visible(true);
  // Stops here on failure, when only in-place activation was asked for, or when the control is
  // UI-active already.
  if (FAILED(hr) || !ui || in_place.ui) return hr;
  // A failure here leaves the control active in place, only without its user interface.
  if (FAILED(hr = in_place.ui_begin(&active.iface, u"KvTest Control"))) return hr;
  // A control asks for no tool space.
  if (in_place.frame) in_place.frame->lpVtbl->SetBorderSpace(in_place.frame, nullptr);
  SetFocus(in_place.window);
  return S_OK;
}

// Takes the control out of its site's window and fires Visible with false. An inactive control
// succeeds at once, before the refusal test, so it uses up none of the refusals.
HRESULT Control::deactivate(bool forced) {
  if (!in_place.active()) return S_OK;
  if (!forced && g_refuse_deactivate > 0) {
    --g_refuse_deactivate;
    return E_FAIL;
  }
  // Ended before the event is fired, so a sink that looks at the control finds it inactive
  // already.
  in_place.end();
  fire_visible(false);
  return S_OK;
}

void Control::fire_visible(bool shown) {
  VARIANT arg;
  arg.vt = VT_BOOL;
  arg.boolVal = shown ? VARIANT_TRUE : VARIANT_FALSE;
  DISPPARAMS p = {&arg, nullptr, 1, 0};
  fire(KVTESTCTL_EVENT_VISIBLE, &p);
}

// The caption length is stored ahead of its characters, so read knows how much to fetch. For the
// caption "KvTest" the stream takes 4 + 16 + 12 = 32 bytes. A change to this layout also concerns
// read and StreamSizeMax.
HRESULT Control::write(IStream* s) {
  const DWORD head[4] = {kVersion, (DWORD)value, (DWORD)back_colour, (DWORD)caption.size()};
  HRESULT hr = write_all(s, kMagic, sizeof kMagic);
  if (SUCCEEDED(hr)) hr = write_all(s, head, sizeof head);
  if (SUCCEEDED(hr)) hr = write_all(s, caption.data(), (ULONG)(caption.size() * sizeof(char16_t)));
  return hr;
}

// A damaged or foreign stream answers its failure and changes nothing.
HRESULT Control::read(IStream* s) {
  // Everything is read into locals and checked first; the fields are assigned only once the last
  // read has succeeded.
  char magic[4];
  DWORD head[4];
  HRESULT hr = read_all(s, magic, sizeof magic);
  if (FAILED(hr)) return hr;
  if (memcmp(magic, kMagic, sizeof magic) != 0) return STG_E_INVALIDHEADER;
  if (FAILED(hr = read_all(s, head, sizeof head))) return hr;
  // The length is checked before it sizes the string, so a damaged stream cannot ask for a huge
  // allocation.
  if (head[0] != kVersion || head[3] > kMaxCaption) return STG_E_INVALIDHEADER;
  std::u16string text(head[3], u'\0');
  if (FAILED(hr = read_all(s, &text[0], head[3] * sizeof(char16_t)))) return hr;
  value = (LONG)head[1];
  back_colour = head[2];
  caption = text;
  dirty = false;
  // read does not go through changed, so the window is told to repaint here; a control with no
  // window has nothing to do.
  if (in_place.window) InvalidateRect(in_place.window, nullptr, TRUE);
  return S_OK;
}

// ---- IOleControl ----------------------------------------------------------

HRESULT STDMETHODCALLTYPE GetControlInfo(IOleControl* self, CONTROLINFO* info) {
  if (!info) return E_POINTER;
  info->cb = sizeof *info;
  // The container gets the handle on loan; the control's destructor destroys it.
  info->hAccel = ctl(self)->accelerators;
  info->cAccel = 1;
  info->dwFlags = g_ctrlinfo_flags;
  return S_OK;
}
// Same effect as the key in Control::accelerator, for a container that matched the mnemonic
// itself; the message is not looked at.
HRESULT STDMETHODCALLTYPE OnMnemonic(IOleControl* self, MSG*) {
  Control* c = ctl(self);
  ++c->mnemonics;
  c->fire(KVTESTCTL_EVENT_CLICK, nullptr);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE OnAmbientPropertyChange(IOleControl* self, DISPID id) {
  Control* c = ctl(self);
  // The comma goes in only between entries: -709 and then -701 give "-709,-701".
  if (!c->ambient_changes.empty()) c->ambient_changes += u',';
  for (char ch : std::to_string(id)) c->ambient_changes += (char16_t)ch;
  // All three kept ambients are read again whichever id was named.
  c->read_ambients();
  if (c->in_place.window) InvalidateRect(c->in_place.window, nullptr, TRUE);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE FreezeEvents(IOleControl* self, BOOL freeze) {
  Control* c = ctl(self);
  if (freeze)
    ++c->frozen;
  else if (c->frozen > 0)
    --c->frozen;
  return S_OK;
}
const IOleControlVtbl kControlTable = {COMKIT_UNKNOWN(IOleControl), GetControlInfo, OnMnemonic,
                                       OnAmbientPropertyChange, FreezeEvents};

// ---- persistence ----------------------------------------------------------

HRESULT STDMETHODCALLTYPE StreamClass(IPersistStreamInit* self, CLSID* clsid) {
  *clsid = ctl(self)->clsid;
  return S_OK;
}
// S_FALSE is also a success code, so callers must compare with S_OK to learn whether there is
// something to save.
HRESULT STDMETHODCALLTYPE StreamDirty(IPersistStreamInit* self) { return ctl(self)->dirty ? S_OK : S_FALSE; }
HRESULT STDMETHODCALLTYPE StreamLoad(IPersistStreamInit* self, IStream* s) {
  return s ? ctl(self)->read(s) : E_POINTER;
}
HRESULT STDMETHODCALLTYPE StreamSave(IPersistStreamInit* self, IStream* s, BOOL clear_dirty) {
  if (!s) return E_POINTER;
  const HRESULT hr = ctl(self)->write(s);
  // The flag is cleared only after a complete write and only if asked; a failed save or a copy
  // saved elsewhere leaves the control marked as changed.
  if (SUCCEEDED(hr) && clear_dirty) ctl(self)->dirty = false;
  return hr;
}
HRESULT STDMETHODCALLTYPE StreamSizeMax(IPersistStreamInit* self, ULARGE_INTEGER* size) {
  if (!size) return E_POINTER;
  // Must equal what write produces: the four magic bytes, four DWORDs and two bytes for each
  // caption character.
  size->QuadPart = sizeof kMagic + 4 * sizeof(DWORD) + ctl(self)->caption.size() * sizeof(char16_t);
  return S_OK;
}
// Nothing to do, as the constructor and the field initialisers have already set the defaults.
HRESULT STDMETHODCALLTYPE StreamInitNew(IPersistStreamInit*) { return S_OK; }
const IPersistStreamInitVtbl kStreamTable = {COMKIT_UNKNOWN(IPersistStreamInit), StreamClass, StreamDirty,
                                             StreamLoad, StreamSave, StreamSizeMax, StreamInitNew};

// ---- connection points ----------------------------------------------------

bool is_event_point(IConnectionPoint* p) { return p == &ctl(p)->event_point.iface; }

// The points cannot be listed; a client has to ask FindPoint by interface id.
HRESULT STDMETHODCALLTYPE EnumPoints(IConnectionPointContainer*, IEnumConnectionPoints** out) {
  *out = nullptr;
  return E_NOTIMPL;
}
HRESULT STDMETHODCALLTYPE FindPoint(IConnectionPointContainer* self, const IID* iid, IConnectionPoint** out) {
  if (!out) return E_POINTER;
  Control* c = ctl(self);
  *out = nullptr;
  if (same(iid, kEvents))
    *out = &c->event_point.iface;
  else if (same(iid, IID_IPropertyNotifySink))
    *out = &c->notify_point.iface;
  else
    return CONNECT_E_NOCONNECTION;
  // The point is a part of the control, so the reference handed out is counted on the control and
  // keeps it alive while the client holds the point.
  c->add_ref();
  return S_OK;
}
const IConnectionPointContainerVtbl kPointsTable = {COMKIT_UNKNOWN(IConnectionPointContainer), EnumPoints,
                                                    FindPoint};

HRESULT STDMETHODCALLTYPE PointInterface(IConnectionPoint* self, IID* iid) {
  *iid = is_event_point(self) ? kEvents : IID_IPropertyNotifySink;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE PointContainer(IConnectionPoint* self, IConnectionPointContainer** out) {
  Control* c = ctl(self);
  *out = &c->points.iface;
  c->add_ref();
  return S_OK;
}
// The sink must answer the point's interface (IDispatch does for the
// events).
HRESULT STDMETHODCALLTYPE PointAdvise(IConnectionPoint* self, IUnknown* sink, DWORD* cookie) {
  Control* c = ctl(self);
  if (!sink || !cookie) return E_POINTER;
  const bool events = is_event_point(self);
  void* face = nullptr;
  // For the event point a sink that lacks the event interface is tried again as plain IDispatch,
  // which is enough because fire only uses Invoke. The property point has no such second try.
  if (FAILED(sink->lpVtbl->QueryInterface(sink, events ? &kEvents : &IID_IPropertyNotifySink, &face)) &&
      (!events || FAILED(sink->lpVtbl->QueryInterface(sink, &IID_IDispatch, &face))))
    return CONNECT_E_CANNOTCONNECT;
  // The cast from the raw pointer holds because every COM interface begins with the IUnknown
  // methods.
  auto* held = static_cast<IUnknown*>(face);
  const HRESULT hr = (events ? c->event_sinks : c->notify_sinks).add(held, cookie);
  // Drops the reference that QueryInterface gave, whether or not the sink was added.
  held->lpVtbl->Release(held);
  return hr;
}
HRESULT STDMETHODCALLTYPE PointUnadvise(IConnectionPoint* self, DWORD cookie) {
  Control* c = ctl(self);
  // The cookie is looked up in this point's own list, so it has to come back to the point that
  // gave it out.
  return (is_event_point(self) ? c->event_sinks : c->notify_sinks).remove(cookie);
}
HRESULT STDMETHODCALLTYPE PointConnections(IConnectionPoint*, IEnumConnections** out) {
  *out = nullptr;
  return E_NOTIMPL;
}
const IConnectionPointVtbl kPointTable = {COMKIT_UNKNOWN(IConnectionPoint), PointInterface, PointContainer,
                                          PointAdvise, PointUnadvise, PointConnections};

// ---- class information and pages -------------------------------------------

HRESULT STDMETHODCALLTYPE ClassInfo(IProvideClassInfo2* self, ITypeInfo** out) {
  if (!out) return E_POINTER;
  // Looks up the class itself by its class id, whereas TypeInfo below returns the description of
  // the dispatch interface.
  return type_info_of(ctl(self)->clsid, out);
}
HRESULT STDMETHODCALLTYPE ClassGuid(IProvideClassInfo2*, DWORD kind, GUID* out) {
  if (!out) return E_POINTER;
  // The default event interface is the only kind supported; it is the same for both control
  // classes.
  if (kind != GUIDKIND_DEFAULT_SOURCE_DISP_IID) return E_INVALIDARG;
  *out = kEvents;
  return S_OK;
}
const IProvideClassInfo2Vtbl kClassInfoTable = {COMKIT_UNKNOWN(IProvideClassInfo2), ClassInfo, ClassGuid};

HRESULT STDMETHODCALLTYPE GetPages(ISpecifyPropertyPages*, CAUUID* pages) {
  if (!pages) return E_POINTER;
  // The array passes to the caller, who frees it with CoTaskMemFree, as usual for memory returned
  // through COM.
  pages->pElems = static_cast<GUID*>(CoTaskMemAlloc(sizeof(GUID)));
  if (!pages->pElems) return E_OUTOFMEMORY;
  pages->cElems = 1;
  pages->pElems[0] = kPage;
  return S_OK;
}
const ISpecifyPropertyPagesVtbl kPagesTable = {COMKIT_UNKNOWN(ISpecifyPropertyPages), GetPages};

// ---- dispatch -------------------------------------------------------------

HRESULT STDMETHODCALLTYPE TypeInfoCount(IDispatch*, UINT* count) {
  *count = 1;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE TypeInfo(IDispatch* self, UINT index, LCID, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (index != 0) return DISP_E_BADINDEX;
  // Takes the same choice between the two dispatch interfaces as Control::face; the two have to
  // agree.
  return type_info_of(ctl(self)->option() ? kOptionDispatchFace : kDispatchFace, reinterpret_cast<ITypeInfo**>(out));
}
HRESULT STDMETHODCALLTYPE Names(IDispatch*, const IID*, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  return comkit::ids_of_names(kMembers, names, count, ids);
}
// The locale and the exception and argument-error outputs are ignored, so failures show in the
// returned code alone.
HRESULT STDMETHODCALLTYPE Invoke(IDispatch* self, DISPID id, const IID*, LCID, WORD flags, DISPPARAMS* params,
                                 VARIANT* result, void*, UINT*) {
  return ctl(self)->invoke(id, flags, params, result);
}
const IDispatchVtbl kDispatchTable = {COMKIT_UNKNOWN(IDispatch), TypeInfoCount, TypeInfo, Names, Invoke};

// ---- the property page ----------------------------------------------------

// One edit field (control id 100) for the objects' Caption; Apply writes it
// to every object through its dispatch interface.
struct Page : comkit::Object {
  Face<IPropertyPage> page;
  // A counted reference, replaced in PageSite and dropped in the destructor.
  IPropertyPageSite* site = nullptr;
  // Each entry holds the reference its QueryInterface gave in PageObjects; the next PageObjects or
  // the destructor releases it.
  std::vector<IDispatch*> objects;
  HWND window = nullptr;
  HWND edit = nullptr;
  // Set when the edit field reports a change, cleared by PageActivate and by an Apply that
  // succeeded for every object.
  bool dirty = false;

  Page();
  ~Page() override {
    // The window goes first, while the page is whole, because its procedure still uses the page
    // during destruction.
    if (window) DestroyWindow(window);
    unref(site);
    for (IDispatch*& d : objects) unref(d);
  }
  void* face(const IID* iid) override {
    return same(iid, IID_IUnknown) || same(iid, IID_IPropertyPage) ? &page : nullptr;
  }
};
Page* page_of(IPropertyPage* s) { return comkit::object_of<IPropertyPage, Page>(s); }

LRESULT CALLBACK page_window(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* p = reinterpret_cast<Page*>(GetWindowLongA(hwnd, GWL_USERDATA));
  // A child edit field reports changes to its parent as WM_COMMAND with the notice in the high
  // word. The sending control is not checked, as the page has just the one field.
  if (p && msg == WM_COMMAND && HIWORD(wp) == EN_CHANGE) {
    p->dirty = true;
    if (p->site) p->site->lpVtbl->OnStatusChange(p->site, PROPPAGESTATUS_DIRTY);
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}
comkit::WindowClass g_page_class(kPageWindowClass, page_window);

HRESULT STDMETHODCALLTYPE PageSite(IPropertyPage* self, IPropertyPageSite* site) {
  Page* p = page_of(self);
  // The new site is referenced before the old one is released, so setting the same site again
  // cannot drop its last reference. A null site just clears the field.
  if (site) site->lpVtbl->AddRef(site);
  unref(p->site);
  p->site = site;
  return S_OK;
}
// Builds the page's window and its edit field inside the parent. If only the edit field fails, the
// window stays in place until PageDeactivate or the destructor destroys it.
HRESULT STDMETHODCALLTYPE PageActivate(IPropertyPage* self, HWND parent, const RECT* r, BOOL) {
  Page* p = page_of(self);
  if (!r) return E_POINTER;
  p->window = CreateWindowExA(0, g_page_class.name(), "", WS_CHILD | WS_VISIBLE, r->left, r->top, r->right - r->left,
                              r->bottom - r->top, parent, nullptr, comkit::module_instance(), nullptr);
  if (!p->window) return E_FAIL;
  // Set before the edit field exists, so that page_window can find the page as soon as the field
  // sends a notice.
  SetWindowLongA(p->window, GWL_USERDATA, (LONG)(intptr_t)p);
  // The edit field starts with the first object's caption.
  std::string caption;
  // With several objects selected the first one's caption is shown; Apply still writes to all of
  // them. With none, or if the read fails, the field starts empty.
  if (!p->objects.empty()) {
    VARIANT v;
    VariantInit(&v);
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    IDispatch* d = p->objects[0];
    if (SUCCEEDED(d->lpVtbl->Invoke(d, KVTESTCTL_CAPTION, &IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &v, nullptr,
                                    nullptr)) &&
        v.vt == VT_BSTR)
      caption = comkit::narrow(comkit::from_ole(v.bstrVal));
    VariantClear(&v);
  }
  p->edit = CreateWindowExA(0, "EDIT", caption.c_str(), WS_CHILD | WS_VISIBLE | WS_BORDER, 8, 8, 200, 24, p->window,
                            (HMENU)(intptr_t)100, nullptr, nullptr);
  // Cleared after the field is made, so a change notice from its creation does not count as an
  // edit.
  p->dirty = false;
  return p->edit ? S_OK : E_FAIL;
}
HRESULT STDMETHODCALLTYPE PageDeactivate(IPropertyPage* self) {
  Page* p = page_of(self);
  // Destroying the window takes its child edit field along, so both handles are cleared. An Apply
  // after this returns S_OK and writes nothing.
  if (p->window) DestroyWindow(p->window);
  p->window = p->edit = nullptr;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE PageInfo(IPropertyPage*, PROPPAGEINFO* info) {
  if (!info) return E_POINTER;
  info->cb = sizeof *info;
  // Leaves room for the edit field, which ends at 8 + 200 = 208 across and 8 + 24 = 32 down.
  info->size.cx = 220;
  info->size.cy = 40;
  info->pszDocString = nullptr;
  info->pszHelpFile = nullptr;
  info->dwHelpContext = 0;
  return comkit::task_text(u"KvTest Control", &info->pszTitle);
}
HRESULT STDMETHODCALLTYPE PageObjects(IPropertyPage* self, ULONG count, IUnknown** objects) {
  Page* p = page_of(self);
  // The new set replaces the old one, so the earlier references are released first; a count of
  // zero just empties the list.
  for (IDispatch*& d : p->objects) unref(d);
  p->objects.clear();
  for (ULONG k = 0; k < count; ++k) {
    IDispatch* d = nullptr;
    // Null entries and objects without IDispatch are skipped silently, so the list may be shorter
    // than count.
    if (objects[k] &&
        SUCCEEDED(objects[k]->lpVtbl->QueryInterface(objects[k], &IID_IDispatch, reinterpret_cast<void**>(&d))))
      p->objects.push_back(d);
  }
  return S_OK;
}
HRESULT STDMETHODCALLTYPE PageShow(IPropertyPage* self, UINT show) {
  if (page_of(self)->window) ShowWindow(page_of(self)->window, show);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE PageMove(IPropertyPage* self, const RECT* r) {
  Page* p = page_of(self);
  if (!r) return E_POINTER;
  if (p->window) MoveWindow(p->window, r->left, r->top, r->right - r->left, r->bottom - r->top, TRUE);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE PageDirty(IPropertyPage* self) { return page_of(self)->dirty ? S_OK : S_FALSE; }
HRESULT STDMETHODCALLTYPE PageApply(IPropertyPage* self) {
  Page* p = page_of(self);
  if (!p->dirty || !p->edit) return S_OK;
  // Holds 255 characters and the terminator; GetWindowTextA cuts longer text to fit.
  char text[256] = "";
  GetWindowTextA(p->edit, text, sizeof text);
  HRESULT answer = S_OK;
  for (IDispatch* d : p->objects) {
    VARIANT v;
    v.vt = VT_BSTR;
    v.bstrVal = comkit::bstr(comkit::wide(text));
    // Automation expects the new value of a property put to be a named argument with this id,
    // hence the one name in args.
    DISPID put = DISPID_PROPERTYPUT;
    DISPPARAMS args = {&v, &put, 1, 1};
    const HRESULT hr =
        d->lpVtbl->Invoke(d, KVTESTCTL_CAPTION, &IID_NULL, 0, DISPATCH_PROPERTYPUT, &args, nullptr, nullptr, nullptr);
    VariantClear(&v);
    // One refusal does not stop the others from being written; the last failure is the answer. A
    // control whose property sink refused the edit shows up here as kSetNotPermitted.
    if (FAILED(hr)) answer = hr;
  }
  // After any failure the page stays dirty, so a later Apply writes to all the objects again.
  if (SUCCEEDED(answer)) p->dirty = false;
  return answer;
}
HRESULT STDMETHODCALLTYPE PageHelp(IPropertyPage*, LPCOLESTR) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE PageAccelerator(IPropertyPage*, MSG*) { return S_FALSE; }
const IPropertyPageVtbl kPageTable = {COMKIT_UNKNOWN(IPropertyPage), PageSite, PageActivate, PageDeactivate,
                                      PageInfo, PageObjects, PageShow, PageMove, PageDirty, PageApply, PageHelp,
                                      PageAccelerator};
Page::Page() : Object(&g_objects) { comkit::attach(page, &kPageTable, this); }

comkit::Object* make_control() { return new Control(kControl); }
comkit::Object* make_option() { return new Control(kOption); }
comkit::Object* make_page() { return new Page; }
// One entry for each class id, with the function that makes its object; all share g_locks, so a
// lock taken through any factory counts for the whole library.
comkit::Factory g_factories[] = {
    {{&comkit::kFactoryTable}, kControl, make_control, &g_locks},
    {{&comkit::kFactoryTable}, kOption, make_option, &g_locks},
    {{&comkit::kFactoryTable}, kPage, make_page, &g_locks},
};

// Finds the variable behind a mode number; a new mode needs a case here before KvTestCtl_SetMode
// can reach it.
std::atomic<DWORD>* mode(DWORD which) {
  switch (which) {
    case KVTESTCTL_MODE_MISC: return &g_misc;
    case KVTESTCTL_MODE_THROW_SITE: return &g_throw_site;
    case KVTESTCTL_MODE_REFUSE_DEACTIVATE: return &g_refuse_deactivate;
    case KVTESTCTL_MODE_ZERO_EXTENT: return &g_zero_extent;
    case KVTESTCTL_MODE_REFUSE_PROPERTIES: return &g_refuse_properties;
    case KVTESTCTL_MODE_CTRLINFO_FLAGS: return &g_ctrlinfo_flags;
  }
  return nullptr;
}

}  // namespace

KV_EXTERN_C __attribute__((visibility("default"))) HRESULT WINAPI DllGetClassObject(REFCLSID clsid, const IID* iid,
                                                                                      void** out) {
  return comkit::class_object(g_factories, sizeof g_factories / sizeof g_factories[0], clsid, iid, out);
}

KV_EXTERN_C __attribute__((visibility("default"))) HRESULT WINAPI DllCanUnloadNow(void) {
  // Pages count as live objects as well as controls, so an open page keeps the library loaded even
  // after the last control is gone.
  return g_objects == 0 && g_locks == 0 ? S_OK : S_FALSE;
}

KV_EXTERN_C __attribute__((visibility("default"))) LONG WINAPI KvTestCtl_LiveObjects(void) { return g_objects; }

KV_EXTERN_C __attribute__((visibility("default"))) DWORD WINAPI KvTestCtl_SetMode(DWORD which, DWORD value) {
  std::atomic<DWORD>* m = mode(which);
  // Swaps in the new value and returns the previous one in a single step, so a test can put it
  // back afterwards. An unknown mode changes nothing and answers 0.
  return m ? m->exchange(value) : 0;
}
