// kvtestctl.dll driven through its interfaces by the test's own small
// container: creation and class information, its modes, ambient
// properties, in-place activation and its pattern, persistence, events
// through its connection points, property notifications, mnemonics and
// the property page.
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "command_output.h"
#include "kvplat_screenshot.h"
#include "objbase.h"
#include "state_dir.h"
#include "test_container.h"
#include "testctl_server.h"
#include "typelib.h"

namespace {

using kvtest::Container;
using kvtest::query;
using kvtest::unref;
using kvtest::EventSink;

// The macros expand to brace initialisers, which have no address. These named copies give the COM
// calls, which take a GUID by pointer, something to point at.
const CLSID kControl = KVTESTCTL_CLSID_INIT;
const CLSID kOption = KVTESTCTL_OPTION_CLSID_INIT;
const CLSID kPage = KVTESTCTL_PAGE_CLSID_INIT;
const IID kEvents = KVTESTCTL_EVENTS_IID_INIT;
// Facility 0x0A with code 0x17F (383), the answer to a put that a property sink refused. The cast
// is needed because the literal is too large for a signed 32-bit value.
const HRESULT kSetNotPermitted = (HRESULT)0x800A017FL;


// Gives each test a fresh control without a site, a container with windows, and late-bound helpers
// for the control's members. The container has to outlive the control's use of it, so the fixture
// lets go of the control first and of the container second.
class TestCtl : public ::testing::Test {
 protected:
  // A fatal assertion only returns from the function it stands in, so each helper is wrapped to
  // stop the setup as well. The order matters: OLE has to be running before any creation, and the
  // class has to be registered before CoCreateInstance can find it.
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
    ASSERT_NO_FATAL_FAILURE(register_test_ctl());
    container = new Container;
    ASSERT_NO_FATAL_FAILURE(kvtest::make_windows(container));
    ASSERT_NO_FATAL_FAILURE(create(kControl));
  }
  // Runs even when SetUp stopped halfway, hence the null checks. Close comes while the control
  // still has its site, so an in-place window can still be taken down through the container; only
  // then is the site taken away and the reference dropped.
  void TearDown() override {
    if (object) object->lpVtbl->Close(object, OLECLOSE_NOSAVE);
    if (object) object->lpVtbl->SetClientSite(object, nullptr);
    unref(object);
    if (container) container->release();
    // The modes belong to the loaded library and not to one object, so a value left behind would
    // change the tests that follow in the same process.
    test_ctl_mode(KVTESTCTL_MODE_MISC, KVTESTCTL_MISC_DEFAULT);
    test_ctl_mode(KVTESTCTL_MODE_THROW_SITE, 0);
    test_ctl_mode(KVTESTCTL_MODE_REFUSE_DEACTIVATE, 0);
    test_ctl_mode(KVTESTCTL_MODE_ZERO_EXTENT, 0);
    test_ctl_mode(KVTESTCTL_MODE_CTRLINFO_FLAGS, 0);
    // Counts after the fixture's own reference has gone: a reference leaked anywhere in the test
    // shows up here as a live control or page. It has to be asked before OleUninitialize, while
    // the library is still loaded.
    EXPECT_EQ(test_ctl_live_objects(), 0);
    OleUninitialize();
  }
  // Replaces the fixture's control, so a test can call it again for another class or after
  // changing a mode that acts at creation. On the first call object is null, and unref has to
  // accept that.
  void create(const CLSID& clsid) {
    unref(object);
    ASSERT_EQ(S_OK, CoCreateInstance(&clsid, nullptr, CLSCTX_INPROC_SERVER, &IID_IOleObject,
                                     reinterpret_cast<void**>(&object)));
  }
  // Borrowed, with no AddRef: the caller must not release it. The cast holds because every COM
  // interface's table begins with the three IUnknown entries.
  IUnknown* unknown() { return reinterpret_cast<IUnknown*>(object); }
  void site() { ASSERT_EQ(S_OK, object->lpVtbl->SetClientSite(object, container->client_site())); }
  // Sited and active in place at the container's position: its window.
  void in_place(HWND* window) {
    // DoVerb needs the site for its activation calls, so the control is sited first. The window
    // handed back belongs to the control and goes when it is deactivated or closed.
    ASSERT_NO_FATAL_FAILURE(site());
    RECT r = container->position;
    ASSERT_EQ(S_OK, object->lpVtbl->DoVerb(object, OLEIVERB_INPLACEACTIVATE, nullptr, container->client_site(), -1,
                                           container->site_window, &r));
    IOleInPlaceObject* inplace = query<IOleInPlaceObject>(unknown(), IID_IOleInPlaceObject);
    ASSERT_EQ(S_OK, inplace->lpVtbl->GetWindow(inplace, window));
    unref(inplace);
  }

  // The VARIANT answered is the caller's, who has to clear it when it holds a text. Failures are
  // reported with EXPECT because a fatal assertion cannot be used in a function that returns a
  // value; v then stays VT_EMPTY.
  VARIANT get(DISPID id) {
    IDispatch* d = query<IDispatch>(unknown(), IID_IDispatch);
    VARIANT v;
    VariantInit(&v);
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    EXPECT_EQ(S_OK, d->lpVtbl->Invoke(d, id, &IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &v, nullptr, nullptr)) << id;
    unref(d);
    return v;
  }
  // The number -12345 stands for a wrong type or a failed read. No test here expects it, so such a
  // read cannot pass as a real value.
  LONG get_long(DISPID id) {
    VARIANT v = get(id);
    return v.vt == VT_I4 ? v.lVal : -12345;
  }
  // Copies the text before VariantClear frees the BSTR. A wrong type gives "?", which keeps it
  // apart from a property that is really empty, such as AmbientChanges before any change.
  std::string get_text(DISPID id) {
    VARIANT v = get(id);
    const std::string out = v.vt == VT_BSTR ? comkit::narrow(comkit::from_ole(v.bstrVal)) : "?";
    VariantClear(&v);
    return out;
  }
  // A method or a put with the arguments in order (first first).
  HRESULT call(DISPID id, WORD flags, std::vector<VARIANT> args, VARIANT* result = nullptr) {
    IDispatch* d = query<IDispatch>(unknown(), IID_IDispatch);
    // IDispatch takes its arguments last first: FirePair's {3, 4, 2} goes over as {2, 4, 3}. The
    // copy is shallow, so both vectors point at the same BSTRs.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    // A property put has to name its new value with DISPID_PROPERTYPUT and count one named
    // argument; a method call passes none.
    DISPID put = DISPID_PROPERTYPUT;
    DISPPARAMS p = {reversed.data(), flags == DISPATCH_PROPERTYPUT ? &put : nullptr, (UINT)reversed.size(),
                    flags == DISPATCH_PROPERTYPUT ? 1u : 0u};
    const HRESULT hr = d->lpVtbl->Invoke(d, id, &IID_NULL, 0, flags, &p, result, nullptr, nullptr);
    // call owns its arguments and frees them whatever Invoke answered. Only args is cleared,
    // because clearing reversed too would free each BSTR twice.
    for (VARIANT& v : args) VariantClear(&v);
    unref(d);
    return hr;
  }
  static VARIANT number(LONG n) {
    VARIANT v;
    v.vt = VT_I4;
    v.lVal = n;
    return v;
  }
  // The new BSTR belongs to the VARIANT. Handing it to call() passes that ownership on, so a test
  // never frees it itself.
  static VARIANT text(const char16_t* t) {
    VARIANT v;
    v.vt = VT_BSTR;
    v.bstrVal = comkit::bstr(t);
    return v;
  }

