// The in-process server as a client sees it: the runtime library loaded by
// the class store from its registration, the Application object created by
// its ProgID and driven through IDispatch, a user class registered by the
// Application's registry file created and called, and the checks of
// inbound calls.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <windows.h>
#include <comclass.h>
#include <ole2.h>
#include <oleauto.h>
#include <typelib.h>

#include "command_output.h"
#include "kvoleguids.h"
#include "kvunknwn.h"
#include "ole/api/kvoleserver.h"
#include "ole/api/txncontext.h"
#include "script_server.h"

namespace {

std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

BSTR bstr(const std::string& s) {
  const std::u16string w = wide(s);
  return SysAllocStringLen(w.data(), (UINT)w.size());
}

std::string narrow(BSTR b) {
  std::string out;
  for (UINT i = 0; i < SysStringLen(b); ++i) out += (char)b[i];
  return out;
}

std::string temp_path(const char* name) { return std::string(getenv("KVROOT")) + "/" + name; }

// A script class of a library: fields, a method adding two longs, one
// changing its by-reference text and one failing with a script error.
const std::string kMembers =
    "  field long total\n"
    "  field string label\n"
    "  function long of_rename(ref string as_text)\n"
    "    push_local_argref_lv as_text\n"
    "    push_const_string \"renamed\"\n"
    "    copy_const_string 1\n"
    "    assign_string 1\n"
    "    push_const_long 1\n"
    "    return 1, 0\n"
    "  end\n"
    "  function double of_fail()\n"
    "    push_const_double 1\n"
    "    push_const_double 0\n"
    "    div_double\n"
    "    return 1, 0\n"
    "  end\n"
    "  event long ue_pooled() system kvm_component_canbepooled\n"
    "    push_const_long 1\n"
    "    return 1, 0\n"
    "  end\n";

// The class's library, assembled in a session of its own.
std::string build_library() {
  const std::string lib = temp_path("calc.kvl");
  EXPECT_EQ(kvtest::build_script_library(lib, "n_calc", kvtest::adding_class("n_calc", kMembers)), "");
  return lib;
}

class Server : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(KVROI_OLEUpdateRegistry("C:\\dev", KV_BIN_DIR, nullptr, nullptr, 0), 0);
  }
  void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr))); }
  void TearDown() override { CoUninitialize(); }

  static IDispatch* create(const CLSID& clsid, HRESULT* hr = nullptr) {
    IDispatch* d = nullptr;
    const HRESULT got = CoCreateInstance(&clsid, nullptr, CLSCTX_INPROC_SERVER, &IID_IDispatch, (void**)&d);
    if (hr != nullptr) *hr = got;
    return d;
  }
  static DISPID id_of(IDispatch* d, const char* name) {
    std::u16string w = wide(name);
    LPOLESTR names[] = {&w[0]};
    DISPID id = -1;
    EXPECT_EQ(d->lpVtbl->GetIDsOfNames(d, &IID_NULL, names, 1, 0, &id), S_OK) << name;
    return id;
  }
  // Arguments in the caller's order (DISPPARAMS holds them reversed).
  static HRESULT call(IDispatch* d, DISPID id, WORD flags, std::vector<VARIANT> args, VARIANT* result,
                      EXCEPINFO* info = nullptr, UINT* argerr = nullptr) {
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    DISPID put = DISPID_PROPERTYPUT;
    DISPPARAMS params = {reversed.data(), nullptr, (UINT)reversed.size(), 0};
    if (flags & DISPATCH_PROPERTYPUT) params.rgdispidNamedArgs = &put, params.cNamedArgs = 1;
    EXCEPINFO local;
    UINT err = 0;
    return d->lpVtbl->Invoke(d, id, &IID_NULL, 0, flags, &params, result, info ? info : &local, argerr ? argerr : &err);
  }
  static VARIANT long_value(LONG v) {
    VARIANT x;
    VariantInit(&x);
    x.vt = VT_I4;
    x.lVal = v;
    return x;
  }
  static VARIANT text_value(const std::string& s) {
    VARIANT x;
    VariantInit(&x);
    x.vt = VT_BSTR;
    x.bstrVal = bstr(s);
    return x;
  }
};

TEST_F(Server, TheApplicationObjectComesByItsProgId) {
  CLSID clsid;
  ASSERT_EQ(CLSIDFromProgID(wide("Korvanthemis.Application").c_str(), &clsid), S_OK);
  EXPECT_TRUE(IsEqualGUID(&clsid, &KVOLE_GUID_APPLICATION));
  IDispatch* app = create(clsid);
  ASSERT_NE(app, nullptr);
  VARIANT v;
  VariantInit(&v);
  ASSERT_EQ(call(app, id_of(app, "Version"), DISPATCH_PROPERTYGET, {}, &v), S_OK);
  EXPECT_EQ(v.vt, VT_R4);
  EXPECT_EQ(v.fltVal, 7.0f);
  // The library list is kept as it was given.
  VARIANT list = text_value("a.kvl;b.kvl");
  EXPECT_EQ(call(app, id_of(app, "librarylist"), DISPATCH_PROPERTYPUT, {list}, nullptr), S_OK);
  VariantClear(&list);
  ASSERT_EQ(call(app, id_of(app, "LibraryList"), DISPATCH_PROPERTYGET, {}, &v), S_OK);
  ASSERT_EQ(v.vt, VT_BSTR);
  EXPECT_EQ(narrow(v.bstrVal), "a.kvl;b.kvl");
  VariantClear(&v);
  VARIANT yes;
  VariantInit(&yes);
  yes.vt = VT_BOOL;
  yes.boolVal = VARIANT_TRUE;
  EXPECT_EQ(call(app, id_of(app, "MachineCode"), DISPATCH_PROPERTYPUT, {yes}, nullptr), S_OK);
  ASSERT_EQ(call(app, id_of(app, "MachineCode"), DISPATCH_PROPERTYGET, {}, &v), S_OK);
  EXPECT_EQ(v.boolVal, VARIANT_TRUE);
  // Five words by reference.
  LONG words[5] = {};
  std::vector<VARIANT> refs(5);
  for (int i = 0; i < 5; ++i) VariantInit(&refs[i]), refs[i].vt = VT_I4 | VT_BYREF, refs[i].plVal = &words[i];
  EXPECT_EQ(call(app, id_of(app, "GetVersionInfo"), DISPATCH_METHOD, refs, nullptr), S_OK);
  EXPECT_EQ(std::vector<LONG>(words, words + 5), (std::vector<LONG>{7, 0, 3, 10135, 0x20010}));
  EXPECT_EQ(app->lpVtbl->Release(app), 0u);
}

