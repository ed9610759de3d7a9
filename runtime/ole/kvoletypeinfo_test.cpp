// A class's type information in script terms, over a type library of a
// control-like class registered in the test's own root: the library found
// through the class's registry entries, its members listed as declarations,
// counted, and its events declared in a script class.
#include <strings.h>

#include <string>
#include <vector>

#include <objbase.h>

#include "core/types/class_test_support.h"
#include "ole/api/kvolecustomnames.h"
#include "ole/api/kvoletypeinfo.h"
#include "ole/api/kvolevariant.h"
#include "ole/api/kvroiapp.h"
#include "ole/kvolevariant_local.h"
#include "kvroi.h"
#include "testauto_server.h"
#include "testctl_server.h"
#include "typeinfo_library.h"

namespace {

using kvtest::kLibrary;
using kvtest::kPanel;
using kvtest::register_library;
using kvtest::wide;

struct Collected {
  std::vector<std::string> texts;
  std::vector<int32_t> counts;
  KVOLE_ENUMREQUEST* request = nullptr;
  int32_t answer = 0;  // what every callback answers
  int32_t switched = 0; // the value word seen with each text
  std::vector<int32_t> words;
};

int32_t collect(const char* text, void* data) {
  auto* c = static_cast<Collected*>(data);
  if (text != nullptr) c->texts.push_back(text);
  else c->counts.push_back(c->request->count);
  c->words.push_back(c->switched);
  return c->answer;
}

Collected walk(int32_t kind, const char* const* excluded = nullptr, int32_t answer = 0, int32_t* result = nullptr) {
  Collected c;
  KVOLE_ENUMREQUEST request{};
  request.kind = kind;
  request.callback = collect;
  request.data = &c;
  request.excluded = excluded;
  request.value_target = &c.switched;
  request.value_word = 7;
  c.request = &request;
  c.answer = answer;
  const int32_t got = KVOLE_EnumClassTypeInfo(kPanel, &request);
  if (result != nullptr) *result = got;
  else EXPECT_EQ(got, answer) << kind;
  return c;
}

class TypeInfoWalk : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { register_library(); }
};

TEST_F(TypeInfoWalk, FindsTheLibraryByTheClassesTypeLibAndVersion) {
  struct Row {
    const char* clsid;
    const char* typelib;  // null: no entry
    const char* version;  // null: no entry
    int32_t expected;
  } rows[] = {
      {"{6B7C4110-4B56-11D2-9E31-0060084B5670}", nullptr, nullptr, KVOLE_E_NO_TYPELIB},
      {"{6B7C4111-4B56-11D2-9E31-0060084B5670}", kLibrary, "2", 0},       // "2" is 2.0
      {"{6B7C4112-4B56-11D2-9E31-0060084B5670}", kLibrary, "2.0", 0},
      {"{6B7C4113-4B56-11D2-9E31-0060084B5670}", kLibrary, nullptr, KVOLE_E_TYPELIB_LOAD},  // 1.0: not registered
      {"{6B7C4114-4B56-11D2-9E31-0060084B5670}", kLibrary, "2.1", KVOLE_E_TYPELIB_LOAD},
      {"{6B7C4115-4B56-11D2-9E31-0060084B5670}", "not a guid", "2", KVOLE_E_TYPELIB_LOAD},
      {"{6B7C4116-4B56-11D2-9E31-0060084B5670}", "{6B7C41FF-4B56-11D2-9E31-0060084B5670}", "2",
       KVOLE_E_TYPELIB_LOAD},
  };
  for (const Row& r : rows) {
    const std::string cls = std::string("CLSID\\") + r.clsid;
    ASSERT_NO_FATAL_FAILURE(set_class_value(cls, "a class"));
    if (r.typelib) {
      ASSERT_NO_FATAL_FAILURE(set_class_value(cls + "\\TypeLib", r.typelib));
    }
    if (r.version) {
      ASSERT_NO_FATAL_FAILURE(set_class_value(cls + "\\Version", r.version));
    }
    ITypeLib* lib = reinterpret_cast<ITypeLib*>(1);
    EXPECT_EQ(KVOLE_LoadRegTypeLibFromCLSIDText(r.clsid, &lib), r.expected) << r.clsid;
    EXPECT_EQ(lib != nullptr, r.expected == 0) << r.clsid;
    if (lib) lib->lpVtbl->Release(lib);
    EXPECT_EQ(KVOLE_LoadRegTypeLibFromCLSIDText(r.clsid, nullptr), r.expected) << r.clsid;
  }
  // A version without its library registered loads once the locale-9
  // entry exists: the locales tried end with 9.
  const std::string version = std::string("TypeLib\\") + kLibrary + "\\1.0\\9\\win32";
  ASSERT_NO_FATAL_FAILURE(set_class_value(version, KV_CLASSINFO_TLB));
  EXPECT_EQ(KVOLE_LoadRegTypeLibFromCLSIDText(rows[3].clsid, nullptr), 0);
  // By binary class id; the library is the panel's.
  CLSID id;
  ASSERT_EQ(CLSIDFromString(wide(kPanel).c_str(), &id), S_OK);
  ITypeLib* lib = nullptr;
  ASSERT_EQ(KVOLE_LoadRegTypeLibFromCLSID(&id, &lib), 0);
  TLIBATTR* attr = nullptr;
  ASSERT_EQ(lib->lpVtbl->GetLibAttr(lib, &attr), S_OK);
  EXPECT_EQ(attr->wMajorVerNum, 2);
  lib->lpVtbl->ReleaseTLibAttr(lib, attr);
  lib->lpVtbl->Release(lib);
  EXPECT_EQ(KVOLE_LoadRegTypeLibFromCLSID(nullptr, &lib), KVOLE_E_CLSID_STRING);
}