  Container* container = nullptr;
  IOleObject* object = nullptr;
};

// ---- creation, interfaces, class information --------------------------------

TEST_F(TestCtl, AnswersTheInterfacesOfAControlAndNoDocumentOnes) {
  const struct {
    const IID* iid;
    bool answered;
  } cases[] = {
      {&IID_IOleObject, true},          {&IID_IOleInPlaceObject, true},   {&IID_IOleInPlaceActiveObject, true},
      {&IID_IViewObject, true},         {&IID_IViewObject2, true},        {&IID_IOleControl, true},
      {&IID_IPersistStorage, true},     {&IID_IPersistStreamInit, true},  {&IID_IDataObject, true},
      {&IID_IConnectionPointContainer, true}, {&IID_IProvideClassInfo, true}, {&IID_IProvideClassInfo2, true},
      {&IID_ISpecifyPropertyPages, true}, {&IID_IDispatch, true},         {&IID_IOleDocument, false},
      {&IID_IOleItemContainer, false},  {&IID_IPersistFile, false},
  };
  for (const auto& c : cases) {
    // Every face is held as a plain IUnknown, since only its being there matters. The reference
    // has to be given back each time or TearDown finds a live control.
    IUnknown* face = query<IUnknown>(unknown(), *c.iid);
    EXPECT_EQ(face != nullptr, c.answered);
    unref(face);
  }
  CLSID clsid{};
  ASSERT_EQ(S_OK, object->lpVtbl->GetUserClassID(object, &clsid));
  EXPECT_TRUE(IsEqualGUID(&clsid, &kControl));
}

// The class information names the events as the default source, with the
// ids of kvtestctl.h, and Change takes its two arguments by reference.
TEST_F(TestCtl, ClassInformationNamesTheEventsAsTheDefaultSource) {
  // Follows the way a container finds the events: the GUID from IProvideClassInfo2 first, then the
  // coclass, its implemented interfaces and the one flagged as default source. Both ways have to
  // lead to the same interface.
  IProvideClassInfo2* info = query<IProvideClassInfo2>(unknown(), IID_IProvideClassInfo2);
  ASSERT_TRUE(info);
  GUID source{};
  ASSERT_EQ(S_OK, info->lpVtbl->GetGUID(info, GUIDKIND_DEFAULT_SOURCE_DISP_IID, &source));
  EXPECT_TRUE(IsEqualGUID(&source, &kEvents));
  ITypeInfo* coclass = nullptr;
  ASSERT_EQ(S_OK, info->lpVtbl->GetClassInfo(info, &coclass));
  unref(info);
  TYPEATTR* attr = nullptr;
  ASSERT_EQ(S_OK, coclass->lpVtbl->GetTypeAttr(coclass, &attr));
  EXPECT_EQ(attr->typekind, TKIND_COCLASS);
  EXPECT_TRUE(IsEqualGUID(&attr->guid, &kControl));
  ITypeInfo* events = nullptr;
  for (UINT k = 0; k < attr->cImplTypes; ++k) {
    INT flags = 0;
    ASSERT_EQ(S_OK, coclass->lpVtbl->GetImplTypeFlags(coclass, k, &flags));
    // The flags have to match as a whole: the default incoming interface carries the default flag
    // alone, which is 1, while the default source has 1 | 2 = 3.
    if (flags != (IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE)) continue;
    HREFTYPE ref = 0;
    ASSERT_EQ(S_OK, coclass->lpVtbl->GetRefTypeOfImplType(coclass, k, &ref));
    ASSERT_EQ(S_OK, coclass->lpVtbl->GetRefTypeInfo(coclass, ref, &events));
  }
  // A TYPEATTR belongs to the type information that gave it out and has to go back through that
  // same object before its last release.
  coclass->lpVtbl->ReleaseTypeAttr(coclass, attr);
  unref(coclass);
  ASSERT_TRUE(events) << "no default source interface";
  TYPEATTR* ea = nullptr;
  ASSERT_EQ(S_OK, events->lpVtbl->GetTypeAttr(events, &ea));
  EXPECT_TRUE(IsEqualGUID(&ea->guid, &kEvents));
  EXPECT_EQ(ea->typekind, TKIND_DISPATCH);
  // Listed in the order of the type library's functions, since the loop pairs entry k with
  // function k. Adding an event or moving one there means changing this table too.
  const struct {
    const char* names;  // the event's, then its parameters'
    MEMBERID id;
    std::vector<VARTYPE> params;
  } expected[] = {{"Click", KVTESTCTL_EVENT_CLICK, {}},
                  {"Pair,X,Y", KVTESTCTL_EVENT_PAIR, {VT_I4, VT_I4}},
                  {"Change,value,text", KVTESTCTL_EVENT_CHANGE, {VT_PTR, VT_PTR}},
                  {"Visible,Shown", KVTESTCTL_EVENT_VISIBLE, {VT_BOOL}}};
  // Fatal, because a larger count would make the loop read past the end of expected.
  ASSERT_EQ(ea->cFuncs, 4);
  for (UINT k = 0; k < ea->cFuncs; ++k) {
    FUNCDESC* f = nullptr;
    ASSERT_EQ(S_OK, events->lpVtbl->GetFuncDesc(events, k, &f));
    // GetNames puts the event's own name in front of its parameter names. Four slots are enough,
    // as the longest event here, a name and two parameters, uses three. Each name is a BSTR that
    // has to be freed.
    BSTR names[4] = {};
    UINT got = 0;
    ASSERT_EQ(S_OK, events->lpVtbl->GetNames(events, f->memid, names, 4, &got));
    std::string listed;
    for (UINT n = 0; n < got; ++n) {
      listed += (n ? "," : "") + comkit::narrow(comkit::from_ole(names[n]));
      SysFreeString(names[n]);
    }
    EXPECT_EQ(listed, expected[k].names);
    EXPECT_EQ(f->memid, expected[k].id) << expected[k].names;
    // Fatal for the same reason as the function count: the loop below indexes params by the
    // descriptor's own parameter number.
    ASSERT_EQ((size_t)f->cParams, expected[k].params.size()) << expected[k].names;
    for (SHORT p = 0; p < f->cParams; ++p) {
      EXPECT_EQ(f->lprgelemdescParam[p].tdesc.vt, expected[k].params[p]) << expected[k].names;
      // VT_PTR says only that the argument goes by reference. The in and out flags together tell a
      // container that the sink may read the value and also replace it.
      if (expected[k].params[p] == VT_PTR) {
        EXPECT_EQ(f->lprgelemdescParam[p].paramdesc.wParamFlags, PARAMFLAG_FIN | PARAMFLAG_FOUT);
      }
    }
    events->lpVtbl->ReleaseFuncDesc(events, f);
  }
  events->lpVtbl->ReleaseTypeAttr(events, ea);
  unref(events);
}

