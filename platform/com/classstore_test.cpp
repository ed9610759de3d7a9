// Class identifiers as text, ProgIDs, new identifiers, and activation
// through the class store: registered libraries, classes registered by a
// thread, unloading, and activation naming a machine.
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <thread>

#include "libloaderapi.h"
#include "com_test_registry.h"
#include "objbase.h"
#include "oleauto.h"
#include "state_dir.h"
#include "sysinfoapi.h"
#include "winerror.h"
#include "winreg.h"

namespace {

// The class of the test library, and one that nothing serves.
const CLSID kCounter = {0x6B7C0001, 0x4B56, 0x11D2, {0x9E, 0x31, 0x00, 0x60, 0x08, 0x4B, 0x56, 0x70}};
// It differs from kCounter in the last byte of Data1. SetUp writes no key for it, so activating it
// can succeed only while the test has a class object registered for it.
const CLSID kNobody = {0x6B7C00FF, 0x4B56, 0x11D2, {0x9E, 0x31, 0x00, 0x60, 0x08, 0x4B, 0x56, 0x70}};
// Must spell the same identifier as kCounter, in upper case, because the tests compare it with
// what StringFromGUID2 and StringFromCLSID give and SetUp builds registry paths from it.
const char kCounterText[] = "{6B7C0001-4B56-11D2-9E31-0060084B5670}";
const IID kIUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// Each test starts with kCounter registered as an in-process server, a ProgID that leads to it and
// back, and one ProgID whose CLSID text is malformed, on a thread with COM initialised.
class ClassStore : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string dir;
    // A fatal failure inside a helper returns from that helper alone. The wrapper makes SetUp stop
    // as well, so no later step runs on a half-written registry.
    ASSERT_NO_FATAL_FAILURE(test_state_dir(&dir));
    ASSERT_NO_FATAL_FAILURE(set_class_value(std::string("CLSID\\") + kCounterText + "\\InprocServer32",
                                            KVCOM_TEST_LIBRARY));
    ASSERT_NO_FATAL_FAILURE(set_class_value(std::string("CLSID\\") + kCounterText + "\\ProgID", "KvTest.Counter.1"));
    ASSERT_NO_FATAL_FAILURE(set_class_value("KvTest.Counter.1\\CLSID", kCounterText));
    // Cut off after the second group and without braces. The key exists, so the lookup gets as far
    // as parsing and fails with CO_E_CLASSSTRING, where an absent ProgID gives
    // REGDB_E_CLASSNOTREG.
    ASSERT_NO_FATAL_FAILURE(set_class_value("KvTest.Broken\\CLSID", "6B7C0001-4B56"));
    // S_OK rather than S_FALSE also checks that the thread's count was zero, so an initialisation
    // left over by an earlier test shows up here.
    ASSERT_EQ(S_OK, CoInitialize(nullptr));
  }
  void TearDown() override {
    kvcom_test_host_answer(nullptr, S_OK);
    CoUninitialize();
  }
};

