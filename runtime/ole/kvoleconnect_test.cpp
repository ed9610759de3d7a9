// Connecting a client object to kvtestauto.dll: by ProgID, braced CLSID
// and "clsid:" text, to the running object, by file and display name, on
// other machines; servers of the test's own where a case needs what the
// library does not offer (failing creation, no IDispatch, no IPersistFile);
// the codes each connect method returns.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <fcntl.h>

#include <string>
#include <thread>

#include <comclass.h>
#include <moniker.h>
#include <ole2.h>
#include <winreg.h>

#include "ole/api/kvoleconnect.h"
#include "ole/api/kvroiapp.h"
#include "kvroi.h"
#include "testauto_server.h"

namespace {

// {5A0E1C33-2B71-4E0B-A8D2-6B1F0C9E7701}
const CLSID kClass = {0x5A0E1C33, 0x2B71, 0x4E0B, {0xA8, 0xD2, 0x6B, 0x1F, 0x0C, 0x9E, 0x77, 0x01}};
const char kClassText[] = "{5A0E1C33-2B71-4E0B-A8D2-6B1F0C9E7701}";

// A server object: IDispatch (unless told not to), IPersistFile when
// asked for, counted.
struct Server {
  IDispatch dispatch;
  IPersistFile file;
  ULONG refs = 1;
  bool has_dispatch = true;
  bool has_file = false;
  char16_t loaded[64] = {};
};
Server* of(IDispatch* d) { return reinterpret_cast<Server*>(d); }
Server* of(IPersistFile* f) { return reinterpret_cast<Server*>(reinterpret_cast<char*>(f) - offsetof(Server, file)); }

HRESULT STDMETHODCALLTYPE query(IDispatch* self, const IID* iid, void** out) {
  Server* s = of(self);
  *out = nullptr;
  if (IsEqualGUID(iid, &IID_IUnknown) || (s->has_dispatch && IsEqualGUID(iid, &IID_IDispatch)))
    *out = &s->dispatch;
  else if (s->has_file && IsEqualGUID(iid, &IID_IPersistFile))
    *out = &s->file;
  if (*out == nullptr) return E_NOINTERFACE;
  ++s->refs;
  return S_OK;
}
ULONG STDMETHODCALLTYPE add_ref(IDispatch* self) { return ++of(self)->refs; }
ULONG STDMETHODCALLTYPE release(IDispatch* self) { return --of(self)->refs; }
HRESULT STDMETHODCALLTYPE no_call() { return E_NOTIMPL; }

const IDispatchVtbl* dispatch_table() {
  static IDispatchVtbl t = [] {
    IDispatchVtbl v{};
    v.QueryInterface = query;
    v.AddRef = add_ref;
    v.Release = release;
    v.GetTypeInfoCount = reinterpret_cast<decltype(v.GetTypeInfoCount)>(reinterpret_cast<void*>(no_call));
    v.GetTypeInfo = reinterpret_cast<decltype(v.GetTypeInfo)>(reinterpret_cast<void*>(no_call));
    v.GetIDsOfNames = reinterpret_cast<decltype(v.GetIDsOfNames)>(reinterpret_cast<void*>(no_call));
    v.Invoke = reinterpret_cast<decltype(v.Invoke)>(reinterpret_cast<void*>(no_call));
    return v;
  }();
  return &t;
}
HRESULT STDMETHODCALLTYPE file_query(IPersistFile* self, const IID* iid, void** out) {
  return query(&of(self)->dispatch, iid, out);
}
ULONG STDMETHODCALLTYPE file_add_ref(IPersistFile* self) { return ++of(self)->refs; }
ULONG STDMETHODCALLTYPE file_release(IPersistFile* self) { return --of(self)->refs; }
HRESULT STDMETHODCALLTYPE file_load(IPersistFile* self, LPCOLESTR name, DWORD) {
  size_t n = 0;
  while (name[n] && n + 1 < 64) ++n;
  memcpy(of(self)->loaded, name, n * sizeof(char16_t));
  return S_OK;
}
const IPersistFileVtbl* file_table() {
  static IPersistFileVtbl t = [] {
    IPersistFileVtbl v{};
    v.QueryInterface = file_query;
    v.AddRef = file_add_ref;
    v.Release = file_release;
    v.Load = file_load;
    return v;
  }();
  return &t;
}

// The class object hands out the one server (or fails when told to).
struct Factory {
  IClassFactory factory;
  Server* server;
  HRESULT answer = S_OK;
};
HRESULT STDMETHODCALLTYPE factory_query(IClassFactory* self, const IID* iid, void** out) {
  *out = self;
  return S_OK;
}
ULONG STDMETHODCALLTYPE factory_count(IClassFactory*) { return 1; }
HRESULT STDMETHODCALLTYPE factory_create(IClassFactory* self, IUnknown*, const IID* iid, void** out) {
  auto* f = reinterpret_cast<Factory*>(self);
  if (FAILED(f->answer)) return f->answer;
  return query(&f->server->dispatch, iid, out);
}
HRESULT STDMETHODCALLTYPE factory_lock(IClassFactory*, BOOL) { return S_OK; }
const IClassFactoryVtbl kFactoryTable = {factory_query, factory_count, factory_count, factory_create, factory_lock};

// One connect method of the client object with its three texts.
int32_t connect_by(KvOleDispatcher* d, KVOLE_CONNECT_KIND kind, const char* cls, const char* file, const char* host) {
  const KVOLE_CONNECT_ARGS args{cls, file, host};
  switch (kind) {
    case KVOLE_CONNECT_NEW: return KvOleDispatcher_OpenNew(d, &args);
    case KVOLE_CONNECT_OPEN: return KvOleDispatcher_Open(d, &args);
    case KVOLE_CONNECT_NEW_REMOTE: return KvOleDispatcher_OpenNewRemote(d, &args);
    default: return KvOleDispatcher_OpenRemote(d, &args);
  }
}

class OleConnectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(0, KVROI_Init());
    server_.dispatch.lpVtbl = dispatch_table();
    server_.file.lpVtbl = file_table();
    factory_.factory.lpVtbl = &kFactoryTable;
    factory_.server = &server_;
    ASSERT_EQ(S_OK, CoRegisterClassObject(&kClass, reinterpret_cast<IUnknown*>(&factory_.factory),
                                          CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie_));
    // The ProgID names the class in the registry.
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueA(HKEY_CLASSES_ROOT, "Kv.TestServer\\CLSID", REG_SZ, kClassText,
                                          sizeof kClassText - 1));
    ASSERT_EQ(0, KvOleCreateDispatcher(nullptr, nullptr, &d_));
  }
  void TearDown() override {
    KvOleDispatcher_Release(d_);
    CoRevokeClassObject(cookie_);
    kvcom_test_host_answer(nullptr, S_OK);
    EXPECT_EQ(1u, server_.refs) << "every reference the client took is given back";
    EXPECT_EQ(0, KVROI_Term());
  }
  int32_t connect(KVOLE_CONNECT_KIND kind, const char* cls, const char* file = nullptr, const char* host = nullptr) {
    return connect_by(d_, kind, cls, file, host);
  }
  bool connected() const { return d_->dispatch == &server_.dispatch && d_->state == KVOLE_DISPATCHER_READY; }

  Server server_;
  Factory factory_;
  DWORD cookie_ = 0;
  KvOleDispatcher* d_ = nullptr;
};

