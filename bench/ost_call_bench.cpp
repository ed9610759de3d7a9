// Proxy calls (long, string) -> long through an application-server
// connection to a component of the omniORB session manager, against
// omniORB's own C++ client calling the same component of the same server,
// in the same run. The ratio (ours / omniORB, below 1 means ours is faster)
// is printed at the end.
#include <benchmark/benchmark.h>
#include <stdio.h>

#include <string>

#include <omniORB4/CORBA.h>

#include "core/api/obglbsym.h"
#include "core/api/obmgr.h"
#include "core/api/obproto.h"
#include "core/api/obreqqueue.h"
#include "core/api/otvalue.h"
#include "core/api/rtvmstate.h"
#include "dob/api/ostrel.h"
#include "omni_peer.h"
#include "ostrel_test_connect.h"
#include "ratio_reporter.h"
#include "runtime_group.h"
#include "sessionmgr.hh"

namespace {

// The fixed count becomes part of each benchmark's reported name, so main builds the same suffix
// from it to find the two results.
constexpr int kCalls = 5000;
// Both clients send this text. The component answers the number plus the text's length, so 30
// comes back as 30 + 12 = 42.
constexpr const char* kText = "twelve bytes";

struct Road {
  kvtest::OmniPeerProcess peer{KV_BIN_DIR "/omnipeer_sessionmgr",
                               {"--user", "clerk:secret", "--component", "shop/n_order"}};
  obtest::RuntimeGroupSession session{kvtest::kRuntimeLibrary};
  TestConnect* connect = nullptr;
  OST_CONNECTION* connection = nullptr;
  OB_OBJECT* proxy = nullptr;
  uint16_t slot = 0xFFFF;
  CORBA::ORB_var orb;
  KvTest::Instance_var instance;

  // Stops at the first step that fails and leaves the later members null or nil. The caller runs
  // close after a failure too, so close tests the pointers before using them.
  bool open(int argc, char** argv) {
    if (peer.first_line() != "ready" || !session.opened()) return false;
    obThis* ctx = session.ctx();
    rt_vm_state(ctx)->error_no_box = 1;
    std::string error;
    // This local n_order gives the proxy its method signature. Its body answers 0, so main's check
    // for 42 fails if a call runs here and not on the server.
    const obtest::Assembly a = pasm_assemble(ctx,
                                             "group \"" + obtest::program_dir() +
                                                 "/bench.kvl\" \"n_order.udo\"\n"
                                                 "class n_order : nonvisualobject\n"
                                                 "  function long of_count(long al_n, string as_text)\n"
                                                 "    push_const_long 0\n    return 1, 0\n  end\n"
                                                 "endclass\n",
                                             &error);
    if (!a.ok) return false;
    ob_add_glbsym_class(ctx, a.group, "n_order", OB_GLB_DECL, 0, a.group_id, a.classes.at("n_order"),
                        OB_SYS_USEROBJECT);
    if (pasm_write_library(ctx, a.group_id) != 0) return false;
    const char* libraries[] = {a.library.c_str()};
    if (ob_set_liblist(ctx, libraries, 1) != 1 || ob_create_request_queue(ctx) != 0) return false;
    // The slot is resolved once, outside the timed loop; call_ours hands it straight to
    // invoke_static.
    slot = ob_get_vtable_id_from_proto_id(ctx, OB_HNDL(a.group_id, a.classes.at("n_order")),
                                          a.routines.at("n_order.of_count").proto);
    const std::string address = "127.0.0.1:" + std::to_string(peer.port());
    connect = new TestConnect;
    // This reference, like the connection's below, is held by Road and given back in close.
    connect->AddRef();
    // User and password are those the peer was started with, and "shop" with the class name
    // n_order gives the component shop/n_order that omniORB's client looks up below.
    for (auto [name, value] : {std::pair<const char*, const char*>{"__DriverName", "Ostrel"},
                               {"__UserId", "clerk"},
                               {"__Password", "secret"},
                               {"__ApplicationName", "shop"}})
      connect->SetProperty(name, value);
    connect->SetProperty("__Location", address.c_str());
    connection = ostconn_new(ob_get_local_session(ctx), connect, nullptr, nullptr);
    connection->AddRef();
    if (connection->Connect() != 0 || connection->CreateInstance("n_order", nullptr, &proxy, 0) != 0) return false;

    // omniORB's client reaches an instance of the same component.
    orb = CORBA::ORB_init(argc, argv);
    CORBA::Object_var obj = orb->string_to_object(("corbaloc:iiop:" + address + "/SessionManager").c_str());
    // Each step needs the object from the one before: the manager logs in, the session finds the
    // component's factory, and the factory makes the instance. All of it is set-up, so only
    // of_count itself is timed.
    SessionManager::Manager_var manager = SessionManager::Manager::_narrow(obj);
    SessionManager::Session_var server_session = manager->createSession("clerk", "secret");
    CORBA::Object_var home = server_session->lookup("shop/n_order");
    SessionManager::Factory_var factory = SessionManager::Factory::_narrow(home);
    CORBA::Object_var made = factory->create();
    instance = KvTest::Instance::_narrow(made);
    return !CORBA::is_nil(instance);
  }