TEST_F(ClassStore, IdentifiersRoundTripThroughTheirBracedText) {
  // 38 characters of braced text and the terminating null. The count returned includes the null,
  // hence 39 on success; a buffer of 38 is refused with 0 instead of being given a cut text.
  OLECHAR text[39];
  ASSERT_EQ(39, StringFromGUID2(&kCounter, text, 39));
  EXPECT_EQ(wide(kCounterText), std::u16string(text));
  EXPECT_EQ(0, StringFromGUID2(&kCounter, text, 38));

  LPOLESTR owned = nullptr;
  ASSERT_EQ(S_OK, StringFromCLSID(&kCounter, &owned));
  EXPECT_EQ(wide(kCounterText), std::u16string(owned));
  CoTaskMemFree(owned);

  // One text is put through both parsers. The two results differ in their error codes, and for
  // ProgIDs, which CLSIDFromString looks up in the registry while IIDFromString refuses them.
  struct Case {
    const char* text;
    HRESULT clsid, iid;
  } cases[] = {
      {"{6B7C0001-4B56-11D2-9E31-0060084B5670}", S_OK, S_OK},
      {"{6b7c0001-4b56-11d2-9e31-0060084b5670}", S_OK, S_OK},       // either case
      {"{6B7C0001-4B56-11D2-9E31-0060084B567}", CO_E_CLASSSTRING, CO_E_IIDSTRING},   // a digit short
      {"{6B7C0001-4B56-11D2-9E31-0060084B5670", CO_E_CLASSSTRING, CO_E_IIDSTRING},   // no closing brace
      {"{6B7C0001-4B56-11D2-9E31+0060084B5670}", CO_E_CLASSSTRING, CO_E_IIDSTRING},  // wrong separator
      {"{6B7C0001-4B56-11D2-9E31-0060084B567G}", CO_E_CLASSSTRING, CO_E_IIDSTRING},  // no digit
      {"KvTest.Counter.1", S_OK, CO_E_IIDSTRING},                    // a ProgID is a class's name only
      {"KvTest.Absent", REGDB_E_CLASSNOTREG, CO_E_IIDSTRING},
      {"KvTest.Broken", CO_E_CLASSSTRING, CO_E_IIDSTRING},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::u16string w = wide(c.text);
    CLSID clsid{};
    EXPECT_EQ(c.clsid, CLSIDFromString(w.c_str(), &clsid));
    // The texts that parse all name kCounter, two directly and one through its ProgID, so one
    // comparison does for them.
    if (c.clsid == S_OK) {
      EXPECT_TRUE(IsEqualGUID(&clsid, &kCounter));
    }
    IID iid{};
    EXPECT_EQ(c.iid, IIDFromString(w.c_str(), &iid));
  }
}

TEST_F(ClassStore, ProgIdsAreReadBothWaysFromTheRegistry) {
  CLSID clsid{};
  EXPECT_EQ(S_OK, CLSIDFromProgID(u"KvTest.Counter.1", &clsid));
  EXPECT_TRUE(IsEqualGUID(&clsid, &kCounter));
  // The text is the path of a key that SetUp did write, so this shows that a path below a ProgID
  // does not pass for a ProgID.
  EXPECT_EQ(REGDB_E_CLASSNOTREG, CLSIDFromProgID(u"KvTest.Counter.1\\CLSID", &clsid));
  LPOLESTR progid = nullptr;
  ASSERT_EQ(S_OK, ProgIDFromCLSID(&kCounter, &progid));
  EXPECT_EQ(std::u16string(u"KvTest.Counter.1"), std::u16string(progid));
  CoTaskMemFree(progid);
  // progid still holds the address freed above, so the null check that follows proves that a
  // failing call clears its output.
  EXPECT_EQ(REGDB_E_CLASSNOTREG, ProgIDFromCLSID(&kNobody, &progid));
  EXPECT_EQ(nullptr, progid);
}

TEST_F(ClassStore, NewIdentifiersAreRandomVersionFour) {
  UUID a, b;
  ASSERT_EQ(RPC_S_OK, UuidCreate(&a));
  ASSERT_EQ(RPC_S_OK, UuidCreate(&b));
  EXPECT_FALSE(IsEqualGUID(&a, &b));
  for (const UUID& u : {a, b}) {
    // The top four bits of Data3 hold the version and the top two of Data4[0] the variant, binary
    // 10. For example 0x4ABC & 0xF000 is 0x4000, and 0x9E & 0xC0 is 0x80.
    EXPECT_EQ(0x4000, u.Data3 & 0xF000);
    EXPECT_EQ(0x80, u.Data4[0] & 0xC0);
  }
  EXPECT_FALSE(CoIsOle1Class(&kCounter));
  // The major number fills the high word and the minor one the low word: 2 and 5 would give
  // 0x00020005. The cast binds before the shift, so the shift is done on a DWORD.
  EXPECT_EQ((DWORD)KVPLAT_COM_BUILD_MAJOR << 16 | KVPLAT_COM_BUILD_MINOR, CoBuildVersion());
}

// The RPC library's text of an identifier: 36 lower-case characters without
// braces, freed (and nulled) by RpcStringFreeA.
TEST_F(ClassStore, AnIdentifierAsRpcText) {
  const UUID id = {0x6B7C4003, 0x4B56, 0x11D2, {0x9E, 0x31, 0x00, 0x60, 0x08, 0x4B, 0x56, 0x70}};
  unsigned char* text = nullptr;
  ASSERT_EQ(RPC_S_OK, UuidToStringA(&id, &text));
  ASSERT_NE(nullptr, text);
  EXPECT_EQ(std::string("6b7c4003-4b56-11d2-9e31-0060084b5670"), std::string((const char*)text));
  EXPECT_EQ(RPC_S_OK, RpcStringFreeA(&text));
  EXPECT_EQ(nullptr, text);
  EXPECT_EQ(RPC_S_INVALID_ARG, UuidToStringA(nullptr, &text));
  EXPECT_EQ(RPC_S_INVALID_ARG, UuidToStringA(&id, nullptr));
  EXPECT_EQ(RPC_S_INVALID_ARG, RpcStringFreeA(nullptr));
}