TEST_F(OleConnectTest, FailuresOfANewObject) {
  EXPECT_EQ(KVOLE_E_CONNECT_NOCLASS, connect(KVOLE_CONNECT_NEW, "No.SuchServer"));
  EXPECT_EQ(KVOLE_E_CONNECT_NOCLASS, connect(KVOLE_CONNECT_NEW, ""));
  // A failure before the old connection is dropped keeps it.
  ASSERT_EQ(0, connect(KVOLE_CONNECT_NEW, "Kv.TestServer"));
  EXPECT_EQ(KVOLE_E_CONNECT_NOCLASS, connect(KVOLE_CONNECT_NEW, "No.SuchServer"));
  EXPECT_TRUE(connected());
  // A second creation that fails leaves the object disconnected.
  factory_.answer = E_OUTOFMEMORY;
  EXPECT_EQ(KVOLE_E_CONNECT_CREATE, connect(KVOLE_CONNECT_NEW, "Kv.TestServer"));
  EXPECT_EQ(nullptr, d_->dispatch);
  factory_.answer = S_OK;
  server_.has_dispatch = false;
  EXPECT_EQ(KVOLE_E_CONNECT_NODISPATCH, connect(KVOLE_CONNECT_NEW, "Kv.TestServer"));
  EXPECT_EQ(nullptr, d_->unknown);
  EXPECT_EQ(0, KVROI_GetActiveObjectCount());
}