// The file of a class's library: the registered path by the locales
// 1024, 2048, 0, 9, else the library's own key for the class's version.
TEST_F(TypeInfoWalk, FindsTheTypeLibraryFileThroughItsFallbacks) {
  ASSERT_EQ(KVROI_Init(), 0);  // the answer is a text of the thread's pool
  const std::string neutral = "{6B7C4120-4B56-11D2-9E31-0060084B5670}";
  const std::string ten = "{6B7C4121-4B56-11D2-9E31-0060084B5670}";
  const std::string nowhere = "{6B7C4122-4B56-11D2-9E31-0060084B5670}";
  // Locale 0 (reached by the first locale's primary language) before 9.
  ASSERT_NO_FATAL_FAILURE(set_class_value("TypeLib\\" + neutral + "\\1.0\\0\\win32", "/libs/neutral.tlb"));
  ASSERT_NO_FATAL_FAILURE(set_class_value("TypeLib\\" + neutral + "\\1.0\\9\\win32", "/libs/nine.tlb"));
  // Version 10 is "a.0" to the platform's lookup: only the explicit key
  // "10.0" finds it.
  ASSERT_NO_FATAL_FAILURE(set_class_value("TypeLib\\" + ten + "\\10.0\\9\\win32", "/libs/ten.tlb"));
  struct Row {
    const char* clsid;
    const char* typelib;  // null: no entry
    const char* version;  // null: no entry
    int32_t expected;
    const char* path;
  } rows[] = {
      {"{6B7C4130-4B56-11D2-9E31-0060084B5670}", nullptr, nullptr, KVOLE_E_NO_TYPELIB, ""},
      {kPanel, kLibrary, "2", 0, KV_CLASSINFO_TLB},  // "2" is 2.0, registered under 9
      {"{6B7C4131-4B56-11D2-9E31-0060084B5670}", neutral.c_str(), nullptr, 0, "/libs/neutral.tlb"},  // 1.0
      {"{6B7C4132-4B56-11D2-9E31-0060084B5670}", ten.c_str(), "10", 0, "/libs/ten.tlb"},
      {"{6B7C4133-4B56-11D2-9E31-0060084B5670}", nowhere.c_str(), "3.5", KVOLE_E_TYPELIB_LOAD, ""},
      {"{6B7C4134-4B56-11D2-9E31-0060084B5670}", neutral.c_str(), "1.1", KVOLE_E_TYPELIB_LOAD, ""},
  };
  for (const Row& r : rows) {
    const std::string cls = std::string("CLSID\\") + r.clsid;
    ASSERT_NO_FATAL_FAILURE(set_class_value(cls, "a class"));
    if (r.typelib) {
      ASSERT_NO_FATAL_FAILURE(set_class_value(cls + "\\TypeLib", r.typelib));
    }
    if (r.version) {
      ASSERT_NO_FATAL_FAILURE(set_class_value(cls + "\\Version", r.version));
    }
    QMCPPSTRING path{};
    ASSERT_EQ(KvOleThreadTextSet(&path, "left over"), 0);
    EXPECT_EQ(KvOleGetTypeLibPath(r.clsid, &path), r.expected) << r.clsid;
    ASSERT_NE(path.text, nullptr) << r.clsid;
    EXPECT_STREQ(path.text, r.path) << r.clsid;
    KvOleThreadTextFree(&path);
  }
  // A class without a key at all.
  QMCPPSTRING path{};
  EXPECT_EQ(KvOleGetTypeLibPath("{6B7C41EE-4B56-11D2-9E31-0060084B5670}", &path), KVOLE_E_NO_TYPELIB);
  EXPECT_STREQ(path.text, "");
  KvOleThreadTextFree(&path);
  EXPECT_EQ(KvOleGetTypeLibPath(kPanel, nullptr), KVOLE_E_NO_TYPELIB);
  EXPECT_EQ(KVROI_Term(), 0);
  // Without the thread's OLE state a found path cannot be kept.
  EXPECT_EQ(KvOleGetTypeLibPath(kPanel, &path), KVROI_E_NO_MEMORY);
  EXPECT_EQ(path.text, nullptr);
}