TEST_F(Server, GenerateGuidAnswersABracedUpperCaseIdentifier) {
  IDispatch* app = create(KVOLE_GUID_APPLICATION);
  ASSERT_NE(app, nullptr);
  BSTR text = nullptr;
  VARIANT out;
  VariantInit(&out);
  out.vt = VT_BSTR | VT_BYREF;
  out.pbstrVal = &text;
  VARIANT code;
  VariantInit(&code);
  ASSERT_EQ(call(app, id_of(app, "GenerateGUID"), DISPATCH_METHOD, {out}, &code), S_OK);
  EXPECT_EQ(code.vt, VT_I2);
  EXPECT_EQ(code.iVal, 0);
  const std::string guid = narrow(text);
  SysFreeString(text);
  CLSID parsed;
  EXPECT_EQ(CLSIDFromString(wide(guid).c_str(), &parsed), S_OK) << guid;
  EXPECT_EQ(guid.find_first_of("abcdef"), std::string::npos) << guid;
  app->lpVtbl->Release(app);
}

TEST_F(Server, ClassObjectsAndTheirRefusals) {
  HMODULE runtime = LoadLibraryA(KV_BIN_DIR "/kvvm70j.dll");
  ASSERT_NE(runtime, nullptr);
  auto get = (LPFNGETCLASSOBJECT)(void*)GetProcAddress(runtime, "DllGetClassObject");
  ASSERT_NE(get, nullptr);
  IClassFactory* first = nullptr;
  IClassFactory* second = nullptr;
  ASSERT_EQ(get(&KVOLE_GUID_APPLICATION, &IID_IClassFactory, (void**)&first), S_OK);
  ASSERT_EQ(get(&KVOLE_GUID_APPLICATION, &IID_IUnknown, (void**)&second), S_OK);
  EXPECT_EQ((void*)first, (void*)second);
  IUnknown* made = nullptr;
  EXPECT_EQ(first->lpVtbl->CreateInstance(first, (IUnknown*)first, &IID_IDispatch, (void**)&made),
            CLASS_E_NOAGGREGATION);
  EXPECT_EQ(made, nullptr);
  EXPECT_EQ(get(&KVOLE_GUID_APPLICATION, &IID_IDispatch, (void**)&made), E_NOINTERFACE);
  // A class whose ClassName is empty is not served.
  const CLSID empty = {0x6B7C4003, 0x4B56, 0x11D2, {0x9E, 0x31, 0x00, 0x60, 0x08, 0x4B, 0x56, 0x99}};
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, "CLSID\\{6B7C4003-4B56-11D2-9E31-0060084B5699}\\Korvanthemis\\ClassName",
                            0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueExA(key, "", 0, REG_SZ, (const BYTE*)"", 1);
  RegCloseKey(key);
  EXPECT_EQ(get(&empty, &IID_IClassFactory, (void**)&made), E_FAIL);
  first->lpVtbl->Release(first);
  second->lpVtbl->Release(second);
  FreeLibrary(runtime);
}

