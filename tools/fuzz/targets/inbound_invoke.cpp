// Calls into a script object from outside: the input chooses the member
// id, the dispatch flags, the named put and up to five arguments (their
// types, values, references, null references, chains of VARIANTs and byte
// arrays), and the inbound automation object of a script class served by
// the runtime library checks and converts them. Nothing may be read or
// written out of place; a subscript or argument error names an argument
// that exists.
#include <string>
#include <vector>

#include "../fuzz_target.h"
#include "ole/api/kvoleserver.h"
#include "oleauto.h"
#include "script_server.h"

namespace {

constexpr const char* kClsid = "{5E2D1C00-0A1B-4C2D-8E3F-405162738496}";

// A class with fields of several types and methods taking values and
// references.
const std::string kMembers =
    "  field long count\n"
    "  field string label\n"
    "  field double rate\n"
    "  function long of_set(ref string as_text)\n"
    "    push_local_argref_lv as_text\n"
    "    push_const_string \"set\"\n"
    "    copy_const_string 1\n"
    "    assign_string 1\n"
    "    push_const_long 1\n"
    "    return 1, 0\n"
    "  end\n"
    "  function double of_half(double ad_x)\n"
    "    push_local_var ad_x\n"
    "    push_const_double 2\n"
    "    div_double\n"
    "    return 1, 0\n"
    "  end\n";

// The script object, made once: its library assembled into a private
// platform root, the class registered, the object created by its class id.
IDispatch* target() {
  static IDispatch* object = [] {
    if (getenv("KVROOT") == nullptr || *getenv("KVROOT") == '\0') {
      static char root[] = "/tmp/kvfuzz_inboundXXXXXX";
      if (mkdtemp(root) != nullptr) setenv("KVROOT", root, 1);
    }
    const std::string lib = std::string(getenv("KVROOT")) + "/target.kvl";
    const std::string built = kvtest::build_script_library(lib, "n_target", kvtest::adding_class("n_target", kMembers));
    if (!built.empty()) {
      fprintf(stderr, "inbound_invoke: the class library could not be made: %s\n", built.c_str());
      abort();
    }
    KVROI_OLEUpdateRegistry("C:\\dev", KV_BIN_DIR, nullptr, nullptr, 0);
    kvtest::register_script_class(kClsid, "n_target", lib);
    CoInitialize(nullptr);
    CLSID clsid;
    std::u16string text(kClsid, kClsid + strlen(kClsid));
    CLSIDFromString(text.c_str(), &clsid);
    IDispatch* made = nullptr;
    if (FAILED(CoCreateInstance(&clsid, nullptr, CLSCTX_INPROC_SERVER, &IID_IDispatch, (void**)&made))) abort();
    // The last release ends the object's session and its runtime.
    atexit([] {
      object->lpVtbl->Release(object);
      CoUninitialize();
    });
    return made;
  }();
  return object;
}

}  // namespace

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  size_t at = 0;
  auto take = [&]() -> uint8_t { return at < size ? data[at++] : 0; };
  IDispatch* object = target();
  // Ids of the table and just outside it.
  const DISPID id = (DISPID)(take() % 40) - 2;
  const WORD flags = (WORD)(take() & 0x0F);
  const UINT count = take() % 6;
  static const VARTYPE kTypes[] = {VT_EMPTY, VT_NULL, VT_I2,   VT_I4,      VT_R4,  VT_R8,  VT_CY,  VT_DATE,
                                   VT_BSTR,  VT_BOOL, VT_ERROR, VT_VARIANT, VT_I1, VT_UI1, VT_UI4, VT_DISPATCH};
  std::vector<VARIANT> args(count), targets(count);
  std::vector<BSTR> texts(count, nullptr);
  std::vector<LONGLONG> words(count, 0);
  std::vector<SAFEARRAY*> arrays(count, nullptr);
  for (UINT i = 0; i < count; ++i) {
    VariantInit(&args[i]);
    VariantInit(&targets[i]);
    const uint8_t kind = take();
    const VARTYPE vt = kTypes[kind % 16];
    LONGLONG value = 0;
    for (int k = 0; k < 8; ++k) value = value << 8 | take();
    if (vt == VT_BSTR) {
      const uint8_t n = take() % 8;
      std::u16string t;
      for (uint8_t k = 0; k < n; ++k) t.push_back((char16_t)take());
      texts[i] = SysAllocStringLen(t.data(), (UINT)t.size());
    }
    const bool by_ref = kind & 0x40, null_ref = (kind & 0xC0) == 0xC0, array = (kind & 0x30) == 0x30;
    VARIANT& a = args[i];
    if (array) {
      // A byte array of up to 7 elements, lower bound from the input.
      SAFEARRAYBOUND bound = {(ULONG)(value & 7), (LONG)(int8_t)(value >> 8)};
      arrays[i] = SafeArrayCreate(VT_UI1, 1, &bound);
      a.vt = VT_ARRAY | VT_UI1;
      a.parray = arrays[i];
    } else if (vt == VT_VARIANT) {
      targets[i].vt = VT_I4;
      targets[i].lVal = (LONG)value;
      a.vt = VT_VARIANT | VT_BYREF;
      a.pvarVal = null_ref ? nullptr : &targets[i];
    } else if (vt == VT_DISPATCH) {
      a.vt = VT_DISPATCH;  // a null object
    } else if (by_ref) {
      words[i] = value;
      a.vt = (VARTYPE)(vt | VT_BYREF);
      a.byref = null_ref ? nullptr : (vt == VT_BSTR ? (void*)&texts[i] : (void*)&words[i]);
    } else {
      a.vt = vt;
      a.llVal = value;
      if (vt == VT_BSTR) a.bstrVal = texts[i];
    }
  }
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS dp = {count ? args.data() : nullptr, (take() & 1) ? &named : nullptr, count, 0};
  if (dp.rgdispidNamedArgs && count) dp.cNamedArgs = 1;
  VARIANT result;
  VariantInit(&result);
  EXCEPINFO ex = {};
  UINT argerr = 0;
  const HRESULT hr = object->lpVtbl->Invoke(object, id, &IID_NULL, 0, flags, &dp, &result, &ex, &argerr);
  if (hr == DISP_E_TYPEMISMATCH && (argerr < 1 || argerr > count)) {
    fprintf(stderr, "inbound_invoke: a type mismatch names argument %u of %u\n", argerr, count);
    abort();
  }
  VariantClear(&result);
  SysFreeString(ex.bstrSource);
  SysFreeString(ex.bstrDescription);
  SysFreeString(ex.bstrHelpFile);
  for (UINT i = 0; i < count; ++i) {
    // A by-reference text may have been replaced by the call.
    if (args[i].vt == (VT_BSTR | VT_BYREF) && args[i].pbstrVal != nullptr) texts[i] = *args[i].pbstrVal;
    SysFreeString(texts[i]);
    if (arrays[i] != nullptr) SafeArrayDestroy(arrays[i]);
  }
  return 0;
}