// The registration leads a container from the class to its type library.
TEST_F(TestCtl, RegisteredTypeLibraryIsFoundFromTheClass) {
  // Walks from the CLSID key to the library's id, then to the registered library and last to the
  // event interface inside it, so a break at any step of the registration fails here.
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CLASSES_ROOT, "CLSID\\" KVTESTCTL_CLSID_TEXT "\\TypeLib", 0, KEY_READ, &key));
  char text[64] = "";
  LONG size = sizeof text;
  ASSERT_EQ(ERROR_SUCCESS, RegQueryValueA(key, nullptr, text, &size));
  RegCloseKey(key);
  GUID libid{};
  const std::u16string wide = comkit::wide(text);
  ASSERT_EQ(S_OK, CLSIDFromString(comkit::ole(wide), &libid));
  ITypeLib* lib = nullptr;
  // Asks for version 1.0 and locale 0x409, US English.
  ASSERT_EQ(S_OK, LoadRegTypeLib(&libid, 1, 0, 0x409, &lib));
  ITypeInfo* events = nullptr;
  EXPECT_EQ(S_OK, lib->lpVtbl->GetTypeInfoOfGuid(lib, &kEvents, &events));
  unref(events);
  unref(lib);
}

// The dispatch type's variables carry the ids the object answers by name,
// and the default property's type is OLE_TRISTATE, for the option button
// OLE_OPTEXCLUSIVE.
TEST_F(TestCtl, DispatchTypeMatchesTheMembersAndTheDefaultPropertyKind) {
  // The control has 13 variables, the ids 0 to 12 of its properties; the option button describes
  // just 2. The GUIDs are those of the standard types OLE_TRISTATE and OLE_OPTEXCLUSIVE.
  const struct {
    const CLSID* clsid;
    GUID value_type;
    WORD variables;
  } cases[] = {{&kControl, {0x6650430A, 0xBE0F, 0x101A, {0x8B, 0xBB, 0x00, 0xAA, 0x00, 0x30, 0x0C, 0xAB}}, 13},
               {&kOption, {0x6650430B, 0xBE0F, 0x101A, {0x8B, 0xBB, 0x00, 0xAA, 0x00, 0x30, 0x0C, 0xAB}}, 2}};
  for (const auto& c : cases) {
    ASSERT_NO_FATAL_FAILURE(create(*c.clsid));
    IDispatch* d = query<IDispatch>(unknown(), IID_IDispatch);
    ASSERT_TRUE(d);
    ITypeInfo* type = nullptr;
    ASSERT_EQ(S_OK, d->lpVtbl->GetTypeInfo(d, 0, 0x400, reinterpret_cast<void**>(&type)));
    TYPEATTR* attr = nullptr;
    ASSERT_EQ(S_OK, type->lpVtbl->GetTypeAttr(type, &attr));
    EXPECT_EQ(attr->cVars, c.variables);
    // Takes each variable's name from the type information and asks the object for its id by that
    // name. The type library and the object's own name table are separate sources, and a container
    // that binds early through one has to reach the same member as a caller through the other.
    for (UINT k = 0; k < attr->cVars; ++k) {
      VARDESC* v = nullptr;
      ASSERT_EQ(S_OK, type->lpVtbl->GetVarDesc(type, k, &v));
      BSTR name = nullptr;
      ASSERT_EQ(S_OK, type->lpVtbl->GetDocumentation(type, v->memid, &name, nullptr, nullptr, nullptr));
      DISPID by_name = -1;
      LPOLESTR names[] = {name};
      EXPECT_EQ(S_OK, d->lpVtbl->GetIDsOfNames(d, &IID_NULL, names, 1, 0x409, &by_name));
      EXPECT_EQ(by_name, v->memid) << comkit::narrow(comkit::from_ole(name));
      // An alias appears as VT_USERDEFINED with a reference to another type, so the test follows
      // hreftype to the alias and compares its GUID. The plain long behind it would not tell the
      // two classes apart.
      if (v->memid == KVTESTCTL_VALUE) {
        ASSERT_EQ(v->elemdescVar.tdesc.vt, VT_USERDEFINED);
        ITypeInfo* alias = nullptr;
        ASSERT_EQ(S_OK, type->lpVtbl->GetRefTypeInfo(type, v->elemdescVar.tdesc.hreftype, &alias));
        TYPEATTR* aa = nullptr;
        ASSERT_EQ(S_OK, alias->lpVtbl->GetTypeAttr(alias, &aa));
        EXPECT_TRUE(IsEqualGUID(&aa->guid, &c.value_type));
        alias->lpVtbl->ReleaseTypeAttr(alias, aa);
        unref(alias);
      }
      SysFreeString(name);
      type->lpVtbl->ReleaseVarDesc(type, v);
    }
    type->lpVtbl->ReleaseTypeAttr(type, attr);
    unref(type);
    // A writable array, because GetIDsOfNames takes its names as pointers to non-const text.
    OLECHAR unknown_name[] = {'c', 'o', 'l', 'o', 'r', 0};
    LPOLESTR names[] = {unknown_name};
    // Starts at 0, which is Value's id. Only a call that really writes DISPID_UNKNOWN passes the
    // check below.
    DISPID id = 0;
    EXPECT_EQ(DISP_E_UNKNOWNNAME, d->lpVtbl->GetIDsOfNames(d, &IID_NULL, names, 1, 0x409, &id));
    EXPECT_EQ(id, DISPID_UNKNOWN);
    unref(d);
  }
}

// ---- modes ------------------------------------------------------------------

TEST_F(TestCtl, MiscellaneousStatusIsWhatTheTestSet) {
  // Set while the control already exists: GetMiscStatus has to read the mode at each call and not
  // keep what it was at creation. The case 0 shows that no bit is added on the way.
  const DWORD cases[] = {KVTESTCTL_MISC_DEFAULT, 0x1000 /* acts like a button */, 0x400 | 0x100, 0};
  for (DWORD bits : cases) {
    test_ctl_mode(KVTESTCTL_MODE_MISC, bits);
    // Filled with a value no case expects, so a call that succeeds without writing its answer is
    // noticed, even where 0 is expected.
    DWORD status = 0xDEAD, icon = 0xDEAD;
    ASSERT_EQ(S_OK, object->lpVtbl->GetMiscStatus(object, DVASPECT_CONTENT, &status));
    EXPECT_EQ(status, bits);
    ASSERT_EQ(S_OK, object->lpVtbl->GetMiscStatus(object, DVASPECT_ICON, &icon));
    EXPECT_EQ(icon, 0u);
  }
}