  // The argument nodes are filled anew for each call, so the copy of the text is part of the
  // measured time. A node's value has 32 bits: the long is stored in it directly, the string as
  // its address.
  int32_t call_ours(int32_t n) {
    obThis* ctx = session.ctx();
    OT_DATA_NODE args[2] = {{static_cast<uint32_t>(n), 0x1D00, OT_LONG},
                            {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ob_dup_string(ctx, kText))), 0x0D00,
                             OT_STRING}};
    OT_DATA_NODE result{};
    proxy->invoke_static(nullptr, slot, 2, args, &result);
    return static_cast<int32_t>(result.value);
  }

  void close() {
    // The proxy goes first, while its connection is still up, and the connection is disconnected
    // before its reference is dropped. Likewise the instance reference is cleared before the ORB
    // is destroyed.
    if (proxy) proxy->destroy(1, 1);
    if (connection) {
      connection->Disconnect();
      connection->Release();
    }
    if (connect) connect->Release();
    instance = KvTest::Instance::_nil();
    if (!CORBA::is_nil(orb)) orb->destroy();
    ob_release_request_queue(session.ctx());
  }
};

// Benchmark functions receive only their State, so they reach the road through this pointer, which
// main sets once both clients have answered correctly.
Road* g_road = nullptr;

void BM_ProxyCall(benchmark::State& state) {
  int32_t n = 0;
  for (auto _ : state) benchmark::DoNotOptimize(g_road->call_ours(n++));
}
// Wall time is used because much of a call is spent waiting for another process, which this
// process's CPU time would not show.
BENCHMARK(BM_ProxyCall)->Iterations(kCalls)->UseRealTime();

void BM_OmniOrbClient(benchmark::State& state) {
  int32_t n = 0;
  for (auto _ : state) benchmark::DoNotOptimize(g_road->instance->of_count__LLS(n++, kText));
}
BENCHMARK(BM_OmniOrbClient)->Iterations(kCalls)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  Road road;
  if (!road.open(argc, argv)) {
    fprintf(stderr, "ost_call_bench: the session manager peer or the connection could not be set up\n");
    road.close();
    return 1;
  }
  if (road.call_ours(30) != 30 + static_cast<int32_t>(strlen(kText)) ||
      road.instance->of_count__LLS(30, kText) != 30 + static_cast<int32_t>(strlen(kText))) {
    fprintf(stderr, "ost_call_bench: the calls do not reach the component\n");
    road.close();
    return 1;
  }
  g_road = &road;
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const std::string it = "/iterations:" + std::to_string(kCalls) + "/real_time";
  reporter.print_ratio("BM_ProxyCall" + it, "BM_OmniOrbClient" + it);
  g_road = nullptr;
  road.close();
  return 0;
}