class UserClass : public Server {
 protected:
  static void SetUpTestSuite() {
    Server::SetUpTestSuite();
    library_ = new std::string(build_library());
  }
  static void TearDownTestSuite() { delete library_; }
  // Registers the class through the Application's registry file.
  static void register_class(IDispatch* app, const char* binary, const char* clsid_text = kClsidText,
                             const char* progid = "Calc.Server") {
    VARIANT list = text_value(*library_);
    ASSERT_EQ(call(app, id_of(app, "LibraryList"), DISPATCH_PROPERTYPUT, {list}, nullptr), S_OK);
    VariantClear(&list);
    const std::string file = temp_path("calc.reg");
    std::vector<VARIANT> args = {text_value(clsid_text), text_value("n_calc"), text_value(progid),
                                 VARIANT{}, VARIANT{}, text_value("Calculator"), text_value(file)};
    args[3].vt = VT_I2, args[3].iVal = 1;
    args[4].vt = VT_I2, args[4].iVal = 0;
    VARIANT code;
    VariantInit(&code);
    ASSERT_EQ(call(app, id_of(app, "GenerateRegFile"), DISPATCH_METHOD, args, &code), S_OK);
    for (VARIANT& a : args) VariantClear(&a);
    ASSERT_EQ(code.iVal, 0);
    ASSERT_EQ(kvplat_reg_import(file.c_str()), ERROR_SUCCESS);
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, (std::string("CLSID\\") + clsid_text + "\\Korvanthemis\\BinaryType").c_str(),
                              0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, "", 0, REG_SZ, (const BYTE*)binary, (DWORD)strlen(binary) + 1);
    RegCloseKey(key);
  }
  // The Application's type library for the class, its keys appended to
  // the registry file: GenerateTypeLib's answer.
  static LONG generate_typelib(IDispatch* app, const char* clsid_text, const char* libid, LONG lcid,
                               const std::string& tlb, const std::string& reg) {
    std::vector<VARIANT> args = {text_value(clsid_text), text_value("n_calc"), long_value(0), long_value(lcid),
                                 VARIANT{}, VARIANT{}, text_value("Calculator"), long_value(0), text_value(""),
                                 text_value(libid), text_value(tlb), text_value(reg)};
    args[4].vt = VT_I2, args[4].iVal = 1;
    args[5].vt = VT_I2, args[5].iVal = 0;
    VARIANT code;
    VariantInit(&code);
    EXPECT_EQ(call(app, id_of(app, "GenerateTypeLib"), DISPATCH_METHOD, args, &code), S_OK);
    for (VARIANT& a : args) VariantClear(&a);
    EXPECT_EQ(code.vt, VT_I4);
    return code.lVal;
  }
  // The class registered as p-code through an Application of its own.
  static void register_pcode_class() {
    IDispatch* app = create(KVOLE_GUID_APPLICATION);
    ASSERT_NE(app, nullptr);
    register_class(app, "PCODE");
    app->lpVtbl->Release(app);
  }
  static constexpr const char* kClsidText = "{5E2D1C00-0A1B-4C2D-8E3F-405162738495}";
  static CLSID clsid(const char* text = kClsidText) {
    CLSID c;
    CLSIDFromString(wide(text).c_str(), &c);
    return c;
  }
  // The server cases of tools/pyhost's ctypes client on the class: its
  // output and exit status.
  static std::string python_client(const char* clsid_text) {
    // The embedded interpreter keeps its memory at exit: the child reports no leaks.
    return kvtest::CommandOutput("ASAN_OPTIONS=detect_leaks=0 " KV_BIN_DIR "/kv_pyhost " KV_TOOLS_DIR
                                 "/pyhost/dispatch_client.py " KV_BIN_DIR "/libkvplat.so accept " +
                                 std::string(clsid_text) + " 2>&1; echo \"exit $?\"");
  }
  static std::string* library_;
};
std::string* UserClass::library_ = nullptr;

TEST_F(UserClass, IsCreatedFromItsRegistrationAndCalled) {
  IDispatch* app = create(KVOLE_GUID_APPLICATION);
  ASSERT_NE(app, nullptr);
  register_class(app, "pcode");
  app->lpVtbl->Release(app);
  HRESULT hr = S_OK;
  IDispatch* calc = create(clsid(), &hr);
  ASSERT_NE(calc, nullptr) << std::hex << hr;
  VARIANT result;
  VariantInit(&result);
  ASSERT_EQ(call(calc, id_of(calc, "OF_ADD"), DISPATCH_METHOD, {long_value(2), long_value(3)}, &result), S_OK);
  EXPECT_EQ(result.vt, VT_I4);
  EXPECT_EQ(result.lVal, 5);
  // A field written and read back; the put goes to the field's write entry
  // also through the id of its read entry.
  const DISPID total = id_of(calc, "total");
  EXPECT_EQ(call(calc, total, DISPATCH_PROPERTYPUT, {long_value(41)}, nullptr), S_OK);
  ASSERT_EQ(call(calc, total, DISPATCH_PROPERTYGET, {}, &result), S_OK);
  EXPECT_EQ(result.lVal, 41);
  VARIANT label = text_value("日本");
  EXPECT_EQ(call(calc, id_of(calc, "label"), DISPATCH_PROPERTYPUT, {label}, nullptr), S_OK);
  VariantClear(&label);
  EXPECT_EQ(calc->lpVtbl->Release(calc), 0u);
}

// The transaction server's view of the object: its IObjectControl, whose
// calls run the class's component events (the class answers can-be-pooled
// with 1 and has no activate or deactivate events).
TEST_F(UserClass, TheObjectControlRunsTheComponentEvents) {
  IDispatch* app = create(KVOLE_GUID_APPLICATION);
  ASSERT_NE(app, nullptr);
  register_class(app, "pcode");
  app->lpVtbl->Release(app);
  IDispatch* calc = create(clsid());
  ASSERT_NE(calc, nullptr);
  // {51372AEC-CAE7-11CF-BE81-00AA00A2FA25}
  const IID object_control = {0x51372AEC, 0xCAE7, 0x11CF, {0xBE, 0x81, 0x00, 0xAA, 0x00, 0xA2, 0xFA, 0x25}};
  KV_OBJECT_CONTROL* control = nullptr;
  ASSERT_EQ(calc->lpVtbl->QueryInterface(calc, &object_control, (void**)&control), S_OK);
  ASSERT_NE(control, nullptr);
  KV_OBJECT_CONTROL* again = nullptr;
  ASSERT_EQ(calc->lpVtbl->QueryInterface(calc, &object_control, (void**)&again), S_OK);
  EXPECT_EQ(again, control) << "one object, made on the first request";
  again->vtbl->Release(again);
  // Its references are the inbound object's.
  IDispatch* back = nullptr;
  ASSERT_EQ(control->vtbl->QueryInterface(control, &IID_IDispatch, (void**)&back), S_OK);
  EXPECT_EQ(back, calc);
  back->lpVtbl->Release(back);
  EXPECT_EQ(control->vtbl->Activate(control), S_OK);
  EXPECT_EQ(control->vtbl->CanBePooled(control), 1) << "the class's event answers";
  control->vtbl->Deactivate(control);
  VARIANT result;
  VariantInit(&result);
  EXPECT_EQ(call(calc, id_of(calc, "of_add"), DISPATCH_METHOD, {long_value(2), long_value(3)}, &result), S_OK)
      << "the object still serves after a deactivation";
  EXPECT_EQ(control->vtbl->Release(control), 1u);
  EXPECT_EQ(calc->lpVtbl->Release(calc), 0u);
}