// The value property of a test object: 42.
LONG value_of(IUnknown* object) {
  VARIANT in, out;
  VariantInit(&in);
  VariantInit(&out);
  in.vt = VT_DISPATCH;
  // The reference obtained goes straight into the variant, which owns it from here on.
  object->lpVtbl->QueryInterface(object, &IID_IDispatch, (void**)&in.pdispVal);
  // Changing an object to a number reads its default property, so this runs the object's IDispatch
  // without naming a member.
  HRESULT hr = VariantChangeType(&out, &in, 0, VT_I4);
  // Releases the reference taken by QueryInterface. If it stayed, the object would outlive its
  // last release in the unloading test and its library would remain loaded.
  VariantClear(&in);
  return hr == S_OK ? out.lVal : -1;
}

TEST_F(ClassStore, ARegisteredLibraryServesItsClassAndUnloadsWhenUnused) {
  IUnknown* object = nullptr;
  ASSERT_EQ(S_OK, CoCreateInstance(&kCounter, nullptr, CLSCTX_INPROC_SERVER, &kIUnknown, (void**)&object));
  EXPECT_EQ(42, value_of(object));

  // The same class object twice: the library is loaded once.
  IClassFactory *f1 = nullptr, *f2 = nullptr;
  ASSERT_EQ(S_OK, CoGetClassObject(&kCounter, CLSCTX_INPROC_SERVER, nullptr, &IID_IClassFactory, (void**)&f1));
  ASSERT_EQ(S_OK, CoGetClassObject(&kCounter, CLSCTX_ALL, nullptr, &IID_IClassFactory, (void**)&f2));
  EXPECT_EQ(f1, f2);
  // Both factory references go before the unload check, so that the object alone accounts for the
  // library still being loaded.
  f1->lpVtbl->Release(f1);
  f2->lpVtbl->Release(f2);

  // A live object keeps the library in; the last release lets it go.
  CoFreeUnusedLibraries();
  EXPECT_NE(nullptr, GetModuleHandleA(KVCOM_TEST_LIBRARY));
  object->lpVtbl->Release(object);
  CoFreeUnusedLibraries();
  // A null module handle means that the library has left the process, not merely that its class is
  // unused.
  EXPECT_EQ(nullptr, GetModuleHandleA(KVCOM_TEST_LIBRARY));
  // and loads again when asked.
  ASSERT_EQ(S_OK, CoCreateInstance(&kCounter, nullptr, CLSCTX_INPROC_SERVER, &IID_IDispatch, (void**)&object));
  object->lpVtbl->Release(object);
  CoFreeUnusedLibraries();
}

TEST_F(ClassStore, ActivationFailuresNameTheirCause) {
  const CLSID kMissingLibrary = {0x6B7C00FE, 0x4B56, 0x11D2, {0x9E, 0x31, 0x00, 0x60, 0x08, 0x4B, 0x56, 0x70}};
  ASSERT_NO_FATAL_FAILURE(set_class_value("CLSID\\{6B7C00FE-4B56-11D2-9E31-0060084B5670}\\InprocServer32",
                                          "kvcom_no_such_library.dll"));
  // Starts as a non-null address, so the null check after the first failure shows that the call
  // itself cleared the pointer.
  void* out = &out;
  EXPECT_EQ(REGDB_E_CLASSNOTREG, CoCreateInstance(&kNobody, nullptr, CLSCTX_INPROC_SERVER, &kIUnknown, &out));
  EXPECT_EQ(nullptr, out);
  // Here the class is registered and the library it names cannot be found, which is told apart
  // from a class that has no registration.
  EXPECT_EQ(CO_E_DLLNOTFOUND, CoCreateInstance(&kMissingLibrary, nullptr, CLSCTX_INPROC_SERVER, &kIUnknown, &out));
  // only in-process servers exist
  EXPECT_EQ(REGDB_E_CLASSNOTREG, CoCreateInstance(&kCounter, nullptr, CLSCTX_LOCAL_SERVER, &kIUnknown, &out));
  // Its method table is null, so the request has to be refused without calling the outer object; a
  // call through it would crash.
  IUnknown outer = {nullptr};
  EXPECT_EQ(CLASS_E_NOAGGREGATION, CoCreateInstance(&kCounter, &outer, CLSCTX_INPROC_SERVER, &kIUnknown, &out));
  // a thread that has not initialised COM
  std::thread([&] {
    void* o = nullptr;
    EXPECT_EQ(CO_E_NOTINITIALIZED, CoCreateInstance(&kCounter, nullptr, CLSCTX_INPROC_SERVER, &kIUnknown, &o));
  }).join();
}