// What kvtestauto.dll does not offer: a server without IPersistFile.
TEST_F(OleConnectTest, AServerThatCannotLoadAFile) {
  EXPECT_EQ(KVOLE_E_CONNECT_NOPERSIST, connect(KVOLE_CONNECT_OPEN, "Kv.TestServer", "book.kvt"));
  EXPECT_EQ(nullptr, d_->dispatch);
  server_.has_file = true;
  EXPECT_EQ(0, connect(KVOLE_CONNECT_OPEN, "Kv.TestServer", "book.kvt"));
  EXPECT_TRUE(connected());
  EXPECT_EQ(std::u16string(u"book.kvt"), std::u16string(server_.loaded));
}

// The same connections to kvtestauto.dll, a server from outside the
// runtime registered in the test's root.
class AutoConnectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(register_test_auto());
    ASSERT_EQ(0, KVROI_Init());
    ASSERT_EQ(0, KvOleCreateDispatcher(nullptr, nullptr, &d_));
  }
  void TearDown() override {
    KvOleDispatcher_Release(d_);
    kvcom_test_host_answer(nullptr, S_OK);
    EXPECT_EQ(0, KVROI_Term());
    EXPECT_EQ(0, test_auto_live_objects()) << "every reference the client took is given back";
  }
  int32_t connect(KVOLE_CONNECT_KIND kind, const char* cls, const char* file = nullptr, const char* host = nullptr) {
    return connect_by(d_, kind, cls, file, host);
  }
  // Connected to a kvtestauto object: its Value answers.
  bool connected() const {
    if (d_->dispatch == nullptr || d_->state != KVOLE_DISPATCHER_READY) return false;
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    VARIANT value;
    VariantInit(&value);
    return SUCCEEDED(d_->dispatch->lpVtbl->Invoke(d_->dispatch, 0, &IID_NULL, 9, DISPATCH_PROPERTYGET, &none, &value,
                                                 nullptr, nullptr)) &&
           value.vt == VT_I4 && value.lVal == 7;
  }
  // The file the connected object loaded.
  std::u16string loaded() const {
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    VARIANT name;
    VariantInit(&name);
    if (FAILED(d_->dispatch->lpVtbl->Invoke(d_->dispatch, 18, &IID_NULL, 9, DISPATCH_PROPERTYGET, &none, &name,
                                           nullptr, nullptr)))
      return u"(failed)";
    std::u16string text(reinterpret_cast<const char16_t*>(name.bstrVal), SysStringLen(name.bstrVal));
    VariantClear(&name);
    return text;
  }
  KvOleDispatcher* d_ = nullptr;
};

TEST_F(AutoConnectTest, ANewObjectByEveryFormOfClassName) {
  const std::string braced = KVTESTAUTO_CLSID_TEXT;
  const std::string bare = braced.substr(1, braced.size() - 2);
  for (const std::string& name : {std::string(KVTESTAUTO_PROGID), braced, "clsid:" + bare, "CLSID:" + bare}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(0, connect(KVOLE_CONNECT_NEW, name.c_str()));
    EXPECT_TRUE(connected());
    // One live object however often it is connected: the old one goes first.
    EXPECT_EQ(1, KVROI_GetActiveObjectCount());
    EXPECT_EQ(1, test_auto_live_objects());
  }
  EXPECT_EQ(0, KvOleDispatcher_Disconnect(d_));
  EXPECT_EQ(0, KVROI_GetActiveObjectCount());
  EXPECT_EQ(KVOLE_DISPATCHER_DISCONNECTED, d_->state);
  EXPECT_EQ(0, test_auto_live_objects());
}