// The exception has to come before the control keeps the site. Otherwise it would hold a site
// whose container believes the siting failed.
TEST_F(TestCtl, SetClientSiteThrowsOnRequestAndKeepsNoSite) {
  test_ctl_mode(KVTESTCTL_MODE_THROW_SITE, 1);
  EXPECT_ANY_THROW(object->lpVtbl->SetClientSite(object, container->client_site()));
  // Starts as a pointer that is not null, so null afterwards proves that GetClientSite wrote it.
  void* held = reinterpret_cast<void*>(1);
  ASSERT_EQ(S_OK, object->lpVtbl->GetClientSite(object, &held));
  EXPECT_EQ(held, nullptr);
  // Taking the site away never throws.
  EXPECT_EQ(S_OK, object->lpVtbl->SetClientSite(object, nullptr));
}

// Extents are in hundredths of a millimetre, 2540 to the inch: 5080 x 2540 is 2 x 1 inches, and
// the 7620 x 5080 given later is 3 x 2.
TEST_F(TestCtl, ExtentIsZeroOnRequestUntilTheContainerGivesOne) {
  SIZE size{};
  ASSERT_EQ(S_OK, object->lpVtbl->GetExtent(object, DVASPECT_CONTENT, &size));
  EXPECT_EQ(size.cx, KVTESTCTL_EXTENT_CX);
  EXPECT_EQ(size.cy, KVTESTCTL_EXTENT_CY);
  test_ctl_mode(KVTESTCTL_MODE_ZERO_EXTENT, 1);
  // The control made by SetUp already has its size, so the mode is tried on a new one.
  ASSERT_NO_FATAL_FAILURE(create(kControl));
  ASSERT_EQ(S_OK, object->lpVtbl->GetExtent(object, DVASPECT_CONTENT, &size));
  EXPECT_EQ(size.cx, 0);
  EXPECT_EQ(size.cy, 0);
  SIZE given = {7620, 5080};
  ASSERT_EQ(S_OK, object->lpVtbl->SetExtent(object, DVASPECT_CONTENT, &given));
  // Read back through the view although it was set through IOleObject: both interfaces have to
  // answer from one stored extent.
  IViewObject2* view = query<IViewObject2>(unknown(), IID_IViewObject2);
  SIZEL seen{};
  ASSERT_EQ(S_OK, view->lpVtbl->GetExtent(view, DVASPECT_CONTENT, -1, nullptr, &seen));
  EXPECT_EQ(seen.cx, 7620);
  EXPECT_EQ(seen.cy, 5080);
  unref(view);
}

// ---- ambient properties -------------------------------------------------------

TEST_F(TestCtl, ReadsAmbientsWithItsSiteAndRecordsTheirChanges) {
  // Has to be set before the siting, because the control reads its ambients while it takes the
  // site. With VARIANT_FALSE the 0 below differs both from the -1 of VARIANT_TRUE and from the 1
  // kept for a site without the property.
  container->user_mode = VARIANT_FALSE;
  ASSERT_NO_FATAL_FAILURE(site());
  EXPECT_EQ(get_long(KVTESTCTL_AMBIENT_USERMODE), 0);
  EXPECT_EQ(get_text(KVTESTCTL_AMBIENT_DISPLAYNAME), "ole_1");
  EXPECT_EQ(get_long(KVTESTCTL_AMBIENT_BACKCOLOR), 0x00C0C0C0);
  EXPECT_EQ(get_text(KVTESTCTL_AMBIENT_CHANGES), "");
  IOleControl* control = query<IOleControl>(unknown(), IID_IOleControl);
  // The container's values change first and the notifications follow, since the control reads an
  // ambient again only when told of its DISPID.
  container->back_colour = 0x00112233;
  container->user_mode = VARIANT_TRUE;
  EXPECT_EQ(S_OK, control->lpVtbl->OnAmbientPropertyChange(control, DISPID_AMBIENT_BACKCOLOR));
  EXPECT_EQ(S_OK, control->lpVtbl->OnAmbientPropertyChange(control, DISPID_AMBIENT_USERMODE));
  unref(control);
  EXPECT_EQ(get_text(KVTESTCTL_AMBIENT_CHANGES), "-701,-709");
  EXPECT_EQ(get_long(KVTESTCTL_AMBIENT_BACKCOLOR), 0x00112233);
  EXPECT_EQ(get_long(KVTESTCTL_AMBIENT_USERMODE), -1);
}

// ---- in place and the pattern ------------------------------------------------

// The pixel at (x, y) of a surface's pixels, 0xRRGGBB.
uint32_t rgb_of(COLORREF c) { return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF); }

// Follows one control through its states: in place, UI-active, a refused deactivation and a real
// one. The container's log fixes which calls reach it and in which order, so it is cleared before
// each step that is compared.
TEST_F(TestCtl, ActivatesInPlaceAtTheSitesPositionAndDeactivatesWhenLetGo) {
  ASSERT_NO_FATAL_FAILURE(site());
  RECT r = container->position;
  ASSERT_EQ(S_OK, object->lpVtbl->DoVerb(object, OLEIVERB_INPLACEACTIVATE, nullptr, container->client_site(), -1,
                                         container->site_window, &r));
  EXPECT_EQ(container->log, (std::vector<std::string>{"CanInPlaceActivate", "OnInPlaceActivate", "GetWindowContext"}));
  IOleInPlaceObject* inplace = query<IOleInPlaceObject>(unknown(), IID_IOleInPlaceObject);
  HWND window = nullptr;
  ASSERT_EQ(S_OK, inplace->lpVtbl->GetWindow(inplace, &window));
  EXPECT_EQ(GetParent(window), container->site_window);
  // GetWindowRect answers in screen coordinates, while the container's position is relative to its
  // site window, so the corner is converted before the comparison. The size needs no conversion.
  RECT placed{};
  GetWindowRect(window, &placed);
  POINT corner = {placed.left, placed.top};
  ScreenToClient(container->site_window, &corner);
  EXPECT_EQ(corner.x, container->position.left);
  EXPECT_EQ(corner.y, container->position.top);
  EXPECT_EQ(placed.right - placed.left, 200);
  EXPECT_EQ(placed.bottom - placed.top, 100);

  container->log.clear();
  ASSERT_EQ(S_OK, object->lpVtbl->DoVerb(object, OLEIVERB_UIACTIVATE, nullptr, container->client_site(), -1,
                                         container->site_window, &r));
  EXPECT_EQ(container->log, (std::vector<std::string>{"OnUIActivate", "SetActiveObject", "document SetActiveObject",
                                                      "SetBorderSpace none"}));
  EXPECT_NE(container->active_object, nullptr);
  EXPECT_EQ(GetFocus(), window);

  // A refused deactivation leaves it in place; the next one succeeds.
  test_ctl_mode(KVTESTCTL_MODE_REFUSE_DEACTIVATE, 1);
  // The mode counts down: set to 1, it refuses the first call and lets the second through. The log
  // has to stay empty after the refusal, as a container told of a deactivation would drop a
  // control that is still there.
  container->log.clear();
  EXPECT_EQ(E_FAIL, inplace->lpVtbl->InPlaceDeactivate(inplace));
  EXPECT_TRUE(IsWindow(window));
  EXPECT_TRUE(container->log.empty());
  // Leaves in the reverse order of its coming: the active object is withdrawn from frame and
  // document, then the UI state ends, then the in-place state. By then the window is gone.
  EXPECT_EQ(S_OK, inplace->lpVtbl->InPlaceDeactivate(inplace));
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(container->log, (std::vector<std::string>{"SetActiveObject none", "document SetActiveObject none",
                                                      "OnUIDeactivate", "OnInPlaceDeactivate"}));
  EXPECT_EQ(container->active_object, nullptr);
  unref(inplace);
}