TEST_F(TypeInfoWalk, ListsMembersAsScriptDeclarations) {
  // Methods: functions and properties with parameters, not the hidden one,
  // not the source interface's; the further interface's after them.
  EXPECT_EQ(walk(KVOLE_ENUM_METHODS).texts,
            (std::vector<std::string>{"long Move(long x, long y)", "long Cell(long index)",
                                      "HRESULT Fetch(REF long value, int tone, long many)",
                                      "long Slot()", "VOID Extra()"}));
  EXPECT_EQ(walk(KVOLE_ENUM_EVENTS).texts,
            (std::vector<std::string>{"VOID Clicked(long x, REF long y)", "VOID Closed()"}));
  // Properties: reads without parameters, then the variables (not those
  // named with "_"), an enumeration's values after its variable.
  const Collected props = walk(KVOLE_ENUM_PROPERTIES);
  EXPECT_EQ(props.texts, (std::vector<std::string>{"string Caption", "int Tone", "enum 0 -- Light", "enum 1 -- Dark",
                                                   "string Title", "long Depth"}));
  // While the values are passed the caller's word holds its value word.
  EXPECT_EQ(props.words, (std::vector<int32_t>{0, 0, 7, 7, 0, 0}));
  // Excluded names are skipped by exact comparison.
  const char* const excluded[] = {"Move", "extra", "Title", nullptr};
  EXPECT_EQ(walk(KVOLE_ENUM_METHODS, excluded).texts,
            (std::vector<std::string>{"long Cell(long index)",
                                      "HRESULT Fetch(REF long value, int tone, long many)",
                                      "long Slot()", "VOID Extra()"}));
  EXPECT_EQ(walk(KVOLE_ENUM_PROPERTIES, excluded).texts.back(), "long Depth");
}

TEST_F(TypeInfoWalk, CountsMembersPerInterface) {
  const struct {
    int32_t kind;
    std::vector<int32_t> counts;
  } rows[] = {
      {KVOLE_ENUM_FUNC_COUNTS, {6, 2, 2}},  // every interface, in the coclass's order
      {KVOLE_ENUM_EVENT_COUNT, {2}},
      {KVOLE_ENUM_PROP_COUNTS, {3 + 2, 0, 1}},  // variables plus property reads
  };
  for (const auto& r : rows) {
    const Collected c = walk(r.kind);
    EXPECT_EQ(c.counts, r.counts) << r.kind;
    EXPECT_TRUE(c.texts.empty()) << r.kind;
  }
}

