// Sessions with runtimes of their own: opened on first use over the
// process's shared base runtime of their kind, closed with the session.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "core/api/obmgr.h"
#include "core/api/obthis.h"
#include "core/api/otdllcall.h"
#include "dob/api/kvi.h"
#include "kvi_test_local.h"
#include "libloaderapi.h"
#include "oleauto.h"
#include "script_server.h"
#include "winerror.h"
#include "ole/api/kvcontextsvc.h"
#include "shell/api/libhooks.h"

namespace {

// Checks sessions that open their own runtime, from creation to the last release. SetUp attaches
// the test program as the runtime library, a test then creates sessions from a library list, and
// asking a session for its runtime opens it. The tests follow three things through this: the
// system group that runtimes of one kind share, the reference counts of provider, context,
// instance and session, and the path of a script error to the calling thread. TearDown ends the
// base runtimes, so state shared between sessions does not pass from one test to the next.
class KVIOwnSessionTest : public ::testing::Test {
 protected:
  // The program carries the runtime and its groups, and is attached as the
  // runtime library, as a host's library is: its sessions' runtimes read the
  // system classes from its file and bind their handlers to its own copy.
  void SetUp() override {
    HMODULE self = GetModuleHandleA(nullptr);
    ASSERT_NE(nullptr, GetProcAddress(self, "getVtableInfo__typedef")) << "a program that carries the runtime";
    FN_LibAttach(self);
  }
  void TearDown() override {
    kvi_base_runtimes_end();  // as the library's detach does
  }
  // The caller owns the one reference in the result and must release it. EXPECT is used because
  // gtest's ASSERT macros cannot return from a function with a value; a failed creation therefore
  // comes back to the test, which checks the pointer itself.
  static KVISession* open_session(const char* list, int32_t pcode) {
    Text libraries(list);
    KVISession* s = nullptr;
    EXPECT_EQ(0, CreateKVISession(nullptr, libraries.s, pcode, nullptr, &s));
    return s;
  }
  // The pointer is used only while its session lives; the tests release the session, not the
  // runtime.
  static obThis* runtime_of(KVISession* s) {
    obThis* ctx = nullptr;
    EXPECT_EQ(0, s->ops->GetRuntime(s, &ctx));
    return ctx;
  }
};

TEST_F(KVIOwnSessionTest, SessionsOfOneKindShareTheBaseRuntime) {
  KVISession* a = open_session(";", 1);
  KVISession* b = open_session(";", 1);
  ASSERT_TRUE(a && b);
  KVISessionOptions* options = nullptr;
  ASSERT_EQ(0, kvi_query(a, &IID_KVISessionOptions, (void**)&options));
  uint32_t bit = 0;
  // This must come before the first runtime_of(a): once the runtime is open, the check would no
  // longer show that querying options leaves it closed.
  EXPECT_EQ(KVRESULT_FAIL, options->ops->GetOption(options, 3, &bit)) << "the options do not open the runtime";
  obThis* first = runtime_of(a);
  obThis* second = runtime_of(b);
  ASSERT_TRUE(first && second);
  EXPECT_NE(first, second);
  EXPECT_EQ(first->system_group, second->system_group) << "one system type group, the base runtime's";
  EXPECT_NE(0u, first->host_flags & OB_HOST_INTERFACE_SESSION);
  for (obThis* runtime : {first, second})
    EXPECT_EQ(GetModuleHandleA(nullptr), ot_find_loaded_dll(runtime, OB_SYSTEM_LIBRARY))
        << "the handlers are the program's own";
  // Option 6 set to 1 is expected to appear as 0x40, which is 1 << 6, in the runtime of a, while
  // the runtime of b keeps 0.
  EXPECT_EQ(0, options->ops->SetOption(options, 6, 1));
  EXPECT_EQ(0x40, int32_t{first->protected_session}) << "printing refused in this session only";
  EXPECT_EQ(0, int32_t{second->protected_session});
  // The extra reference goes first, so that releasing a below is expected to bring the count to 0.
  kvi_release(options);
  // Saved now because first must not be read once session a is gone; afterwards the value serves
  // only for comparing addresses.
  void* shared = first->system_group;
  EXPECT_EQ(0u, kvi_release(a));
  EXPECT_EQ(0u, kvi_release(b));
  // No session is open at this point, so an equal system group can only come from a base runtime
  // that was kept. The different library list shows that the list does not decide which base is
  // shared.
  KVISession* c = open_session("x.kvl;", 1);
  ASSERT_NE(nullptr, c);
  obThis* third = runtime_of(c);
  ASSERT_NE(nullptr, third);
  EXPECT_EQ(shared, (void*)third->system_group) << "the base runtime outlived the record";
  KVISessionRuntime* face = nullptr;
  ASSERT_EQ(0, kvi_query(c, &IID_KVISessionRuntime, (void**)&face));
  EXPECT_EQ(0, face->ops->CloseRuntime(face));
  EXPECT_EQ(0, face->ops->OpenRuntime(face)) << "a closed runtime opens anew";
  kvi_release(face);
  EXPECT_EQ(0u, kvi_release(c));
}

TEST_F(KVIOwnSessionTest, TheLibraryListIsRequired) {
  // Seeded with a non-null address, so that finding null after the failed call proves the call
  // cleared the result.
  KVISession* s = reinterpret_cast<KVISession*>(&s);
  EXPECT_EQ(KVRESULT_FAIL, CreateKVISession(nullptr, nullptr, 1, nullptr, &s));
  EXPECT_EQ(nullptr, s);
  for (const char* text : {"", static_cast<const char*>(nullptr)}) {
    Text list(text);
    EXPECT_EQ(KVRESULT_FAIL, CreateKVISession(nullptr, list.s, 1, nullptr, &s));
    EXPECT_EQ(nullptr, s);
  }
  Text list("one.kvl;two.kvl;");
  ASSERT_EQ(0, CreateKVISession(nullptr, list.s, 1, nullptr, &s));
  KVIString* back = nullptr;
  ASSERT_EQ(0, s->ops->GetLibraryList(s, &back));
  // Compares pointers, not characters: the session must hand back the very object it was given,
  // with a reference that is released next.
  EXPECT_EQ(list.s, back);
  kvi_release(back);
  kvi_release(s);
}

}  // namespace