// The same pattern has to come out of two paths: Draw onto a bitmap before the control has any
// site or window, and the painting of its own window. The grey BackColor replaces the default
// white to show that the fourth quarter follows the property.
TEST_F(TestCtl, DrawsItsPatternThroughTheViewAndInItsWindow) {
  ASSERT_EQ(S_OK, call(KVTESTCTL_BACKCOLOR, DISPATCH_PROPERTYPUT, {number(0x00808080)}));
  // Through the view, onto a bitmap.
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // Made to match the screen and not dc: a new memory context holds a monochrome bitmap, and one
  // made to match that would lose the colours.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 100, 60);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  IViewObject2* view = query<IViewObject2>(unknown(), IID_IViewObject2);
  RECTL bounds = {0, 0, 100, 60};
  ASSERT_EQ(S_OK, view->lpVtbl->Draw(view, DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, dc, &bounds, nullptr,
                                     nullptr, 0));
  EXPECT_EQ(DV_E_DVASPECT, view->lpVtbl->Draw(view, DVASPECT_ICON, -1, nullptr, nullptr, nullptr, dc, &bounds,
                                              nullptr, nullptr, 0));
  unref(view);
  // The cuts of a 100 x 60 rectangle lie at x = 50 and y = 30. Each point is well inside its
  // quarter, so rounding at the cuts does not matter.
  const struct {
    int x, y;
    COLORREF colour;
  } quarters[] = {{10, 10, KVTESTCTL_TOP_LEFT}, {90, 10, KVTESTCTL_TOP_RIGHT}, {10, 50, KVTESTCTL_BOTTOM_LEFT},
                  {90, 50, 0x00808080}};
  for (const auto& q : quarters) EXPECT_EQ(GetPixel(dc, q.x, q.y), q.colour) << q.x << "," << q.y;
  // A bitmap cannot be deleted while it is selected, so the old one goes back in first.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);

  // In its window, as a screenshot read by an independent reader.
  HWND window = nullptr;
  ASSERT_NO_FATAL_FAILURE(in_place(&window));
  // Paints at once what is still due, and the pump handles what is left in the queue, so the
  // screenshot does not catch an unpainted window.
  UpdateWindow(window);
  kvtest::pump();
  std::string dir;
  ASSERT_NO_FATAL_FAILURE(test_state_dir(&dir));
  const std::string png = dir + "/kvtestctl_pattern.png";
  ASSERT_TRUE(kvplat_screenshot(window, png.c_str())) << png;
  // The script's output is read as words: width, height, then one hexadecimal RRGGBB value for
  // each pixel, row by row from the top.
  std::istringstream in(kvtest::CommandOutput("/usr/bin/python3 " KV_TOOLS_DIR "/testsupport/png_pixels.py '" + png +
                                              "'"));
  int w = 0, h = 0;
  in >> w >> h;
  // The sizes are fatal checks because the lookups below assume rows of 200 pixels and 20000
  // values in all.
  ASSERT_EQ(w, 200);
  ASSERT_EQ(h, 100);
  std::vector<uint32_t> px;
  for (std::string word; in >> word;) px.push_back((uint32_t)strtoul(word.c_str(), nullptr, 16));
  ASSERT_EQ(px.size(), 200u * 100u);
  const struct {
    int x, y;
    COLORREF colour;
  } seen[] = {{20, 20, KVTESTCTL_TOP_LEFT}, {180, 20, KVTESTCTL_TOP_RIGHT}, {20, 80, KVTESTCTL_BOTTOM_LEFT},
              {180, 80, 0x00808080}};
  // Point (180, 80) is entry 80 * 200 + 180 = 16180. A COLORREF has red in its low byte and the
  // picture has it in the high one, so rgb_of swaps the ends: 0x00FF0000, blue, becomes 0x0000FF.
  for (const auto& q : seen) EXPECT_EQ(px[(size_t)q.y * 200 + q.x], rgb_of(q.colour)) << q.x << "," << q.y;
}

// ---- persistence ----------------------------------------------------------------

class TempStorage {
 public:
  // A constructor cannot hold fatal assertions, so a failure only leaves storage null and each
  // test has to check it. The process id keeps parallel runs apart and the counter keeps several
  // storages of one run apart.
  TempStorage() {
    std::string dir;
    test_state_dir(&dir);
    static int n = 0;
    const std::string host = dir + "/stg" + std::to_string(getpid()) + "_" + std::to_string(n++) + ".stg";
    char windows[MAX_PATH];
    kvplat_path_from_host(host.c_str(), windows, sizeof windows);
    const std::u16string name = comkit::wide(windows);
    StgCreateDocfile(comkit::ole(name), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &storage);
  }
  ~TempStorage() { unref(storage); }
  // Answers a reference the caller has to release, or null on failure. Streams are opened
  // exclusively, so one has to be released before its name is opened again. With create set, an
  // existing stream of that name is replaced.
  IStream* stream(const char16_t* name, bool create) {
    IStream* s = nullptr;
    const DWORD mode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE | (create ? STGM_CREATE : 0);
    if (create)
      storage->lpVtbl->CreateStream(storage, reinterpret_cast<const OLECHAR*>(name), mode, 0, 0, &s);
    else
      storage->lpVtbl->OpenStream(storage, reinterpret_cast<const OLECHAR*>(name), nullptr, mode, 0, &s);
    return s;
  }
  IStorage* storage = nullptr;
};