TEST_F(TypeInfoWalk, RefusesWhatItCannotWalkAndStopsAtANegativeAnswer) {
  int32_t result = 0;
  const Collected stopped = walk(KVOLE_ENUM_METHODS, nullptr, -5, &result);
  EXPECT_EQ(result, -5);
  EXPECT_EQ(stopped.texts.size(), 1u);
  const Collected counted = walk(KVOLE_ENUM_FUNC_COUNTS, nullptr, -2, &result);
  EXPECT_EQ(result, -2);
  EXPECT_EQ(counted.counts.size(), 1u);
  // A positive answer is the walk's result.
  walk(KVOLE_ENUM_EVENTS, nullptr, 3);

  KVOLE_ENUMREQUEST request{};
  request.kind = KVOLE_ENUM_METHODS;
  EXPECT_EQ(KVOLE_EnumClassTypeInfo(kPanel, &request), -1);  // no callback
  request.callback = collect;
  Collected c;
  c.request = &request;
  request.data = &c;
  EXPECT_EQ(KVOLE_EnumClassTypeInfo("{6B7C4120-4B56-11D2-9E31-0060084B5670}", &request), KVOLE_E_NO_TYPELIB);
  // A class whose library has no coclass of its id.
  const std::string other = "{6B7C4121-4B56-11D2-9E31-0060084B5670}";
  ASSERT_NO_FATAL_FAILURE(set_class_value("CLSID\\" + other + "\\TypeLib", kLibrary));
  ASSERT_NO_FATAL_FAILURE(set_class_value("CLSID\\" + other + "\\Version", "2.0"));
  EXPECT_EQ(KVOLE_EnumClassTypeInfo(other.c_str(), &request), -1);
  request.kind = 7;
  EXPECT_EQ(KVOLE_EnumClassTypeInfo(kPanel, &request), -1);
  EXPECT_TRUE(c.texts.empty());
}

// Script types of the panel's parameter descriptions.
TEST_F(TypeInfoWalk, TypeDescriptionsMapToScriptTypes) {
  ITypeLib* lib = nullptr;
  ASSERT_EQ(KVOLE_LoadRegTypeLibFromCLSIDText(kPanel, &lib), 0);
  ITypeInfo* panel = nullptr;
  const GUID dpanel = {0x6B7C4103, 0x4B56, 0x11D2, {0x9E, 0x31, 0x00, 0x60, 0x08, 0x4B, 0x56, 0x70}};
  ASSERT_EQ(lib->lpVtbl->GetTypeInfoOfGuid(lib, &dpanel, &panel), S_OK);
  FUNCDESC* fetch = nullptr;
  ASSERT_EQ(panel->lpVtbl->GetFuncDesc(panel, 4, &fetch), S_OK);  // Fetch
  ASSERT_EQ(fetch->cParams, 3);
  const struct {
    uint16_t type;
    int32_t by_ref, array;
  } expected[] = {{OT_LONG, 1, 0}, {OT_INTEGER, 0, 0}, {OT_LONG, 0, 0}};
  for (int i = 0; i < 3; ++i) {
    const TYPEDESC& d = fetch->lprgelemdescParam[i].tdesc;
    int32_t by_ref = 0, array = 0;
    EXPECT_EQ(KVOLE_TypeDescToType(panel, &d, d.vt, &by_ref, &array), expected[i].type) << i;
    EXPECT_EQ(by_ref, expected[i].by_ref) << i;
    EXPECT_EQ(array, expected[i].array) << i;
  }
  // The result HRESULT has no script type.
  int32_t by_ref = 0, array = 0;
  EXPECT_EQ(KVOLE_TypeDescToType(panel, &fetch->elemdescFunc.tdesc, fetch->elemdescFunc.tdesc.vt, &by_ref, &array), 0);
  panel->lpVtbl->ReleaseFuncDesc(panel, fetch);
  // A method's parameter description: a pointer parameter's pointed-to
  // type beside it; a property read or an unknown id is no method.
  ASSERT_EQ(KVROI_Init(), 0);  // the description's block is the thread's
  KVOLE_PARAMDESC desc{};
  ASSERT_EQ(KVOLE_EnumTypeInfo(panel, &desc, 5), 0);
  ASSERT_EQ(desc.count, 3);
  EXPECT_EQ(desc.result.tdesc.vt, VT_HRESULT);
  EXPECT_EQ(desc.params[0].tdesc.vt, VT_PTR);
  ASSERT_NE(desc.params[0].tdesc.lptdesc, nullptr);
  EXPECT_EQ(desc.params[0].tdesc.lptdesc->vt, VT_I4);
  EXPECT_EQ(desc.params[0].paramdesc.wParamFlags, PARAMFLAG_FOUT);
  EXPECT_EQ(desc.params[1].tdesc.vt, VT_USERDEFINED);
  KVOLE_FreeParamDesc(&desc);
  EXPECT_EQ(desc.params, nullptr);
  EXPECT_EQ(KVOLE_EnumTypeInfo(panel, &desc, 2), KVOLE_E_NO_MEMBER_DESC);
  EXPECT_EQ(KVOLE_EnumTypeInfo(panel, &desc, 99), KVOLE_E_NO_MEMBER_DESC);
  EXPECT_EQ(KVROI_Term(), 0);
  panel->lpVtbl->Release(panel);
  lib->lpVtbl->Release(lib);
}