TEST_F(AutoConnectTest, AnExistingObjectRunningOrByFile) {
  // Neither text: nothing is made.
  EXPECT_EQ(KVOLE_E_CONNECT_CREATE_BY_CLASS, connect(KVOLE_CONNECT_OPEN, "", ""));
  // A class alone: its running object, when one runs.
  EXPECT_EQ(KVOLE_E_CONNECT_NOTRUNNING, connect(KVOLE_CONNECT_OPEN, KVTESTAUTO_PROGID, ""));
  const CLSID cls = KVTESTAUTO_CLSID_INIT;
  IUnknown* running = nullptr;
  ASSERT_EQ(S_OK, CoCreateInstance(&cls, nullptr, CLSCTX_INPROC_SERVER, &IID_IUnknown,
                                   reinterpret_cast<void**>(&running)));
  DWORD cookie = 0;
  ASSERT_EQ(S_OK, RegisterActiveObject(running, &cls, 0, &cookie));
  EXPECT_EQ(0, connect(KVOLE_CONNECT_OPEN, KVTESTAUTO_PROGID, ""));
  EXPECT_TRUE(connected());
  EXPECT_EQ(reinterpret_cast<IDispatch*>(running), d_->dispatch) << "the running object itself";
  ASSERT_EQ(S_OK, RevokeActiveObject(cookie, nullptr));
  IUnknown* none = reinterpret_cast<IUnknown*>(1);
  EXPECT_EQ(MK_E_UNAVAILABLE, GetActiveObject(&cls, nullptr, &none));
  EXPECT_EQ(nullptr, none);
  running->lpVtbl->Release(running);
  // A class and a file: a new object loads the file.
  EXPECT_EQ(0, connect(KVOLE_CONNECT_OPEN, KVTESTAUTO_PROGID, "book.kvt"));
  EXPECT_TRUE(connected());
  EXPECT_EQ(u"book.kvt", loaded());
  // A file the server does not load: the bind fails.
  EXPECT_EQ(KVOLE_E_CONNECT_LOAD, connect(KVOLE_CONNECT_OPEN, KVTESTAUTO_PROGID, "book.txt"));
  EXPECT_EQ(nullptr, d_->dispatch);
  // A file alone: its extension names the class, whose object loads it.
  char dir[] = "/tmp/kvoleconnect.XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(dir));
  const std::string book = std::string(dir) + "/book.kvt";
  const std::string other = std::string(dir) + "/book.unknown";
  for (const std::string& path : {book, other}) close(open(path.c_str(), O_CREAT | O_WRONLY, 0600));
  EXPECT_EQ(0, connect(KVOLE_CONNECT_OPEN, "", book.c_str()));
  EXPECT_TRUE(connected());
  EXPECT_NE(std::u16string::npos, loaded().find(u"book.kvt"));
  // A name that is no file is not parsed; a file of no known class is not
  // bound.
  EXPECT_EQ(KVOLE_E_CONNECT_PARSE, connect(KVOLE_CONNECT_OPEN, "", "/nonexistent/none.kvt"));
  EXPECT_EQ(KVOLE_E_CONNECT_BIND, connect(KVOLE_CONNECT_OPEN, "", other.c_str()));
  for (const std::string& path : {book, other}) unlink(path.c_str());
  rmdir(dir);
  EXPECT_EQ(KVOLE_E_CONNECT_UNKNOWN, connect(KVOLE_CONNECT_OPEN, "No.SuchServer", ""));
}