TEST_F(TestCtl, SavesToAStorageAndAStreamAndLoadsBack) {
  // All three values differ from those of a new control, so a load that did nothing would show.
  ASSERT_EQ(S_OK, call(KVTESTCTL_VALUE, DISPATCH_PROPERTYPUT, {number(2)}));
  ASSERT_EQ(S_OK, call(KVTESTCTL_CAPTION, DISPATCH_PROPERTYPUT, {text(u"Kept")}));
  ASSERT_EQ(S_OK, call(KVTESTCTL_BACKCOLOR, DISPATCH_PROPERTYPUT, {number(0x00123456)}));
  TempStorage stg;
  ASSERT_TRUE(stg.storage);
  IPersistStorage* ps = query<IPersistStorage>(unknown(), IID_IPersistStorage);
  // S_OK means changed and S_FALSE means unchanged; both are success codes, so SUCCEEDED could not
  // tell them apart. The puts made the control dirty, and the completed save clears that.
  EXPECT_EQ(S_OK, ps->lpVtbl->IsDirty(ps));
  ASSERT_EQ(S_OK, ps->lpVtbl->Save(ps, stg.storage, TRUE));
  ASSERT_EQ(S_OK, ps->lpVtbl->SaveCompleted(ps, nullptr));
  EXPECT_EQ(S_FALSE, ps->lpVtbl->IsDirty(ps));
  unref(ps);
  IStream* s = stg.stream(u"Saved", true);
  ASSERT_TRUE(s);
  IPersistStreamInit* pi = query<IPersistStreamInit>(unknown(), IID_IPersistStreamInit);
  ASSERT_EQ(S_OK, pi->lpVtbl->Save(pi, s, TRUE));
  unref(pi);
  unref(s);

  for (bool from_storage : {true, false}) {
    // A new control for each source, so the values can only have come from the saved data. Opening
    // the stream again also starts reading at its beginning.
    ASSERT_NO_FATAL_FAILURE(create(kControl));
    if (from_storage) {
      ps = query<IPersistStorage>(unknown(), IID_IPersistStorage);
      ASSERT_EQ(S_OK, ps->lpVtbl->Load(ps, stg.storage));
      unref(ps);
    } else {
      s = stg.stream(u"Saved", false);
      ASSERT_TRUE(s);
      pi = query<IPersistStreamInit>(unknown(), IID_IPersistStreamInit);
      ASSERT_EQ(S_OK, pi->lpVtbl->Load(pi, s));
      unref(pi);
      unref(s);
    }
    EXPECT_EQ(get_long(KVTESTCTL_VALUE), 2);
    EXPECT_EQ(get_text(KVTESTCTL_CAPTION), "Kept");
    EXPECT_EQ(get_long(KVTESTCTL_BACKCOLOR), 0x00123456);
  }
}

// A damaged stream answers its failure and leaves the control as it was.
TEST_F(TestCtl, RefusesADamagedStreamAndKeepsItsProperties) {
  // As laid out here: the magic at 0, version 1 at 4, the value 5 at 8, four zero bytes at 12, the
  // caption's length of 2 characters at 16 and its UTF-16 text at 20. The explicit lengths 16 and
  // 4 keep the zero bytes, at which a C string would end.
  const std::string good = std::string("KVTC") + std::string("\x01\0\0\0\x05\0\0\0\0\0\0\0\x02\0\0\0", 16) +
                           std::string("a\0b\0", 4);
  // Each case breaks one thing. A length of 16 asks for 32 bytes where 4 remain; 0x7FFFFFFF
  // doubled to bytes no longer fits a signed 32-bit count; and the 10 bytes of the truncated head
  // end inside the value.
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"foreign magic", "XXXX" + good.substr(4)},
      {"other version", good.substr(0, 4) + std::string("\x02\0\0\0", 4) + good.substr(8)},
      {"caption beyond the stream", good.substr(0, 16) + std::string("\x10\0\0\0", 4) + good.substr(20)},
      {"huge caption length", good.substr(0, 16) + std::string("\xFF\xFF\xFF\x7F", 4) + good.substr(20)},
      {"truncated head", good.substr(0, 10)},
  };
  TempStorage stg;
  ASSERT_TRUE(stg.storage);
  for (const auto& c : cases) {
    IStream* s = stg.stream(u"Bad", true);
    ASSERT_TRUE(s);
    ULONG put = 0;
    if (!c.bytes.empty()) s->lpVtbl->Write(s, c.bytes.data(), (ULONG)c.bytes.size(), &put);
    LARGE_INTEGER zero{};
    // Writing left the position at the end, and Load reads from wherever the stream stands.
    s->lpVtbl->Seek(s, zero, STREAM_SEEK_SET, nullptr);
    IPersistStreamInit* pi = query<IPersistStreamInit>(unknown(), IID_IPersistStreamInit);
    EXPECT_TRUE(FAILED(pi->lpVtbl->Load(pi, s))) << c.what;
    unref(pi);
    unref(s);
    // All the cases go to one control, so a half-done load would show at once. The properties may
    // be set only after the whole stream has been read and checked.
    EXPECT_EQ(get_text(KVTESTCTL_CAPTION), "KvTest") << c.what;
    EXPECT_EQ(get_long(KVTESTCTL_VALUE), 0) << c.what;
  }
  // The same bytes undamaged load.
  IStream* s = stg.stream(u"Good", true);
  ULONG put = 0;
  s->lpVtbl->Write(s, good.data(), (ULONG)good.size(), &put);
  LARGE_INTEGER zero{};
  s->lpVtbl->Seek(s, zero, STREAM_SEEK_SET, nullptr);
  IPersistStreamInit* pi = query<IPersistStreamInit>(unknown(), IID_IPersistStreamInit);
  EXPECT_EQ(S_OK, pi->lpVtbl->Load(pi, s));
  unref(pi);
  unref(s);
  EXPECT_EQ(get_text(KVTESTCTL_CAPTION), "ab");
  EXPECT_EQ(get_long(KVTESTCTL_VALUE), 5);
}

// ---- events and property notifications -----------------------------------------

class TestCtlEvents : public TestCtl {
 protected:
  // Adds an event sink and a property sink to the base fixture's control. The connections belong
  // to that one object, so a test of this class must not call create().
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(TestCtl::SetUp());
    IConnectionPointContainer* points = query<IConnectionPointContainer>(unknown(), IID_IConnectionPointContainer);
    ASSERT_TRUE(points);
    ASSERT_EQ(S_OK, points->lpVtbl->FindConnectionPoint(points, &kEvents, &events));
    ASSERT_EQ(S_OK, points->lpVtbl->FindConnectionPoint(points, &IID_IPropertyNotifySink, &notify));
    // Not an outgoing interface of the control, although its events arrive through IDispatch: a
    // connection point is found by the exact id of its interface.
    IConnectionPoint* none = nullptr;
    EXPECT_EQ(CONNECT_E_NOCONNECTION, points->lpVtbl->FindConnectionPoint(points, &IID_IDispatch, &none));
    unref(points);
    sink = new EventSink(kEvents);
    ASSERT_EQ(S_OK, events->lpVtbl->Advise(events, reinterpret_cast<IUnknown*>(&sink->dispatch.iface), &cookie));
    ASSERT_EQ(S_OK, notify->lpVtbl->Advise(notify, reinterpret_cast<IUnknown*>(&container->notify.iface),
                                           &notify_cookie));
  }
  // The connections and the points go before the base class lets go of the control, since a
  // reference kept by either could leave it alive when the live objects are counted.
  void TearDown() override {
    if (events) {
      EXPECT_EQ(S_OK, events->lpVtbl->Unadvise(events, cookie));
    }
    if (notify) {
      EXPECT_EQ(S_OK, notify->lpVtbl->Unadvise(notify, notify_cookie));
    }
    unref(events);
    unref(notify);
    if (sink) sink->release();
    TestCtl::TearDown();
  }
  IConnectionPoint* events = nullptr;
  IConnectionPoint* notify = nullptr;
  EventSink* sink = nullptr;
  // Advise gives out these numbers, and Unadvise finds the connection by them.
  DWORD cookie = 0, notify_cookie = 0;
};