// A class object of the test's own: counts its creations and references.
struct OwnFactory {
  // Must stay the first member: the methods below get a pointer to it and cast that to OwnFactory.
  IClassFactory iface;
  // The 1 is the test's own reference. The factory lives on the test's stack and OwnRelease frees
  // nothing, so the count can be read at any point.
  int refs = 1;
  int created = 0;
};
// Answers any interface identifier with the factory itself, which suffices because the test calls
// nothing on the result but Release.
HRESULT STDMETHODCALLTYPE OwnQuery(IClassFactory* self, const IID*, void** out) {
  *out = self;
  ++reinterpret_cast<OwnFactory*>(self)->refs;
  return S_OK;
}
ULONG STDMETHODCALLTYPE OwnAddRef(IClassFactory* self) { return ++reinterpret_cast<OwnFactory*>(self)->refs; }
ULONG STDMETHODCALLTYPE OwnRelease(IClassFactory* self) { return --reinterpret_cast<OwnFactory*>(self)->refs; }
HRESULT STDMETHODCALLTYPE OwnCreate(IClassFactory* self, IUnknown*, const IID*, void** out) {
  ++reinterpret_cast<OwnFactory*>(self)->created;
  *out = self;  // the factory stands for its object
  // The pointer handed out is a new reference, and the caller's Release on the created object
  // takes it off the factory's count again.
  ++reinterpret_cast<OwnFactory*>(self)->refs;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE OwnLock(IClassFactory*, BOOL) { return S_OK; }
// The order is that of the interface's method table: the three IUnknown methods, then
// CreateInstance and LockServer.
const IClassFactoryVtbl kOwnVtbl = {OwnQuery, OwnAddRef, OwnRelease, OwnCreate, OwnLock};

TEST_F(ClassStore, ARegisteredClassObjectServesOnlyTheRegisteringThread) {
  OwnFactory own{{&kOwnVtbl}};
  DWORD cookie = 0;
  ASSERT_EQ(S_OK, CoRegisterClassObject(&kNobody, (IUnknown*)&own.iface, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                                        &cookie));
  // The test's own reference and the one held by the registration.
  EXPECT_EQ(2, own.refs);
  IUnknown* object = nullptr;
  ASSERT_EQ(S_OK, CoCreateInstance(&kNobody, nullptr, CLSCTX_INPROC_SERVER, &kIUnknown, (void**)&object));
  object->lpVtbl->Release(object);
  ASSERT_EQ(S_OK, CoCreateInstance(&kNobody, nullptr, CLSCTX_INPROC_SERVER, &kIUnknown, (void**)&object));
  object->lpVtbl->Release(object);
  // A multiple-use registration stays in place after an activation, so both requests reached the
  // same factory.
  EXPECT_EQ(2, own.created);
  std::thread([&] {
    // The new thread initialises COM itself, so the failure below comes from the missing
    // registration and not from CO_E_NOTINITIALIZED. The cookie, too, means nothing outside the
    // thread that got it.
    ASSERT_EQ(S_OK, CoInitialize(nullptr));
    void* o = nullptr;
    EXPECT_EQ(REGDB_E_CLASSNOTREG, CoCreateInstance(&kNobody, nullptr, CLSCTX_INPROC_SERVER, &kIUnknown, &o));
    EXPECT_EQ(CO_E_OBJNOTREG, CoRevokeClassObject(cookie));
    CoUninitialize();
  }).join();
  EXPECT_EQ(S_OK, CoRevokeClassObject(cookie));
  // Revoking drops the registration's reference. Back at 1, the count also shows that neither
  // activation left a reference behind.
  EXPECT_EQ(1, own.refs);
  EXPECT_EQ(CO_E_OBJNOTREG, CoRevokeClassObject(cookie));
  EXPECT_EQ(REGDB_E_CLASSNOTREG, CoCreateInstance(&kNobody, nullptr, CLSCTX_INPROC_SERVER, &kIUnknown, (void**)&object));

  // A single-use registration serves one activation.
  ASSERT_EQ(S_OK, CoRegisterClassObject(&kNobody, (IUnknown*)&own.iface, CLSCTX_INPROC_SERVER, REGCLS_SINGLEUSE,
                                        &cookie));
  ASSERT_EQ(S_OK, CoCreateInstance(&kNobody, nullptr, CLSCTX_INPROC_SERVER, &kIUnknown, (void**)&object));
  object->lpVtbl->Release(object);
  EXPECT_EQ(REGDB_E_CLASSNOTREG, CoCreateInstance(&kNobody, nullptr, CLSCTX_INPROC_SERVER, &kIUnknown, (void**)&object));
  // The single activation used up the registration and its reference went with it, with no call to
  // CoRevokeClassObject.
  EXPECT_EQ(1, own.refs);
}

TEST_F(ClassStore, ActivationNamingAMachineServesOnlyThisOne) {
  char machine[256];
  DWORD size = sizeof machine;
  ASSERT_TRUE(GetComputerNameA(machine, &size));
  kvcom_test_host_answer("denied.example", E_ACCESSDENIED);
  // Spelled with capitals here and in lower case in the table, so that case shows that machine
  // names match in either case.
  kvcom_test_host_answer("Partial.Example", CO_S_NOTALLINTERFACES);
  struct Case {
    std::string host;  // "" for no server description
    HRESULT result, first, second;
  } cases[] = {
      {"", S_OK, S_OK, S_OK},
      {"localhost", S_OK, S_OK, S_OK},
      {"LOCALHOST", S_OK, S_OK, S_OK},
      {machine, S_OK, S_OK, S_OK},
      {"faraway.example", HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE), HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE),
       HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE)},
      {"denied.example", E_ACCESSDENIED, E_ACCESSDENIED, E_ACCESSDENIED},
      {"partial.example", CO_S_NOTALLINTERFACES, S_OK, E_NOINTERFACE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    std::u16string name = wide(c.host.c_str());
    COSERVERINFO server = {0, (LPWSTR)name.c_str(), nullptr, 0};
    // The results start as E_FAIL, a value no case expects, so an entry left unwritten is noticed.
    // The order matters for the partial answer: it serves IDispatch, the first entry, and reports
    // E_NOINTERFACE for IUnknown, which any object would otherwise answer.
    MULTI_QI qi[2] = {{&IID_IDispatch, nullptr, E_FAIL}, {&kIUnknown, nullptr, E_FAIL}};
    EXPECT_EQ(c.result, CoCreateInstanceEx(&kCounter, nullptr, CLSCTX_SERVER, c.host.empty() ? nullptr : &server, 2, qi));
    EXPECT_EQ(c.first, qi[0].hr);
    EXPECT_EQ(c.second, qi[1].hr);
    for (MULTI_QI& q : qi) {
      // An entry holds a pointer exactly when its own result is a success, even where the call as
      // a whole returns CO_S_NOTALLINTERFACES.
      EXPECT_EQ(SUCCEEDED(q.hr), q.pItf != nullptr);
      if (q.pItf) q.pItf->lpVtbl->Release(q.pItf);
    }
  }
  // A removed answer is unavailable again.
  kvcom_test_host_answer("denied.example", S_OK);
  COSERVERINFO server = {0, (LPWSTR)u"denied.example", nullptr, 0};
  MULTI_QI qi = {&kIUnknown, nullptr, S_OK};
  EXPECT_EQ(HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE), CoCreateInstanceEx(&kCounter, nullptr, CLSCTX_SERVER, &server, 1, &qi));
  // The cases above loaded the test library. Their objects are released by now, so it can be let
  // go before the next test.
  CoFreeUnusedLibraries();
}

}  // namespace