TEST_F(AutoConnectTest, OtherMachinesAnswerByTheHostsAnswer) {
  EXPECT_EQ(KVOLE_E_CONNECT_NOHOST, connect(KVOLE_CONNECT_NEW_REMOTE, KVTESTAUTO_PROGID, nullptr, ""));
  EXPECT_EQ(KVOLE_E_CONNECT_UNAVAILABLE, connect(KVOLE_CONNECT_NEW_REMOTE, KVTESTAUTO_PROGID, nullptr, "far"));
  kvcom_test_host_answer("far", E_ACCESSDENIED);
  EXPECT_EQ(KVOLE_E_CONNECT_ACCESS, connect(KVOLE_CONNECT_NEW_REMOTE, KVTESTAUTO_PROGID, nullptr, "far"));
  kvcom_test_host_answer("far", CO_S_NOTALLINTERFACES);
  EXPECT_EQ(KVOLE_E_CONNECT_PARTIAL, connect(KVOLE_CONNECT_NEW_REMOTE, KVTESTAUTO_PROGID, nullptr, "far"));
  EXPECT_EQ(nullptr, d_->dispatch);
  EXPECT_EQ(0, connect(KVOLE_CONNECT_NEW_REMOTE, KVTESTAUTO_PROGID, nullptr, "localhost"));
  EXPECT_TRUE(connected());
  // By file: an empty class text names no class.
  EXPECT_EQ(KVOLE_E_CONNECT_UNKNOWN, connect(KVOLE_CONNECT_OPEN_REMOTE, "", "book.kvt", "far"));
  EXPECT_EQ(KVOLE_E_CONNECT_PARSE, connect(KVOLE_CONNECT_OPEN_REMOTE, nullptr, "", "far"));
  EXPECT_EQ(KVOLE_E_CONNECT_NOHOST, connect(KVOLE_CONNECT_OPEN_REMOTE, nullptr, "book.kvt", ""));
  kvcom_test_host_answer("far", E_ACCESSDENIED);
  EXPECT_EQ(KVOLE_E_CONNECT_ACCESS, connect(KVOLE_CONNECT_OPEN_REMOTE, KVTESTAUTO_PROGID, "book.kvt", "far"));
  // By file on this machine: the object loads it.
  EXPECT_EQ(0, connect(KVOLE_CONNECT_OPEN_REMOTE, KVTESTAUTO_PROGID, "book.kvt", "localhost"));
  EXPECT_EQ(u"book.kvt", loaded());
}

TEST(OleConnectCodes, EachMethodReturnsItsOwnCodes) {
  const struct {
    int32_t internal;
    int32_t codes[4];  // new, open, new remote, open remote
  } rows[] = {
      {0, {0, 0, 0, 0}},
      {KVOLE_E_CONNECT_OWNED, {-1, -1, -1, -1}},
      {KVOLE_E_CONNECT_NOCLASS, {-2, -9, -2, -9}},
      {KVOLE_E_CONNECT_CREATE, {-3, -9, -3, -9}},
      {KVOLE_E_CONNECT_NODISPATCH, {-4, -9, -9, -9}},
      {KVOLE_E_CONNECT_UNKNOWN, {-9, -2, -9, -2}},
      {KVOLE_E_CONNECT_CREATE_BY_CLASS, {-9, -3, -9, -9}},
      {KVOLE_E_CONNECT_NODISPATCH_OPEN, {-9, -4, -9, -9}},
      {KVOLE_E_CONNECT_NOTRUNNING, {-9, -5, -9, -5}},
      {KVOLE_E_CONNECT_PARSE, {-9, -6, -9, -6}},
      {KVOLE_E_CONNECT_BIND, {-9, -7, -9, -7}},
      {KVOLE_E_CONNECT_NOPERSIST, {-9, -8, -9, -9}},
      {KVOLE_E_CONNECT_NOREMOTE, {-9, -9, -10, -10}},
      {KVOLE_E_CONNECT_NOHOST, {-9, -9, -11, -11}},
      {KVOLE_E_CONNECT_PARTIAL, {-9, -9, -12, -12}},
      {KVOLE_E_CONNECT_ACCESS, {-9, -9, -13, -13}},
      {KVOLE_E_CONNECT_UNAVAILABLE, {-9, -9, -14, -14}},
      {KVOLE_E_CONNECT_NOTXN, {-15, -9, -9, -9}},
      {KVOLE_E_CONNECT_TXN, {-9, -16, -16, -16}},
      {KVOLE_E_CONNECT_MEMORY, {-9, -9, -9, -9}},
      {KVOLE_E_CONNECT_LOAD, {-9, -9, -9, -9}},
  };
  for (const auto& row : rows)
    for (int kind = 0; kind < 4; ++kind)
      EXPECT_EQ(row.codes[kind], KVOLE_ConnectScriptCode(static_cast<KVOLE_CONNECT_KIND>(kind), row.internal))
          << row.internal << " kind " << kind;
}

}  // namespace