// The sink notes each event as its id, a colon and its arguments. FirePair's third argument is the
// number of times, so 2 gives two equal entries, and the count of fired events is 1 + 2 + 1 = 4.
TEST_F(TestCtlEvents, FiresEventsWithTheirArgumentsAndTakesBackReferences) {
  ASSERT_EQ(S_OK, call(KVTESTCTL_FIRE_CLICK, DISPATCH_METHOD, {}));
  ASSERT_EQ(S_OK, call(KVTESTCTL_FIRE_PAIR, DISPATCH_METHOD, {number(3), number(4), number(2)}));
  ASSERT_EQ(S_OK, call(KVTESTCTL_FIRE_CHANGE, DISPATCH_METHOD, {number(5), text(u"five")}));
  EXPECT_EQ(sink->heard, (std::vector<std::string>{"1:", "2:3,4", "2:3,4", "3:5,five"}));
  // The call passed 5 and "five"; 6 and "sink" are what the sink wrote through the two references,
  // which shows that the control reads them back after the event.
  EXPECT_EQ(get_long(KVTESTCTL_LAST_VALUE), 6);
  EXPECT_EQ(get_text(KVTESTCTL_LAST_TEXT), "sink");
  EXPECT_EQ(get_long(KVTESTCTL_FIRED), 4);
}

// UI activation between the two adds no entry, because the window is already there by then. -1 is
// VARIANT_TRUE.
TEST_F(TestCtlEvents, VisibleFollowsItsWindowInPlace) {
  HWND window = nullptr;
  ASSERT_NO_FATAL_FAILURE(in_place(&window));
  RECT r = container->position;
  ASSERT_EQ(S_OK, object->lpVtbl->DoVerb(object, OLEIVERB_UIACTIVATE, nullptr, container->client_site(), -1,
                                         container->site_window, &r));
  IOleInPlaceObject* inplace = query<IOleInPlaceObject>(unknown(), IID_IOleInPlaceObject);
  ASSERT_EQ(S_OK, inplace->lpVtbl->InPlaceDeactivate(inplace));
  unref(inplace);
  EXPECT_EQ(sink->heard, (std::vector<std::string>{"4:-1", "4:0"}));
}

// A click in its window makes it UI-active, takes the focus and fires
// Click.
TEST_F(TestCtlEvents, AClickActivatesItAndFiresClick) {
  HWND window = nullptr;
  ASSERT_NO_FATAL_FAILURE(in_place(&window));
  // Takes the focus away first, so that finding it on the control's window afterwards is the
  // click's doing.
  SetFocus(container->site_window);
  EXPECT_FALSE(container->logged("OnUIActivate"));
  // Sent and not posted: the window procedure has finished when the call returns, so the results
  // can be checked without a message loop.
  SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  EXPECT_TRUE(container->logged("OnUIActivate"));
  EXPECT_EQ(GetFocus(), window);
  EXPECT_EQ(sink->heard, (std::vector<std::string>{"4:-1", "1:"}));
}

TEST_F(TestCtlEvents, TheStandardErrorEventCarriesSevenArgumentsAndItsCancelFlag) {
  VARIANT result;
  VariantInit(&result);
  ASSERT_EQ(S_OK, call(KVTESTCTL_FIRE_ERROR, DISPATCH_METHOD, {number(7), text(u"bad")}, &result));
  // Fatal, as the next check reads the first entry. In that entry the scode -2146828281 is
  // 0x800A0007, the number 7 under facility 0x0A, and the last 0 is the cancel flag as the sink
  // received it.
  ASSERT_EQ(sink->heard.size(), 1u);
  // number, description, scode, source, help file, help context, cancel.
  EXPECT_EQ(sink->heard[0], "-608:7,bad,-2146828281,KvTest.Control,kvtestctl.hlp,17,0");
  // The flag went out false, so TRUE here is the sink's own answer, brought back through the
  // reference and passed on as the method's result.
  EXPECT_EQ(result.vt, VT_BOOL);
  EXPECT_EQ(result.boolVal, VARIANT_TRUE);
}

// Freezes nest: after two freezes and one thaw the count is 1, and the second click is still held
// back. Events fired meanwhile are dropped and not kept for later, since only the click after the
// last thaw is heard.
TEST_F(TestCtlEvents, FrozenEventsReachNoSink) {
  IOleControl* control = query<IOleControl>(unknown(), IID_IOleControl);
  control->lpVtbl->FreezeEvents(control, TRUE);
  control->lpVtbl->FreezeEvents(control, TRUE);
  EXPECT_EQ(get_long(KVTESTCTL_FROZEN), 2);
  ASSERT_EQ(S_OK, call(KVTESTCTL_FIRE_CLICK, DISPATCH_METHOD, {}));
  control->lpVtbl->FreezeEvents(control, FALSE);
  ASSERT_EQ(S_OK, call(KVTESTCTL_FIRE_CLICK, DISPATCH_METHOD, {}));
  EXPECT_TRUE(sink->heard.empty());
  // Thawing below zero stays at zero.
  control->lpVtbl->FreezeEvents(control, FALSE);
  // Brings the count from 0 to 0. Were it allowed to reach -1, a later single freeze would only
  // bring it back to 0 and hold nothing back.
  control->lpVtbl->FreezeEvents(control, FALSE);
  EXPECT_EQ(get_long(KVTESTCTL_FROZEN), 0);
  ASSERT_EQ(S_OK, call(KVTESTCTL_FIRE_CLICK, DISPATCH_METHOD, {}));
  EXPECT_EQ(sink->heard, std::vector<std::string>{"1:"});
  unref(control);
  // A cookie that was never given out is refused, and the real connection stays for TearDown to
  // end.
  EXPECT_EQ(CONNECT_E_NOCONNECTION, events->lpVtbl->Unadvise(events, cookie + 100));
}