namespace {

// A host provider that records the services asked of it and answers none.
struct RecordingProvider {
  // Must stay the first member, since the functions below cast the interface pointer straight back
  // to the whole record.
  KvServiceProvider face;
  // Stands for the test's own reference. The record lives on the stack, so rp_release only counts
  // and frees nothing; a balanced run ends at 1 again.
  ULONG count = 1;
  std::string asked;
};
HRESULT STDMETHODCALLTYPE rp_query(KvServiceProvider*, const GUID*, void**) { return E_NOINTERFACE; }
ULONG STDMETHODCALLTYPE rp_add_ref(KvServiceProvider* p) { return ++reinterpret_cast<RecordingProvider*>(p)->count; }
ULONG STDMETHODCALLTYPE rp_release(KvServiceProvider* p) { return --reinterpret_cast<RecordingProvider*>(p)->count; }
HRESULT STDMETHODCALLTYPE rp_get_service(KvServiceProvider* p, obThis*, const char* name, OB_OBJECT*, OB_OBJECT** out) {
  // The separator after each name makes repeated requests visible: one request for a name gives
  // "name;", two give "name;name;".
  reinterpret_cast<RecordingProvider*>(p)->asked += std::string(name) + ";";
  *out = nullptr;
  return E_FAIL;
}
const KvServiceProviderVtbl kRecordingProvider = {rp_query, rp_add_ref, rp_release, rp_get_service};

TEST_F(KVIOwnSessionTest, TheOpenedRuntimeTakesTheSessionContextsProviderAndHidesItsErrors) {
  RecordingProvider provider;
  provider.face.vtbl = &kRecordingProvider;
  KVIContextProvider* context = nullptr;
  ASSERT_EQ(0, CreateKVIContextRuntime(&provider.face, &context));
  Text libraries(";");
  KVISession* s = nullptr;
  ASSERT_EQ(0, CreateKVISession(nullptr, libraries.s, 1, context, &s));
  // Released before the runtime is opened, so the provider can reach the runtime only through the
  // reference the session kept.
  kvi_release(context);  // the session holds the context
  obThis* runtime = runtime_of(s);
  ASSERT_NE(nullptr, runtime);
  // 1 for the test, 1 for the context and 1 for the opened runtime.
  EXPECT_EQ(3u, provider.count) << "the context's reference and the runtime's";
  OB_OBJECT* service = nullptr;
  // Only the request matters here: the provider answers with failure, and the recorded name proves
  // the runtime asked it.
  kvole_context_service(runtime, "NoSuchService", nullptr, &service);
  EXPECT_EQ("NoSuchService;", provider.asked);

  // The session's context and a wrapped session's both stand for the
  // runtime's provider.
  KVISessionRuntime* wrapped = nullptr;
  // A second session object is put around the runtime that s already opened, so both must lead to
  // the same provider.
  ASSERT_EQ(0, CreateKVISessionRuntime(runtime, &wrapped));
  KVISession* wrapped_session = nullptr;
  ASSERT_EQ(0, kvi_query(wrapped, &IID_KVISession, (void**)&wrapped_session));
  for (KVISession* session : {s, wrapped_session}) {
    void* own = nullptr;
    ASSERT_EQ(0, session->ops->GetContext(session, &own));
    KVIContextProvider* face = nullptr;
    ASSERT_EQ(0, kvi_query(own, &IID_KVIContextProvider, (void**)&face));
    void* held = nullptr;
    EXPECT_EQ(0, face->ops->GetProvider(face, &held));
    EXPECT_EQ((void*)&provider.face, held);
    // GetProvider, the query and GetContext each gave a reference. All three go back in every
    // round, otherwise the count of 3 checked after the loop would not hold.
    kvi_release(held);
    kvi_release(face);
    kvi_release(own);
  }
  kvi_release(wrapped_session);
  kvi_release(wrapped);
  // Still 3: releasing the wrapper must not close the runtime, which belongs to s.
  EXPECT_EQ(3u, provider.count);

  const auto hook = runtime->error_hook;  // a packed field: read through a copy
  ASSERT_NE(nullptr, hook);
  // Both start at 7, a value neither check expects, so the 0 and the 1 below must have been
  // written by the hook.
  int32_t show = 7, action = 7;
  hook(nullptr, &show, &action);
  EXPECT_EQ(0, show) << "no message box for a session's runtime";
  EXPECT_EQ(1, action) << "the script goes on";
  EXPECT_EQ(0u, kvi_release(s));
  EXPECT_EQ(1u, provider.count) << "runtime and context gave their references back";
}

// The whole road of a generated component: an own-runtime session over a
// script library makes the instance by class name, and the runtime error
// its method raises reaches the calling thread as error information
// through the session's own error hook.
TEST_F(KVIOwnSessionTest, AComponentsRuntimeErrorReachesItsCallerThroughTheSessionsHook) {
  // A writable array, because mkdtemp replaces the X characters in place.
  char dir[] = "/tmp/kvisessionXXXXXX";
  ASSERT_NE(nullptr, mkdtemp(dir));
  const std::string library = std::string(dir) + "/boom.kvl";
  // Two methods are built: boom divides 1.0 by 0.0 without reading x, and twice returns x + x.
  ASSERT_EQ("", kvtest::build_script_library(library, "u_boom",
                                              "class u_boom : nonvisualobject\n"
                                              "  function double boom(long x)\n"
                                              "    push_const_double 1.0\n    push_const_double 0.0\n    div_double\n"
                                              "    return 1, 0\n  end\n"
                                              "  function long twice(long x)\n"
                                              "    push_local_var x\n    push_local_var x\n    add_long\n"
                                              "    return 1, 0\n  end\n"
                                              "endclass\n"));
  KVISession* s = open_session(library.c_str(), 1);
  ASSERT_NE(nullptr, s);
  Text name("u_boom");
  KVIInstance* instance = nullptr;
  ASSERT_EQ(0, s->ops->CreateInstance(s, name.s, (void**)&instance));
  ASSERT_NE(nullptr, instance);
  KVIValue* x = nullptr;
  ASSERT_EQ(0, CreateKVIValue(8, s, &x));
  x->ops->SetLong(x, 21);
  KVIArgument* a = nullptr;
  ASSERT_EQ(0, CreateKVIArgument(x, KVI_BY_VALUE, &a));
  Text twice("twice"), boom("boom");
  KVIValue* result = nullptr;
  // The call that succeeds comes first: 21 + 21 gives 42, which shows that instance, argument and
  // result work before an error is provoked.
  ASSERT_EQ(0, instance->ops->InvokeByName(instance, twice.s, &a, 1, &result, nullptr, nullptr));
  int32_t v = 0;
  EXPECT_EQ(0, result->ops->GetLong(result, &v));
  EXPECT_EQ(42, v);
  kvi_release(result);
  x->ops->SetLong(x, 1);
  // Clears the thread's error object, so that whatever GetErrorInfo finds afterwards was set by
  // the boom call.
  SetErrorInfo(0, nullptr);
  EXPECT_EQ(KVRESULT_FAIL, instance->ops->InvokeByName(instance, boom.s, &a, 1, nullptr, nullptr, nullptr));
  IErrorInfo* info = nullptr;
  // GetErrorInfo returns S_FALSE when there is none, so S_OK is itself part of the check. It also
  // passes ownership to the caller, hence the Release below.
  ASSERT_EQ(S_OK, GetErrorInfo(0, &info));
  BSTR source = nullptr, description = nullptr;
  info->lpVtbl->GetSource(info, &source);
  info->lpVtbl->GetDescription(info, &description);
  // A BSTR may be null, and a string cannot be built from a null pointer, so null is read as empty
  // text.
  std::u16string wide(description ? (const char16_t*)description : u"");
  EXPECT_EQ(u"Korvanthemis Generated Component", std::u16string(source ? (const char16_t*)source : u""));
  EXPECT_EQ(u"ゼロによる除算が行われました : 20501 :", wide) << "the runtime's text and number";
  SysFreeString(source);
  SysFreeString(description);
  info->lpVtbl->Release(info);
  kvi_release(a);
  kvi_release(x);
  EXPECT_EQ(0u, kvi_release(instance));
  EXPECT_EQ(0u, kvi_release(s));
  // The file has to go first, as rmdir removes only an empty directory.
  unlink(library.c_str());
  rmdir(dir);
}

}  // namespace