// Kind 6: the source interface's functions become events of a script
// class, by-reference parameters by reference.
class EventDeclaration : public ClassTest {
 protected:
  static void SetUpTestSuite() { register_library(); }
  const OB_PROTOTYPE* proto_at(OB_CLASS_HNDL h, uint16_t slot) {
    OB_CLASS_DEF* d = def(h);
    return d->proto_list[d->vtable[slot].proto].record;
  }
  // Declares the events of the class's source interface in the script class.
  int32_t declare_events(OB_CLASS_HNDL h, const char* clsid) {
    KVOLE_EVENT_TARGET target{ctx_, h};
    KVOLE_ENUMREQUEST request{};
    request.kind = KVOLE_ENUM_DECLARE_EVENTS;
    request.data = &target;
    return KVOLE_EnumClassTypeInfo(clsid, &request);
  }
  const OB_PARAM_DESC* params_of(OB_CLASS_HNDL h, const OB_PROTOTYPE* p) {
    return (const OB_PARAM_DESC*)OB_CONST_ADDR(group_of(h)->type_table->proto_args, p->params);
  }
};

TEST_F(EventDeclaration, DeclaresTheSourceInterfacesFunctionsAsEvents) {
  const OB_CLASS_HNDL h = declare("u_panel", system("nonvisualobject"));
  KVOLE_EVENT_TARGET target{ctx_, h};
  KVOLE_ENUMREQUEST request{};
  request.kind = KVOLE_ENUM_DECLARE_EVENTS;
  request.data = &target;
  EXPECT_EQ(KVOLE_EnumClassTypeInfo(kPanel, &request), 0);
  uint16_t slot = 0;
  ob_get_event_token_id(ctx_, h, "closed", &slot);
  EXPECT_NE(slot, OB_NO_INDEX);
  ob_get_event_token_id(ctx_, h, "clicked", &slot);
  ASSERT_NE(slot, OB_NO_INDEX);
  const OB_PROTOTYPE* p = proto_at(h, slot);
  ASSERT_EQ(OB_PROTO_PARMS(p->flags), 2);
  const OB_PARAM_DESC* params = params_of(h, p);
  EXPECT_EQ(params[0].type, OT_LONG);
  EXPECT_EQ(OB_PARM_MODE(params[0].flags), OB_PASS_VALUE);
  EXPECT_EQ(params[1].type, OT_LONG);
  EXPECT_EQ(OB_PARM_MODE(params[1].flags), OB_PASS_REF);
  // Nothing to declare into.
  request.data = nullptr;
  EXPECT_EQ(KVOLE_EnumClassTypeInfo(kPanel, &request), -1);
}