// A property sink is asked before each change and told after it; its
// refusal keeps the old value.
TEST_F(TestCtlEvents, PropertySinksAreAskedFirstAndToldAfter) {
  const struct {
    HRESULT answer;
    HRESULT put;
    const char* caption;
    std::vector<std::string> log;
  } cases[] = {
      {S_OK, S_OK, "New", {"OnRequestEdit 1", "OnChanged 1"}},
      {S_FALSE, kSetNotPermitted, "KvTest", {"OnRequestEdit 1"}},
  };
  LONG refusals = 0;
  for (const auto& c : cases) {
    // Puts the old caption back before the sink's answer changes, so the second case still runs it
    // under the S_OK of the first. The put notifies the sinks too, which is why the log is cleared
    // after it.
    ASSERT_NO_FATAL_FAILURE(call(KVTESTCTL_CAPTION, DISPATCH_PROPERTYPUT, {text(u"KvTest")}));
    container->log.clear();
    container->request_edit = c.answer;
    EXPECT_EQ(call(KVTESTCTL_CAPTION, DISPATCH_PROPERTYPUT, {text(u"New")}), c.put);
    EXPECT_EQ(get_text(KVTESTCTL_CAPTION), c.caption);
    EXPECT_EQ(container->log, c.log);
    // Adds 1 for a refusal and 0 otherwise. The control's counter runs on through both cases, so
    // the expected value is a running total: 0, then 1.
    refusals += c.answer == S_FALSE;
    EXPECT_EQ(get_long(KVTESTCTL_EDIT_REFUSALS), refusals);
  }
}

// ---- mnemonics ----------------------------------------------------------------

TEST_F(TestCtlEvents, ControlInformationHoldsAltKAndItsMnemonicFiresClick) {
  const DWORD flags[] = {0, CTRLINFO_EATS_RETURN, CTRLINFO_EATS_ESCAPE, CTRLINFO_EATS_RETURN | CTRLINFO_EATS_ESCAPE};
  IOleControl* control = query<IOleControl>(unknown(), IID_IOleControl);
  for (DWORD f : flags) {
    // Set on a live control, so GetControlInfo has to read the mode at each call. The accelerator
    // has to stay the same whatever the flags are.
    test_ctl_mode(KVTESTCTL_MODE_CTRLINFO_FLAGS, f);
    CONTROLINFO info{};
    ASSERT_EQ(S_OK, control->lpVtbl->GetControlInfo(control, &info));
    EXPECT_EQ(info.dwFlags, f);
    ASSERT_EQ(info.cAccel, 1);
    ACCEL key{};
    ASSERT_EQ(CopyAcceleratorTableA(info.hAccel, &key, 1), 1);
    EXPECT_EQ(key.key, KVTESTCTL_MNEMONIC_KEY);
    // FVIRTKEY makes the key a virtual key code, which for a letter is its capital, so it can be
    // compared with 'K'. The mask leaves out other bits the table may carry.
    EXPECT_EQ(key.fVirt & (FALT | FVIRTKEY), FALT | FVIRTKEY);
  }
  // Alt held with a key arrives as WM_SYSKEYDOWN. The message is handed straight to OnMnemonic, as
  // a container does once it has matched the key against the control's table.
  MSG msg{};
  msg.message = WM_SYSKEYDOWN;
  msg.wParam = KVTESTCTL_MNEMONIC_KEY;
  EXPECT_EQ(S_OK, control->lpVtbl->OnMnemonic(control, &msg));
  unref(control);
  EXPECT_EQ(get_long(KVTESTCTL_MNEMONICS), 1);
  EXPECT_EQ(sink->heard, std::vector<std::string>{"1:"});
}

// ---- property page -------------------------------------------------------------

TEST_F(TestCtl, ItsPropertyPageEditsTheCaption) {
  ISpecifyPropertyPages* specify = query<ISpecifyPropertyPages>(unknown(), IID_ISpecifyPropertyPages);
  CAUUID pages{};
  ASSERT_EQ(S_OK, specify->lpVtbl->GetPages(specify, &pages));
  unref(specify);
  ASSERT_EQ(pages.cElems, 1u);
  EXPECT_TRUE(IsEqualGUID(&pages.pElems[0], &kPage));
  // The callee allocated the array and the caller has to free it with the task allocator; the
  // page's title below goes the same way.
  CoTaskMemFree(pages.pElems);

  IPropertyPage* page = nullptr;
  ASSERT_EQ(S_OK, CoCreateInstance(&kPage, nullptr, CLSCTX_INPROC_SERVER, &IID_IPropertyPage,
                                   reinterpret_cast<void**>(&page)));
  PROPPAGEINFO info{};
  ASSERT_EQ(S_OK, page->lpVtbl->GetPageInfo(page, &info));
  EXPECT_EQ(comkit::narrow(comkit::from_ole(info.pszTitle)), "KvTest Control");
  CoTaskMemFree(info.pszTitle);
  // The order is the page's protocol: a site to report changes to, then the objects to edit, then
  // the window. Activate can fill the edit field only from an object it already has.
  ASSERT_EQ(S_OK, page->lpVtbl->SetPageSite(page, &container->page_site.iface));
  IUnknown* objects[] = {unknown()};
  ASSERT_EQ(S_OK, page->lpVtbl->SetObjects(page, 1, objects));
  RECT r = {0, 0, 220, 40};
  ASSERT_EQ(S_OK, page->lpVtbl->Activate(page, container->site_window, &r, TRUE));
  EXPECT_EQ(S_FALSE, page->lpVtbl->IsPageDirty(page));
  // The control is not in place in this test, so the page's window is the site window's first
  // child.
  HWND page_window = GetWindow(container->site_window, GW_CHILD);
  ASSERT_TRUE(page_window);
  HWND edit = GetDlgItem(page_window, 100);
  ASSERT_TRUE(edit);
  char shown[64] = "";
  GetWindowTextA(edit, shown, sizeof shown);
  EXPECT_STREQ(shown, "KvTest");
  SetWindowTextA(edit, "Paged");
  // The notification is sent by hand so that the page hears of the change in any case; the page
  // has to mark itself dirty and tell its site.
  SendMessageA(page_window, WM_COMMAND, MAKEWPARAM(100, EN_CHANGE), (LPARAM)edit);
  EXPECT_TRUE(container->logged("OnStatusChange " + std::to_string(PROPPAGESTATUS_DIRTY)));
  EXPECT_EQ(S_OK, page->lpVtbl->IsPageDirty(page));
  // Only Apply writes the caption to the control. Until then the new text lives in the edit field,
  // and the dirty state says that the two differ.
  EXPECT_EQ(S_OK, page->lpVtbl->Apply(page));
  EXPECT_EQ(S_FALSE, page->lpVtbl->IsPageDirty(page));
  EXPECT_EQ(get_text(KVTESTCTL_CAPTION), "Paged");
  EXPECT_EQ(S_OK, page->lpVtbl->Deactivate(page));
  EXPECT_FALSE(IsWindow(page_window));
  // An empty list makes the page let go of the control, and the null site of the container.
  // References kept there would outlast the test.
  page->lpVtbl->SetObjects(page, 0, nullptr);
  page->lpVtbl->SetPageSite(page, nullptr);
  unref(page);
}

}  // namespace