TEST_F(UserClass, InboundCallsCheckWhatTheyAreGiven) {
  ASSERT_NO_FATAL_FAILURE(register_pcode_class());
  IDispatch* calc = create(clsid());
  ASSERT_NE(calc, nullptr);
  // Named arguments after the member's id get 3, 4, ...
  std::u16string m = wide("of_add"), a = wide("al_a"), b = wide("al_b");
  LPOLESTR names[] = {&m[0], &a[0], &b[0]};
  DISPID ids[3] = {};
  ASSERT_EQ(calc->lpVtbl->GetIDsOfNames(calc, &IID_NULL, names, 3, 0, ids), S_OK);
  EXPECT_EQ(ids[1], 3);
  EXPECT_EQ(ids[2], 4);
  std::u16string nothing = wide("no_such_member");
  LPOLESTR unknown[] = {&nothing[0]};
  EXPECT_EQ(calc->lpVtbl->GetIDsOfNames(calc, &IID_NULL, unknown, 1, 0, ids), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(calc->lpVtbl->GetIDsOfNames(calc, &IID_IDispatch, names, 1, 0, ids), DISP_E_UNKNOWNINTERFACE);
  VARIANT result;
  VariantInit(&result);
  // An id outside the table, and no applicable access.
  EXPECT_EQ(call(calc, 1000, DISPATCH_METHOD, {}, &result), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(call(calc, -1, DISPATCH_PROPERTYGET, {}, &result), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(call(calc, id_of(calc, "of_add"), DISPATCH_PROPERTYGET, {}, &result), DISP_E_MEMBERNOTFOUND);
  // A put without its value, and parameters missing.
  EXPECT_EQ(call(calc, id_of(calc, "total"), DISPATCH_PROPERTYPUT, {}, nullptr), E_INVALIDARG);
  UINT err = 0;
  EXCEPINFO info;
  EXPECT_EQ(calc->lpVtbl->Invoke(calc, id_of(calc, "of_add"), &IID_NULL, 0, DISPATCH_METHOD, nullptr, &result, &info,
                                 &err),
            E_INVALIDARG);
  DISPPARAMS holes = {nullptr, nullptr, 2, 0};
  EXPECT_EQ(calc->lpVtbl->Invoke(calc, id_of(calc, "of_add"), &IID_NULL, 0, DISPATCH_METHOD, &holes, &result, &info,
                                 &err),
            E_INVALIDARG);
  // A call whose arguments fit no routine of that name.
  memset(&info, 0, sizeof info);
  EXPECT_EQ(call(calc, id_of(calc, "of_add"), DISPATCH_METHOD, {long_value(1)}, &result, &info), DISP_E_EXCEPTION);
  EXPECT_EQ(info.wCode, 1007);
  EXPECT_EQ(narrow(info.bstrSource), "n_calc");
  SysFreeString(info.bstrSource);
  SysFreeString(info.bstrDescription);
  // A subscript on a field that holds no array.
  EXPECT_EQ(call(calc, id_of(calc, "total"), DISPATCH_PROPERTYGET, {long_value(1)}, &result), DISP_E_BADINDEX);
  // A text into a long field must read as a long: a refused one leaves
  // the field as it was, the value being argument 1.
  const struct {
    const char* text;
    HRESULT answer;
    LONG stored;
  } texts[] = {{"12", S_OK, 12}, {"-7", S_OK, -7}, {"not a number", DISP_E_TYPEMISMATCH, 41},
               {"99999999999", DISP_E_OVERFLOW, 41}, {"", DISP_E_TYPEMISMATCH, 41}};
  const DISPID total = id_of(calc, "total");
  for (const auto& t : texts) {
    ASSERT_EQ(call(calc, total, DISPATCH_PROPERTYPUT, {long_value(41)}, nullptr), S_OK);
    VARIANT v = text_value(t.text);
    err = 0;
    EXPECT_EQ(call(calc, total, DISPATCH_PROPERTYPUT, {v}, nullptr, nullptr, &err), t.answer) << t.text;
    VariantClear(&v);
    EXPECT_EQ(err, t.answer == S_OK ? 0u : 1u) << t.text;
    ASSERT_EQ(call(calc, total, DISPATCH_PROPERTYGET, {}, &result), S_OK);
    EXPECT_EQ(result.lVal, t.stored) << t.text;
  }
  // A text field takes any text, and a number as its text; an array
  // (no text) is refused with the field left as it was.
  const DISPID label_id = id_of(calc, "label");
  VARIANT label = text_value("not a number");
  EXPECT_EQ(call(calc, label_id, DISPATCH_PROPERTYPUT, {label}, nullptr), S_OK);
  VariantClear(&label);
  EXPECT_EQ(call(calc, label_id, DISPATCH_PROPERTYPUT, {long_value(5963776)}, nullptr), S_OK);
  ASSERT_EQ(call(calc, label_id, DISPATCH_PROPERTYGET, {}, &result), S_OK);
  ASSERT_EQ(result.vt, VT_BSTR);
  EXPECT_EQ(narrow(result.bstrVal), "5963776");
  VariantClear(&result);
  SAFEARRAYBOUND bound = {2, 0};
  VARIANT bytes;
  VariantInit(&bytes);
  bytes.vt = VT_ARRAY | VT_UI1;
  bytes.parray = SafeArrayCreate(VT_UI1, 1, &bound);
  err = 0;
  EXPECT_EQ(call(calc, label_id, DISPATCH_PROPERTYPUT, {bytes}, nullptr, nullptr, &err), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(err, 1u);
  VariantClear(&bytes);
  ASSERT_EQ(call(calc, label_id, DISPATCH_PROPERTYGET, {}, &result), S_OK);
  EXPECT_EQ(narrow(result.bstrVal), "5963776");
  VariantClear(&result);
  calc->lpVtbl->Release(calc);
}

TEST_F(UserClass, ObjectsCreatedByNameShareTheApplicationsSession) {
  IDispatch* app = create(KVOLE_GUID_APPLICATION);
  ASSERT_NE(app, nullptr);
  register_class(app, "PCODE");
  VARIANT name = text_value("n_calc");
  VARIANT made;
  VariantInit(&made);
  ASSERT_EQ(call(app, id_of(app, "CreateObject"), DISPATCH_METHOD, {name}, &made), S_OK);
  VariantClear(&name);
  ASSERT_EQ(made.vt, VT_DISPATCH);
  ASSERT_NE(made.pdispVal, nullptr);
  VARIANT result;
  VariantInit(&result);
  EXPECT_EQ(call(made.pdispVal, id_of(made.pdispVal, "of_add"), DISPATCH_METHOD, {long_value(20), long_value(22)},
                 &result),
            S_OK);
  EXPECT_EQ(result.lVal, 42);
  // The object holds the session: the Application goes first, the object
  // still answers.
  EXPECT_GT(app->lpVtbl->Release(app), 0u);
  EXPECT_EQ(call(made.pdispVal, id_of(made.pdispVal, "of_add"), DISPATCH_METHOD, {long_value(1), long_value(2)},
                 &result),
            S_OK);
  EXPECT_EQ(result.lVal, 3);
  EXPECT_EQ(made.pdispVal->lpVtbl->Release(made.pdispVal), 0u);
}

TEST_F(UserClass, ABinaryTypeOtherThanPcodeOrMcodeIsRefused) {
  IDispatch* app = create(KVOLE_GUID_APPLICATION);
  ASSERT_NE(app, nullptr);
  register_class(app, "XCODE");
  app->lpVtbl->Release(app);
  HRESULT hr = S_OK;
  EXPECT_EQ(create(clsid(), &hr), nullptr);
  EXPECT_EQ(hr, E_OUTOFMEMORY);
}

// The script's store through its by-reference parameter (the argument's
// packet, access mode 1) reaches the client's BSTR.
TEST_F(UserClass, AByReferenceTextComesBackChanged) {
  ASSERT_NO_FATAL_FAILURE(register_pcode_class());
  IDispatch* calc = create(clsid());
  ASSERT_NE(calc, nullptr);
  BSTR text = bstr("original");
  VARIANT ref;
  VariantInit(&ref);
  ref.vt = VT_BSTR | VT_BYREF;
  ref.pbstrVal = &text;
  VARIANT result;
  VariantInit(&result);
  ASSERT_EQ(call(calc, id_of(calc, "of_rename"), DISPATCH_METHOD, {ref}, &result), S_OK);
  EXPECT_EQ(result.lVal, 1);
  EXPECT_EQ(narrow(text), "renamed");
  SysFreeString(text);
  calc->lpVtbl->Release(calc);
}

// Calls of one method in turn with arguments of other shapes: each is
// matched by its own arguments, not by those of the call before it.
TEST_F(UserClass, EachCallIsMatchedByItsOwnArguments) {
  ASSERT_NO_FATAL_FAILURE(register_pcode_class());
  IDispatch* calc = create(clsid());
  ASSERT_NE(calc, nullptr);
  const DISPID add = id_of(calc, "of_add");
  VARIANT real, small;
  VariantInit(&real);
  VariantInit(&small);
  real.vt = VT_R8, real.dblVal = 40;
  small.vt = VT_I2, small.iVal = 2;
  const struct {
    std::vector<VARIANT> args;
    LONG sum;  // -1: no routine fits (wCode 1007)
  } cases[] = {
      {{long_value(2), long_value(3)}, 5}, {{long_value(1)}, -1},           {{real, small}, 42},
      {{long_value(2), long_value(3)}, 5}, {{long_value(1), long_value(2), long_value(3)}, -1}, {{real, small}, 42},
  };
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    VARIANT result;
    VariantInit(&result);
    EXCEPINFO info;
    memset(&info, 0, sizeof info);
    const HRESULT hr = call(calc, add, DISPATCH_METHOD, cases[i].args, &result, &info);
    if (cases[i].sum < 0) {
      EXPECT_EQ(hr, DISP_E_EXCEPTION) << i;
      EXPECT_EQ(info.wCode, 1007) << i;
      SysFreeString(info.bstrSource);
      SysFreeString(info.bstrDescription);
    } else {
      ASSERT_EQ(hr, S_OK) << i;
      EXPECT_EQ(result.vt, VT_I4) << i;
      EXPECT_EQ(result.lVal, cases[i].sum) << i;
    }
  }
  calc->lpVtbl->Release(calc);
}

// A class whose registration names a type library of its own: the ids the
// library gives the members' names are the ones a client receives and
// calls by; a member the library leaves out follows its largest id; the
// table's own numbers no longer name anything.
class NumberedClass : public UserClass {
 protected:
  static constexpr const char* kNumberedClsid = "{5E2D1C10-0A1B-4C2D-8E3F-405162738495}";
  static void SetUpTestSuite() {
    UserClass::SetUpTestSuite();
    IDispatch* app = create(KVOLE_GUID_APPLICATION);
    ASSERT_NE(app, nullptr);
    register_class(app, "PCODE", kNumberedClsid, "Calc.Numbered");
    app->lpVtbl->Release(app);
    const char* libid = "{5E2D1C11-0A1B-4C2D-8E3F-405162738495}";
    const std::pair<std::string, std::string> keys[] = {
        {std::string("CLSID\\") + kNumberedClsid + "\\TypeLib", libid},
        {std::string("TypeLib\\") + libid + "\\1.0\\0\\win32", KV_NUMBERED_TLB},
    };
    for (const auto& k : keys) {
      HKEY key = nullptr;
      ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, k.first.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
                ERROR_SUCCESS);
      RegSetValueExA(key, "", 0, REG_SZ, (const BYTE*)k.second.c_str(), (DWORD)k.second.size() + 1);
      RegCloseKey(key);
    }
  }
};

TEST_F(NumberedClass, MembersAnswerTheIdsOfTheClasssTypeLibrary) {
  IDispatch* calc = create(clsid(kNumberedClsid));
  ASSERT_NE(calc, nullptr);
  const struct {
    const char* name;
    DISPID id;
  } named[] = {{"of_add", 100}, {"TOTAL", 200}, {"label", 300}, {"of_rename", 400}};
  for (const auto& n : named) EXPECT_EQ(id_of(calc, n.name), n.id) << n.name;
  const DISPID fail = id_of(calc, "of_fail");
  EXPECT_GT(fail, 400);
  // Named arguments still follow as 3, 4.
  std::u16string m = wide("of_add"), a = wide("al_a"), b = wide("al_b");
  LPOLESTR names[] = {&m[0], &a[0], &b[0]};
  DISPID ids[3] = {};
  ASSERT_EQ(calc->lpVtbl->GetIDsOfNames(calc, &IID_NULL, names, 3, 0, ids), S_OK);
  EXPECT_EQ(ids[0], 100);
  EXPECT_EQ(ids[1], 3);
  EXPECT_EQ(ids[2], 4);
  VARIANT result;
  VariantInit(&result);
  ASSERT_EQ(call(calc, 100, DISPATCH_METHOD, {long_value(2), long_value(3)}, &result), S_OK);
  EXPECT_EQ(result.lVal, 5);
  // One id for a field's read and write: the put reaches the write entry.
  ASSERT_EQ(call(calc, 200, DISPATCH_PROPERTYPUT, {long_value(41)}, nullptr), S_OK);
  ASSERT_EQ(call(calc, 200, DISPATCH_PROPERTYGET, {}, &result), S_OK);
  EXPECT_EQ(result.lVal, 41);
  VARIANT label = text_value("written");
  ASSERT_EQ(call(calc, 300, DISPATCH_PROPERTYPUT, {label}, nullptr), S_OK);
  VariantClear(&label);
  ASSERT_EQ(call(calc, 300, DISPATCH_PROPERTYGET, {}, &result), S_OK);
  ASSERT_EQ(result.vt, VT_BSTR);
  EXPECT_EQ(narrow(result.bstrVal), "written");
  VariantClear(&result);
  BSTR text = bstr("original");
  VARIANT ref;
  VariantInit(&ref);
  ref.vt = VT_BSTR | VT_BYREF;
  ref.pbstrVal = &text;
  ASSERT_EQ(call(calc, 400, DISPATCH_METHOD, {ref}, &result), S_OK);
  EXPECT_EQ(narrow(text), "renamed");
  SysFreeString(text);
  // The member the library leaves out is called by the id it was given.
  EXPECT_EQ(call(calc, fail, DISPATCH_METHOD, {}, &result), (HRESULT)(0x80040200u + (20501 & 0xFFF)));
  // The table's own numbers (total's 0 and 1, the first routines after
  // the fields) and ids between the library's are no members.
  for (DISPID id : {0, 1, 2, 3, 4, 5, 101, 199, 10000})
    EXPECT_EQ(call(calc, id, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {}, &result), DISP_E_MEMBERNOTFOUND) << id;
  EXPECT_EQ(calc->lpVtbl->Release(calc), 0u);
}

TEST_F(NumberedClass, APythonClientCallsByTheLibrarysIds) {
  const std::string out = python_client(kNumberedClsid);
  if (out.find("exit 77") != std::string::npos) GTEST_SKIP() << out;
  for (const char* line : {"ok created\n", "ok named ids\n", "ok field\n", "ok of_add\n", "ok unknown id\n",
                           "ok by-reference text\n", "ok runtime error\n", "ok last release\n", "exit 0\n"})
    EXPECT_NE(out.find(line), std::string::npos) << line << out;
}

// The other client: CPython's ctypes in a program of its own (tools/pyhost)
// drives the registered class through the published table layout alone.
TEST_F(UserClass, APythonClientInItsOwnProgramGetsTheSameAnswers) {
  ASSERT_NO_FATAL_FAILURE(register_pcode_class());
  const std::string out = python_client(kClsidText);
  if (out.find("exit 77") != std::string::npos) GTEST_SKIP() << out;
  for (const char* line : {"ok same class object twice\n", "ok created\n", "ok named ids\n", "ok field\n", "ok of_add\n", "ok unknown id\n", "ok no fitting routine\n",
                           "ok by-reference text\n", "ok runtime error\n", "ok last release\n", "exit 0\n"})
    EXPECT_NE(out.find(line), std::string::npos) << line << out;
}

TEST_F(UserClass, AScriptErrorBecomesTheCallsResultAndErrorObject) {
  ASSERT_NO_FATAL_FAILURE(register_pcode_class());
  IDispatch* calc = create(clsid());
  ASSERT_NE(calc, nullptr);
  VARIANT result;
  VariantInit(&result);
  // Division by zero, error 20501: its low 12 bits after 0x80040200.
  EXPECT_EQ(call(calc, id_of(calc, "of_fail"), DISPATCH_METHOD, {}, &result), (HRESULT)(0x80040200u + (20501 & 0xFFF)));
  IErrorInfo* error = nullptr;
  ASSERT_EQ(GetErrorInfo(0, &error), S_OK);
  BSTR description = nullptr, source = nullptr;
  error->lpVtbl->GetDescription(error, &description);
  error->lpVtbl->GetSource(error, &source);
  EXPECT_NE(narrow(description).find(" : 20501 : "), std::string::npos) << narrow(description);
  EXPECT_EQ(narrow(source), "Korvanthemis.Automation");
  SysFreeString(description);
  SysFreeString(source);
  error->lpVtbl->Release(error);
  // The next call starts clean.
  EXPECT_EQ(call(calc, id_of(calc, "of_add"), DISPATCH_METHOD, {long_value(1), long_value(1)}, &result), S_OK);
  calc->lpVtbl->Release(calc);
}

TEST_F(UserClass, GenerateTypeLibDescribesTheClassAndRegistersIt) {
  IDispatch* app = create(KVOLE_GUID_APPLICATION);
  ASSERT_NE(app, nullptr);
  register_class(app, "PCODE");
  const std::string tlb = temp_path("calc.tlb"), reg = temp_path("calc.reg");
  const char* libid = "{5E2D1C01-0A1B-4C2D-8E3F-405162738495}";
  ASSERT_EQ(generate_typelib(app, kClsidText, libid, 0x409, tlb, reg), 0);
  app->lpVtbl->Release(app);
  // The platform's reader finds the three types.
  ITypeLib* lib = nullptr;
  ASSERT_EQ(LoadTypeLib(wide(tlb).c_str(), &lib), S_OK);
  EXPECT_EQ(lib->lpVtbl->GetTypeInfoCount(lib), 3u);
  ITypeInfo* coclass = nullptr;
  const CLSID cls = clsid();
  EXPECT_EQ(lib->lpVtbl->GetTypeInfoOfGuid(lib, &cls, &coclass), S_OK);
  if (coclass) coclass->lpVtbl->Release(coclass);
  lib->lpVtbl->Release(lib);
  // The independent reader: "I" and "D" + name, the coclass by the class id,
  // the members numbered as inbound dispatch numbers them.
  const std::string listing = kvtest::CommandOutput("python3 " KV_TOOLS_DIR "/tlbcheck/tlbcheck.py " + tlb);
  const std::string expected[] = {
      std::string("library n_calc ") + libid + " 1.0 lcid 409",
      "type interface In_calc ",
      "type dispatch Dn_calc ",
      std::string("type coclass n_calc ") + kClsidText,
      "  get 0 total ",
      "  put 1  kind 1 cc 1 ",
      "  get 2 label ",
      "  put 3  kind 1 cc 1 ",
      // An overloaded routine is named with "@" and its id.
      "  func 6 postevent@6 ",
  };
  for (const std::string& line : expected) EXPECT_NE(listing.find(line), std::string::npos) << line << "\n" << listing;
  // The method's id is the one inbound dispatch answers for its name.
  IDispatch* calc = create(clsid());
  ASSERT_NE(calc, nullptr);
  const std::string method = "func " + std::to_string(id_of(calc, "of_add")) + " of_add ";
  EXPECT_NE(listing.find(method), std::string::npos) << method << "\n" << listing;
  calc->lpVtbl->Release(calc);
  // The registry file's appended entries register the library.
  ASSERT_EQ(kvplat_reg_import(reg.c_str()), ERROR_SUCCESS);
  BSTR path = nullptr;
  GUID id;
  ASSERT_EQ(CLSIDFromString(wide(libid).c_str(), &id), S_OK);
  ASSERT_EQ(QueryPathOfRegTypeLib(&id, 1, 0, 0x409, &path), S_OK);
  EXPECT_EQ(narrow(path), tlb);
  SysFreeString(path);
  // The object describes itself by the library's dispatch interface once
  // the library is found: the locales tried are 1024, 2048, 0 and 9, so a
  // library registered under 0x409 alone is not, one under 9 is.
  calc = create(clsid());
  ASSERT_NE(calc, nullptr);
  ITypeInfo* info = nullptr;
  EXPECT_EQ(calc->lpVtbl->GetTypeInfo(calc, 0, 0, (void**)&info), E_NOTIMPL);
  EXPECT_EQ(info, nullptr);
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, (std::string("TypeLib\\") + libid + "\\1.0\\9\\win32").c_str(), 0,
                            nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueExA(key, "", 0, REG_SZ, (const BYTE*)tlb.c_str(), (DWORD)tlb.size() + 1);
  RegCloseKey(key);
  ASSERT_EQ(calc->lpVtbl->GetTypeInfo(calc, 0, 0, (void**)&info), S_OK);
  ITypeInfo* again = nullptr;
  ASSERT_EQ(calc->lpVtbl->GetTypeInfo(calc, 0, 0, (void**)&again), S_OK);
  EXPECT_EQ(again, info);  // cached
  again->lpVtbl->Release(again);
  BSTR name = nullptr;
  ASSERT_EQ(info->lpVtbl->GetDocumentation(info, MEMBERID_NIL, &name, nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(narrow(name), "Dn_calc");
  SysFreeString(name);
  info->lpVtbl->Release(info);
  EXPECT_EQ(calc->lpVtbl->Release(calc), 0u);
}

// A class registered with the library GenerateTypeLib writes for it: the
// library gives each field's put an unnamed id of its own after the get's,
// and a client putting through that id reaches the field.
TEST_F(UserClass, APutThroughTheGeneratedLibrarysUnnamedPutIdReachesTheField) {
  static constexpr const char* kOwnClsid = "{5E2D1C20-0A1B-4C2D-8E3F-405162738495}";
  static constexpr const char* kOwnLibid = "{5E2D1C21-0A1B-4C2D-8E3F-405162738495}";
  IDispatch* app = create(KVOLE_GUID_APPLICATION);
  ASSERT_NE(app, nullptr);
  register_class(app, "PCODE", kOwnClsid, "Calc.Generated");
  // The library's keys go after the class's in its registry file.
  const std::string tlb = temp_path("generated.tlb"), reg = temp_path("calc.reg");
  ASSERT_EQ(generate_typelib(app, kOwnClsid, kOwnLibid, 9, tlb, reg), 0);
  app->lpVtbl->Release(app);
  ASSERT_EQ(kvplat_reg_import(reg.c_str()), ERROR_SUCCESS);
  // The put ids as the library has them: the unnamed put after each get,
  // read from the dispatch interface the object describes itself by.
  IDispatch* calc = create(clsid(kOwnClsid));
  ASSERT_NE(calc, nullptr);
  ITypeInfo* described = nullptr;
  ASSERT_EQ(calc->lpVtbl->GetTypeInfo(calc, 0, 0, (void**)&described), S_OK);
  // The dual dispatch interface's members are those of its interface.
  HREFTYPE ref = 0;
  ITypeInfo* dispatch = nullptr;
  ASSERT_EQ(described->lpVtbl->GetRefTypeOfImplType(described, 1, &ref), S_OK);
  ASSERT_EQ(described->lpVtbl->GetRefTypeInfo(described, ref, &dispatch), S_OK);
  described->lpVtbl->Release(described);
  std::vector<std::pair<MEMBERID, MEMBERID>> fields;  // get, put
  for (UINT i = 0;; ++i) {
    FUNCDESC* f = nullptr;
    if (dispatch->lpVtbl->GetFuncDesc(dispatch, i, &f) != S_OK) break;
    if (f->invkind == INVOKE_PROPERTYGET) fields.push_back({f->memid, MEMBERID_NIL});
    if (f->invkind == INVOKE_PROPERTYPUT && !fields.empty()) fields.back().second = f->memid;
    dispatch->lpVtbl->ReleaseFuncDesc(dispatch, f);
  }
  dispatch->lpVtbl->Release(dispatch);
  ASSERT_EQ(fields.size(), 2u);  // total, label
  EXPECT_EQ(id_of(calc, "total"), fields[0].first);
  EXPECT_EQ(id_of(calc, "label"), fields[1].first);
  for (const auto& f : fields) EXPECT_NE(f.second, f.first);
  VARIANT result;
  VariantInit(&result);
  ASSERT_EQ(call(calc, fields[0].second, DISPATCH_PROPERTYPUT, {long_value(57)}, nullptr), S_OK);
  ASSERT_EQ(call(calc, fields[0].first, DISPATCH_PROPERTYGET, {}, &result), S_OK);
  EXPECT_EQ(result.lVal, 57);
  VARIANT label = text_value("through the put id");
  ASSERT_EQ(call(calc, fields[1].second, DISPATCH_PROPERTYPUT, {label}, nullptr), S_OK);
  VariantClear(&label);
  ASSERT_EQ(call(calc, fields[1].first, DISPATCH_PROPERTYGET, {}, &result), S_OK);
  ASSERT_EQ(result.vt, VT_BSTR);
  EXPECT_EQ(narrow(result.bstrVal), "through the put id");
  VariantClear(&result);
  // The put through the get's id still reaches the field; the put id reads
  // nothing; a method keeps the library's id.
  ASSERT_EQ(call(calc, fields[0].first, DISPATCH_PROPERTYPUT, {long_value(58)}, nullptr), S_OK);
  ASSERT_EQ(call(calc, fields[0].first, DISPATCH_PROPERTYGET, {}, &result), S_OK);
  EXPECT_EQ(result.lVal, 58);
  EXPECT_EQ(call(calc, fields[0].second, DISPATCH_PROPERTYGET, {}, &result), DISP_E_MEMBERNOTFOUND);
  ASSERT_EQ(call(calc, id_of(calc, "of_add"), DISPATCH_METHOD, {long_value(2), long_value(3)}, &result), S_OK);
  EXPECT_EQ(result.lVal, 5);
  EXPECT_EQ(calc->lpVtbl->Release(calc), 0u);
}

}  // namespace