// With the thread's OLE state the names are made script identifiers: the
// event "Clicked" and its parameters "x" and "y" collide with the OLE
// control's own members, "Closed" does not.
TEST_F(EventDeclaration, RenamesEventAndParameterNamesTheControlOwns) {
  ASSERT_EQ(KVROI_Init(), 0);
  const OB_CLASS_HNDL h = declare("u_custom", system("nonvisualobject"));
  EXPECT_EQ(declare_events(h, kPanel), 0);
  uint16_t slot = 0;
  ob_get_event_token_id(ctx_, h, "closed", &slot);
  EXPECT_NE(slot, OB_NO_INDEX);
  ob_get_event_token_id(ctx_, h, "clicked", &slot);
  EXPECT_EQ(slot, OB_NO_INDEX);
  ob_get_event_token_id(ctx_, h, "ocx_clicked", &slot);
  ASSERT_NE(slot, OB_NO_INDEX);
  const OB_PROTOTYPE* p = proto_at(h, slot);
  ASSERT_EQ(OB_PROTO_PARMS(p->flags), 2);
  const OB_PARAM_DESC* params = params_of(h, p);
  auto name = [&](int i) { return (const char*)OB_CONST_ADDR(group_of(h)->type_table->proto_names, params[i].name); };
  EXPECT_EQ(strcasecmp(name(0), "OCX_x"), 0) << name(0);
  EXPECT_EQ(strcasecmp(name(1), "OCX_y"), 0) << name(1);
  EXPECT_EQ(KVROI_Term(), 0);
}

// An ActiveX control's events declared in the class that holds it, from
// the control's registered type library: the forms the control's event
// connection looks its scripts up by (by-reference parameters by
// reference, names the OLE control has prefixed).
TEST_F(EventDeclaration, AnActiveXControlsEventsAreDeclaredInItsHoldersClass) {
  ASSERT_NO_FATAL_FAILURE(register_test_ctl());
  ASSERT_EQ(KVROI_Init(), 0);
  const OB_CLASS_HNDL h = declare("u_ocx", system("olecustomcontrol"));
  EXPECT_EQ(declare_events(h, KVTESTCTL_CLSID_TEXT), 0);
  auto event_params = [&](const char* event, uint16_t count) -> const OB_PARAM_DESC* {
    uint16_t slot = OB_NO_INDEX;
    ob_get_event_token_id(ctx_, h, event, &slot);
    EXPECT_NE(slot, OB_NO_INDEX) << event;
    if (slot == OB_NO_INDEX) return nullptr;
    const OB_PROTOTYPE* p = proto_at(h, slot);
    EXPECT_EQ(OB_PROTO_PARMS(p->flags), count) << event;
    return params_of(h, p);
  };
  auto name = [&](const OB_PARAM_DESC& d) {
    return std::string((const char*)OB_CONST_ADDR(group_of(h)->type_table->proto_names, d.name));
  };
  ASSERT_NE(nullptr, event_params("click", 0));
  const OB_PARAM_DESC* change = event_params("change", 2);
  ASSERT_NE(nullptr, change);
  EXPECT_EQ(change[0].type, OT_LONG);
  EXPECT_EQ(OB_PARM_MODE(change[0].flags), OB_PASS_REF);
  EXPECT_EQ(change[1].type, OT_STRING);
  EXPECT_EQ(OB_PARM_MODE(change[1].flags), OB_PASS_REF);
  const OB_PARAM_DESC* pair = event_params("pair", 2);
  ASSERT_NE(nullptr, pair);
  EXPECT_EQ(pair[0].type, OT_LONG);
  EXPECT_EQ(OB_PARM_MODE(pair[0].flags), OB_PASS_VALUE);
  EXPECT_EQ(strcasecmp(name(pair[0]).c_str(), "OCX_X"), 0) << name(pair[0]);
  EXPECT_EQ(strcasecmp(name(pair[1]).c_str(), "OCX_Y"), 0) << name(pair[1]);
  const OB_PARAM_DESC* visible = event_params("ocx_visible", 1);
  ASSERT_NE(nullptr, visible);
  EXPECT_EQ(visible[0].type, OT_BOOLEAN);
  uint16_t slot = 0;
  ob_get_event_token_id(ctx_, h, "visible", &slot);
  EXPECT_EQ(slot, OB_NO_INDEX) << "the OLE control's own name is left to the control";
  EXPECT_EQ(KVROI_Term(), 0);
}

}  // namespace
