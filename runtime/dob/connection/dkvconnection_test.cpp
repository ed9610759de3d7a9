// The distributed-object connection of a script connection object against
// the independent server of tools/dobpeer (serve.py) over loopback TCP and a
// named pipe: the logon and its refusal, remote instances and calls through
// their proxies, the error event's ignore, retry and substitute, the
// administrative requests and privileges, the "Local" driver, a lost link,
// and the deferred end of a connection whose call is still running.
#include <gtest/gtest.h>
#include <dlfcn.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/api/obfield.h"
#include "core/api/obglbsym.h"
#include "core/api/obinst.h"
#include "core/api/obliblist.h"
#include "core/api/obmgr.h"
#include "core/api/obproto.h"
#include "core/api/obremotecreate.h"
#include "core/api/otrefpak.h"
#include "core/api/otvalue.h"
#include "core/api/rtvmstate.h"
#include "dob/api/dkvconn.h"
#include "dob/transports/frame_peer.h"
#include "error_event_class.h"
#include "kvsysclass.h"
#include "kvsysslots.h"
#include "pasm.h"
#include "runtime_group.h"
#include "shdt.h"
#include <winsock.h>

namespace {

constexpr uint32_t kIgnore = KV_SYSVAL_EXCEPTIONACTION_EXCEPTIONIGNORE;
constexpr uint32_t kRetry = KV_SYSVAL_EXCEPTIONACTION_EXCEPTIONRETRY;
constexpr uint32_t kSubstitute = KV_SYSVAL_EXCEPTIONACTION_EXCEPTIONSUBSTITUTERETURNVALUE;
constexpr uint32_t kFailAction = KV_SYSVAL_EXCEPTIONACTION_EXCEPTIONFAIL;

std::string error_class(const std::string& name, uint32_t action) {
  return kvtest::error_event_class(
      name, "connection", "unsignedinteger errornumber, string errortext, string errorobject, string errorscript, "
                          "unsignedinteger errorline",
      action);
}

// A driver whose functions call the script connection object's methods
// (by their slots) on its argument ac, as a client script does.
const char* const kDriver =
    "class u_drive : nonvisualobject\n"
    "  field connectioninfo ii_info[]\n"
    "  function long of_info(connection ac)\n"
    "    push_local_var ac\n    push_this\n    push_const_ref member u_drive.ii_info\n    dot_lv 1\n"
    "    dotfunccall connection.46, 1, 0\n    pop_n_times 2\n    return 1, 0\n  end\n"
    "  function long of_connect(connection ac)\n"
    "    push_local_var ac\n    dotfunccall connection.41, 0, 0\n    pop_n_times 1\n    return 1, 0\n  end\n"
    "  function long of_disconnect(connection ac)\n"
    "    push_local_var ac\n    dotfunccall connection.42, 0, 0\n    pop_n_times 1\n    return 1, 0\n  end\n"
    "  function long of_create(connection ac)\n"
    "    local n_calc lo\n"
    "    push_local_var ac\n    push_local_var_rp lo\n"
    "    dotfunccall connection.43, 1, 0\n    pop_n_times 2\n    return 1, 0\n  end\n"
    "  function long of_create_named(connection ac, string as)\n"
    "    local n_calc lo\n"
    "    push_local_var ac\n    push_local_var_rp lo\n    push_local_var as\n"
    "    dotfunccall connection.44, 2, 0\n    pop_n_times 3\n    return 1, 0\n  end\n"
    "  function long of_call_f(connection ac)\n"
    "    local n_calc lo\n"
    "    push_local_var ac\n    push_local_var_rp lo\n"
    "    dotfunccall connection.43, 1, 0\n    pop_n_times 2\n"
    "    push_local_var lo\n    push_const_long 2\n    push_const_string \"x\"\n    copy_const_string 1\n"
    "    dotfunccall n_calc.f, 2, 0\n    pop_n_times 3\n    return 1, 0\n  end\n"
    "  function long of_stop_listening(connection ac)\n"
    "    push_local_var ac\n    dotfunccall connection.47, 0, 0\n    pop_n_times 1\n    return 1, 0\n  end\n"
    "  function long of_stop_connection(connection ac, string as)\n"
    "    push_local_var ac\n    push_local_var as\n"
    "    dotfunccall connection.48, 1, 0\n    pop_n_times 2\n    return 1, 0\n  end\n"
    "  function long of_errcode(connection ac)\n"
    "    push_local_var ac\n    dotfunccall connectobject.24, 0, 0\n    pop_n_times 1\n    return 1, 0\n  end\n"
    "  function string of_errtext(connection ac)\n"
    "    push_local_var ac\n    dotfunccall connectobject.23, 0, 0\n    pop_n_times 1\n    return 1, 0\n  end\n"
    "  function long of_set_driver(connection ac, string as)\n"
    "    push_local_var ac\n    push_local_var as\n    dotfunccall connectobject.25, 1, 0\n    pop_n_times 2\n"
    "    push_const_long 0\n    return 1, 0\n  end\n"
    "  function string of_driver(connection ac)\n"
    "    push_local_var ac\n    dotfunccall connectobject.26, 0, 0\n    pop_n_times 1\n    return 1, 0\n  end\n"
    "  function long of_set_trace(connection ac, string as)\n"
    "    push_local_var ac\n    push_local_var as\n    dotfunccall connectobject.29, 1, 0\n    pop_n_times 2\n"
    "    push_const_long 0\n    return 1, 0\n  end\n"
    "  function string of_trace(connection ac)\n"
    "    push_local_var ac\n    dotfunccall connectobject.30, 0, 0\n    pop_n_times 1\n    return 1, 0\n  end\n"
    "endclass\n";

class DkvConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(session_.opened());
    // The runtime library, whose handlers run the connections, stays mapped
    // to the end of the process: its transports' threads and its message
    // layer's manager outlive a session.
    if (void* lib = dlopen(kvtest::kRuntimeLibrary, RTLD_NOW | RTLD_NODELETE)) dlclose(lib);
    // The session's local session is made here, before the runtime
    // library's handlers would make one of their own.
    ASSERT_NE(ob_get_local_session(ctx()), nullptr);
    rt_vm_state(ctx())->error_no_box = 1;
    WSADATA data;
    ASSERT_EQ(0, WSAStartup(MAKEWORD(1, 1), &data));
    std::string error;
    const obtest::Assembly a = pasm_assemble(
        ctx(),
        "group \"" + obtest::program_dir() + "/dkvconn.kvl\" \"n_calc.udo\"\n"
        "class n_calc : nonvisualobject\n"
        "  function long f(long a, string b)\n    push_const_long 0\n    return 1, 0\n  end\n"
        "endclass\n"
        "class u_plain : connection\nendclass\n" + kDriver +
            error_class("u_ignore", kIgnore) + error_class("u_retry", kRetry) +
            error_class("u_subst", kSubstitute) + error_class("u_fail", kFailAction),
        &error);
    ASSERT_TRUE(a.ok) << error;
    for (const auto& [name, routine] : a.routines) routine.routine->source_length = 1;
    group_ = a.group_id;
    classes_ = a.classes;
    assembly_ = a;
    ASSERT_NE(ob_add_glbsym_class(ctx(), a.group, "n_calc", OB_GLB_DECL, 0, a.group_id, a.classes.at("n_calc"),
                                  OB_SYS_USEROBJECT),
              OB_NO_INDEX);
    ASSERT_EQ(pasm_write_library(ctx(), a.group_id), 0);
    const char* libraries[] = {a.library.c_str()};
    ASSERT_EQ(ob_set_liblist(ctx(), libraries, 1), 1);
  }
  void TearDown() override {
    driver_ = nullptr;
    for (OB_OBJECT* o : objects_) ob_destroy_obinst(ctx(), o);
    objects_.clear();
    peer_.Stop();
    WSACleanup();
  }
  obThis* ctx() { return session_.ctx(); }

  // A script connection object of the class; its handle holds the connect
  // object.
  OB_OBJECT* Script(const char* cls) {
    OB_OBJECT* o = ob_create_obinst(ctx(), OB_HNDL(group_, classes_.at(cls)));
    if (o) objects_.push_back(o);
    return o;
  }
  CONNECT_OBJECT* Handle(OB_OBJECT* script) {
    return reinterpret_cast<CONNECT_OBJECT*>(
        static_cast<uintptr_t>(ob_get_ulong_field(ctx(), script, KV_SYSFIELD_CONNECTOBJECT_HANDLE)));
  }
  // serve.py over TCP (or a named pipe) with the options; the script's
  // properties reach it.
  CONNECT_OBJECT* Served(OB_OBJECT* script, const std::vector<std::string>& options, bool pipe = false) {
    std::vector<std::string> args = {pipe ? "pipe" : "tcp"};
    if (pipe) args.push_back("dkvclients");
    args.insert(args.end(), options.begin(), options.end());
    EXPECT_TRUE(peer_.Start(args, "serve.py"));
    CONNECT_OBJECT* c = Handle(script);
    if (pipe) {
      EXPECT_EQ(peer_.Line(), "ready");
      c->SetProperty("__DriverName", "NamedPipes");
      c->SetProperty("__ApplicationName", "dkvclients");
    } else {
      const int port = peer_.Port();
      EXPECT_GT(port, 0);
      c->SetProperty("__DriverName", "Winsock");
      c->SetProperty("__Location", "127.0.0.1");
      c->SetProperty("__ApplicationName", std::to_string(port).c_str());
    }
    c->SetProperty("__UserId", "clerk");
    c->SetProperty("__Password", "pw");
    c->SetProperty("__ConnectString", "db=shop");
    return c;
  }
  // Calls f(3, "x") on the proxy: the long it answers, or -1 for null.
  int32_t CallF(OB_OBJECT* proxy, int32_t* status) {
    OT_DATA_NODE args[2] = {{3, OB_FLD_FLAGS_LONG, OT_LONG},
                            {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ob_dup_string(ctx(), "x"))),
                             OB_FLD_FLAGS_STRING, OT_STRING}};
    OT_DATA_NODE result{0, OT_FLAG_NULL, OT_ANY};
    *status = proxy->invoke_dynamic(nullptr, 0, "f", 2, args, &result);
    const int32_t value = (result.flags & OT_FLAG_NULL) ? -1 : static_cast<int32_t>(result.value);
    ot_free_out_node(ctx(), &result);
    return value;
  }
  // The driver's function on the script connection object (and a text, or
  // none); its result item.
  OT_DATA_NODE Run(OB_OBJECT* script, const std::string& name, const char* text = nullptr, bool with_text = false) {
    if (!driver_) driver_ = Script("u_drive");
    const obtest::AsmRoutine* r = assembly_.find("u_drive." + name);
    EXPECT_NE(r, nullptr) << name;
    if (!r) return {};
    const uint32_t slot = ob_get_vtable_id_from_proto_id(ctx(), OB_HNDL(group_, classes_.at("u_drive")), r->proto);
    OT_DATA_NODE args[2] = {
        {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(script)), 0x0500,
         static_cast<uint16_t>(KV_SYSCLASS_CONNECTION | 0xC000)},
        text ? OT_DATA_NODE{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ob_dup_string(ctx(), text))), 0x0D00,
                            OT_STRING}
             : OT_DATA_NODE{0, 0x0D01, OT_STRING}};
    OT_DATA_NODE result{};
    EXPECT_EQ(ob_invoke_static(driver_, nullptr, slot, with_text ? 2 : 1, args, &result), OB_S_OK) << name;
    return result;
  }
  std::string Number(OB_OBJECT* script, const std::string& name, const char* text = nullptr, bool with_text = false) {
    OT_DATA_NODE r = Run(script, name, text, with_text);
    const std::string out = (r.flags & OT_FLAG_NULL) ? "null" : std::to_string(static_cast<int32_t>(r.value));
    ot_free_out_node(ctx(), &r);
    return out;
  }
  std::string Text(OB_OBJECT* script, const std::string& name) {
    OT_DATA_NODE r = Run(script, name);
    const char* value = (r.flags & OT_FLAG_NULL) ? nullptr : static_cast<const char*>(ot_get_valptr(ctx(), &r));
    const std::string out = value ? value : "(null)";
    ot_free_out_node(ctx(), &r);
    return out;
  }

  // The peer's next line that starts with "got".
  std::string Got() {
    for (std::string l = peer_.Line(); !l.empty(); l = peer_.Line())
      if (l.rfind("got", 0) == 0) return l;
    return "";
  }

  // The peer's remaining lines (up to its end) that start with the text.
  int Count(const std::string& start) {
    int n = 0;
    for (const std::string& l : peer_.Rest()) n += l.rfind(start, 0) == 0 ? 1 : 0;
    return n;
  }

  obtest::RuntimeGroupSession session_{kvtest::kRuntimeLibrary};
  obtest::Assembly assembly_;
  OB_OBJECT* driver_ = nullptr;
  uint16_t group_ = 0;
  std::map<std::string, uint16_t> classes_;
  std::vector<OB_OBJECT*> objects_;
  transporttest::FramePeer peer_;
};

class DkvConnectionOver : public DkvConnectionTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    DkvConnectionTest::SetUp();
    run_ = std::string(::testing::TempDir()) + "dkvconn_pipes";
    mkdir(run_.c_str(), 0700);
    const char* old = getenv("XDG_RUNTIME_DIR");
    had_ = old != nullptr;
    if (old) old_ = old;
    setenv("XDG_RUNTIME_DIR", run_.c_str(), 1);
  }
  void TearDown() override {
    DkvConnectionTest::TearDown();
    if (had_)
      setenv("XDG_RUNTIME_DIR", old_.c_str(), 1);
    else
      unsetenv("XDG_RUNTIME_DIR");
  }
  std::string run_, old_;
  bool had_ = false;
};

TEST_P(DkvConnectionOver, ALogonCreatesARemoteObjectWhoseCallsTravelToTheServer) {
  OB_OBJECT* script = Script("u_plain");
  ASSERT_NE(script, nullptr);
  CONNECT_OBJECT* c = Served(script, {"privilege=1", "instance=9", "result=5"}, GetParam());
  ASSERT_EQ(c->Connect(), 0) << c->GetErrorText();
  EXPECT_EQ(Got(), "got CREATE_SESSION user=clerk password=pw connect=db=shop");
  CONNECT_OBJECT* connection = Handle(script);
  ASSERT_NE(connection, c) << "the connection took the connect object's place";
  EXPECT_EQ(connection->IsConnected(), 1);
  void* self = nullptr;
  EXPECT_EQ(connection->QueryInterface(DKV_IID_CONNECTION, &self), 0);
  EXPECT_EQ(self, connection);
  EXPECT_EQ(connection->Connect(), DKV_E_ALREADY_CONNECTED);
  EXPECT_EQ(connection->GetErrorCode(), 50) << "the second connect's number (20550) reaches the script";

  OB_OBJECT* proxy = nullptr;
  ASSERT_EQ(connection->CreateInstance("n_calc", nullptr, &proxy, 0), 0) << connection->GetErrorText();
  ASSERT_NE(proxy, nullptr);
  EXPECT_EQ(Got(), "got CREATE_INSTANCE n_calc");
  uint32_t word = 0;
  EXPECT_EQ(ob_remote_object_word(proxy, &word), 0);
  EXPECT_EQ(word, 9u);
  int32_t status = 0;
  EXPECT_EQ(CallF(proxy, &status), 5);
  EXPECT_GE(status, 0);
  const std::string invoke = Got();
  EXPECT_EQ(invoke, "got INVOKE 9 f  2:3 6:'x'") << "by name, no signature, the two values";

  EXPECT_EQ(connection->Disconnect(), 0);
  EXPECT_EQ(Got(), "got DISCONNECT");
  EXPECT_EQ(connection->IsConnected(), 0);
}

// The script's view: the methods' long results are error numbers (50 for
// a failure without one, or an administrative call on no connection).
TEST_F(DkvConnectionTest, AClientScriptConnectsCreatesAndSeesErrorNumbers) {
  OB_OBJECT* script = Script("u_plain");
  EXPECT_EQ(Number(script, "of_errcode"), "0") << "a new connection holds no error";
  EXPECT_EQ(Text(script, "of_errtext"), "");
  EXPECT_EQ(Number(script, "of_stop_listening"), "50") << "no connection yet";
  EXPECT_EQ(Number(script, "of_stop_connection", "Connection:7", true), "50");
  Served(script, {"privilege=2", "instance=3"});
  EXPECT_EQ(Text(script, "of_driver"), "Winsock");
  Number(script, "of_set_driver", nullptr, true);
  EXPECT_EQ(Text(script, "of_driver"), "Winsock") << "a null driver name keeps the driver";
  EXPECT_EQ(Number(script, "of_connect"), "0");
  EXPECT_EQ(Got().rfind("got CREATE_SESSION user=clerk", 0), 0u);
  EXPECT_EQ(Number(script, "of_connect"), "50") << "connected already: 20550's number";
  EXPECT_EQ(Number(script, "of_create"), "0");
  EXPECT_EQ(Got(), "got CREATE_INSTANCE n_calc") << "the declared class of the variable";
  EXPECT_EQ(Got(), "got RELEASE_INSTANCE 3") << "the local variable's end lets the remote object go";
  EXPECT_EQ(Number(script, "of_create_named", "n_other", true), "0");
  EXPECT_EQ(Got(), "got CREATE_INSTANCE n_other") << "the named remote class; the proxy is a local n_calc";
  EXPECT_EQ(Got(), "got RELEASE_INSTANCE 3");
  EXPECT_EQ(Number(script, "of_create_named", nullptr, true), "null") << "a null class name sends nothing";
  EXPECT_EQ(Number(script, "of_stop_connection", "Connection:7", true), "0");
  EXPECT_EQ(Got(), "got STOP_CONNECT Connection:7 0");
  EXPECT_EQ(Number(script, "of_disconnect"), "0");
  EXPECT_EQ(Got(), "got DISCONNECT");
  EXPECT_EQ(Number(script, "of_disconnect"), "57") << "not connected: 20557";
}

// A script's call of a remote object's function answers the value the
// server replied.
TEST_F(DkvConnectionTest, AScriptsCallOfARemoteFunctionAnswersTheRepliedValue) {
  OB_OBJECT* script = Script("u_plain");
  Served(script, {"privilege=1", "instance=4", "result=77"});
  EXPECT_EQ(Number(script, "of_connect"), "0");
  EXPECT_EQ(Got().rfind("got CREATE_SESSION", 0), 0u);
  EXPECT_EQ(Number(script, "of_call_f"), "77");
  EXPECT_EQ(Got(), "got CREATE_INSTANCE n_calc");
  EXPECT_EQ(Got().rfind("got INVOKE 4 f", 0), 0u);
}

INSTANTIATE_TEST_SUITE_P(Transports, DkvConnectionOver, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "NamedPipes" : "Winsock"; });

// A disconnect that comes while a call is in progress waits for its end;
// so does the end of the script object, whose connection is then
// disconnected and released once.
TEST_F(DkvConnectionTest, ADisconnectOrDestroyDuringACallWaitsForItsEnd) {
  for (bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "destroy" : "disconnect");
    OB_OBJECT* script = Script("u_plain");
    CONNECT_OBJECT* c = Served(script, {});
    ASSERT_EQ(c->Connect(), 0);
    EXPECT_EQ(Got().rfind("got CREATE_SESSION", 0), 0u);
    auto* connection = static_cast<DKV_ConnectionBase*>(Handle(script));
    SMIMSG* message = connection->Connection()->CreateMessage();
    ASSERT_GE(dkvsess_write_get_connection_info(message, 1), 0);
    ASSERT_GE(connection->SendRequest(message, 1), 0);
    EXPECT_EQ(connection->CallsInProgress(), 1u);
    if (destroy) {
      ob_destroy_obinst(ctx(), script);
      objects_.pop_back();
    } else {
      EXPECT_EQ(connection->Disconnect(), 0);
    }
    EXPECT_EQ(connection->IsConnected(), 1) << "nothing happens before the call ends";
    uint32_t sequence = 0;
    message->GetSequenceNumber(&sequence);
    SMIMSG* reply = nullptr;
    // The end of the call disconnects; after a destroy it also releases
    // the connection, which is gone then (the sanitizer build sees any
    // later use).
    EXPECT_EQ(connection->ReceiveReply(sequence, &reply), 0);
    if (reply) reply->Release();
    message->Release();
    if (!destroy) {
      EXPECT_EQ(connection->CallsInProgress(), 0u);
      EXPECT_EQ(connection->IsConnected(), 0) << "the call's end disconnected";
    }
    EXPECT_EQ(Count("got DISCONNECT"), 1);
    peer_.Stop();
  }
}

// A link that ends while a call waits for its reply ends the call with the
// abnormal end of the request: a link the server closes, and one it ends in
// order (the transport's control frame, no forced disconnection before it),
// which once left the call waiting for ever.
TEST_F(DkvConnectionTest, ALostLinkEndsTheWaitingCall) {
  for (const char* how : {"lose=6", "end=6"}) {
    SCOPED_TRACE(how);
    OB_OBJECT* script = Script("u_plain");
    CONNECT_OBJECT* c = Served(script, {how});
    ASSERT_EQ(c->Connect(), 0);
    CONNECT_OBJECT* connection = Handle(script);
    OB_OBJECT* proxy = nullptr;
    ASSERT_EQ(connection->CreateInstance("n_calc", nullptr, &proxy, 0), 0);
    int32_t status = 0;
    ctx()->stop = 0;
    EXPECT_EQ(CallF(proxy, &status), -1);
    EXPECT_LT(status, 0);
    ctx()->stop = 0;
    const std::string text = connection->GetErrorText() ? connection->GetErrorText() : "";
    EXPECT_EQ(connection->GetErrorCode(), 55) << text;
    std::vector<std::string> lines;
    for (std::string l = peer_.Line(); !l.empty() && l != "done"; l = peer_.Line()) lines.push_back(l);
    EXPECT_NE(std::find(lines.begin(), lines.end(), how[0] == 'l' ? "lost" : "ended"), lines.end());
    peer_.Stop();
  }
}

// A server that closes its link right behind a reply: the reply came
// before the link's end and is what the call answers, the call's result
// and a DISCONNECT's success alike. Each case is served a few times, since
// the waiting thread may take the reply before the link's end is read.
TEST_F(DkvConnectionTest, AReplyFollowedByTheLinksEndIsStillTheAnswer) {
  for (int round = 0; round < 4; ++round) {
    {
      OB_OBJECT* script = Script("u_plain");
      CONNECT_OBJECT* c = Served(script, {"closeafter=6"});
      ASSERT_EQ(c->Connect(), 0) << c->GetErrorText();
      CONNECT_OBJECT* connection = Handle(script);
      OB_OBJECT* proxy = nullptr;
      ASSERT_EQ(connection->CreateInstance("n_calc", nullptr, &proxy, 0), 0) << connection->GetErrorText();
      int32_t status = 0;
      ctx()->stop = 0;
      EXPECT_EQ(CallF(proxy, &status), 5) << round;
      EXPECT_GE(status, 0) << round;
      ctx()->stop = 0;
      peer_.Stop();
    }
    {
      OB_OBJECT* script = Script("u_plain");
      CONNECT_OBJECT* c = Served(script, {"closeafter=2"});
      ASSERT_EQ(c->Connect(), 0) << c->GetErrorText();
      CONNECT_OBJECT* connection = Handle(script);
      EXPECT_EQ(connection->Disconnect(), 0) << round << ": " << (connection->GetErrorText() ? connection->GetErrorText() : "");
      EXPECT_EQ(connection->IsConnected(), 0);
      peer_.Stop();
    }
  }
}

TEST_F(DkvConnectionTest, AServerThatRefusesTheLogonEndsTheConnectionAndNamesTheUser) {
  OB_OBJECT* script = Script("u_plain");
  CONNECT_OBJECT* c = Served(script, {"privilege=0"});
  EXPECT_EQ(c->Connect(), DKV_E_LOGON_REFUSED);
  EXPECT_EQ(Got(), "got CREATE_SESSION user=clerk password=pw connect=db=shop");
  EXPECT_EQ(Handle(script), c) << "the connect object stays";
  EXPECT_EQ(c->IsConnected(), 0);
  const std::string text = c->GetErrorText() ? c->GetErrorText() : "";
  EXPECT_NE(text.find("'clerk'"), std::string::npos) << text;
  EXPECT_EQ(peer_.Line(), "sent 82");
  EXPECT_EQ(peer_.Line(), "closed") << "the client ended the link";
}

// The error event of the script connection object decides what a failed
// request becomes: a retry sends it again, an ignore gives 0x42134 and no
// object, an unhandled failure is the result.
TEST_F(DkvConnectionTest, TheErrorEventRetriesOrIgnoresAFailedCreate) {
  const struct {
    const char* cls;
    int32_t result;
    bool made;
    int creates;
  } cases[] = {
      {"u_retry", 0, true, 2},
      {"u_ignore", DKV_S_IGNORED, false, 1},
      {"u_fail", DKV_E_REMOTE_ERROR, false, 1},
      {"u_plain", DKV_E_REMOTE_ERROR, false, 1},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.cls);
    OB_OBJECT* script = Script(t.cls);
    CONNECT_OBJECT* c = Served(script, {"fail=3:1"});
    ASSERT_EQ(c->Connect(), 0);
    CONNECT_OBJECT* connection = Handle(script);
    OB_OBJECT* proxy = reinterpret_cast<OB_OBJECT*>(&proxy);
    EXPECT_EQ(connection->CreateInstance("n_calc", nullptr, &proxy, 0), t.result);
    EXPECT_EQ(proxy != nullptr, t.made);
    if (t.result < 0) {
      const std::string text = connection->GetErrorText() ? connection->GetErrorText() : "";
      EXPECT_NE(text.find("remote failure"), std::string::npos) << text;
    }
    EXPECT_EQ(connection->Disconnect(), 0);
    EXPECT_EQ(Count("got CREATE_INSTANCE"), t.creates);
    peer_.Stop();
  }
}

// A failed call of a proxy goes to the same event: a substitution gives its
// value, an ignore a null result, a retry the server's second answer; an
// unhandled one is raised in the calling session.
TEST_F(DkvConnectionTest, TheErrorEventDecidesWhatAFailedCallAnswers) {
  const struct {
    const char* cls;
    int32_t value;  // -1 for null
    bool failed;
    int invokes;
  } cases[] = {
      {"u_subst", 5, false, 1},
      {"u_ignore", -1, false, 1},
      {"u_retry", 8, false, 2},
      {"u_fail", -1, true, 1},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.cls);
    OB_OBJECT* script = Script(t.cls);
    CONNECT_OBJECT* c = Served(script, {"fail=6:1", "result=8"});
    ASSERT_EQ(c->Connect(), 0);
    CONNECT_OBJECT* connection = Handle(script);
    OB_OBJECT* proxy = nullptr;
    ASSERT_EQ(connection->CreateInstance("n_calc", nullptr, &proxy, 0), 0);
    int32_t status = 0;
    ctx()->stop = 0;
    EXPECT_EQ(CallF(proxy, &status), t.value);
    EXPECT_EQ(status < 0, t.failed) << std::hex << status;
    ctx()->stop = 0;
    EXPECT_EQ(connection->Disconnect(), 0);
    EXPECT_EQ(Count("got INVOKE"), t.invokes);
    peer_.Stop();
  }
}

TEST_F(DkvConnectionTest, AdministrationNeedsPrivilegeTwoAndReachesTheServer) {
  OB_OBJECT* ordinary = Script("u_plain");
  CONNECT_OBJECT* c = Served(ordinary, {"privilege=1"});
  ASSERT_EQ(c->Connect(), 0);
  Got();
  auto* connection = static_cast<DKV_ConnectionBase*>(Handle(ordinary));
  EXPECT_EQ(connection->RemoteStopListening(), DKV_E_NEEDS_ADMINISTRATOR);
  EXPECT_EQ(connection->RemoteStopConnection("Connection:7"), DKV_E_NEEDS_ADMINISTRATOR);
  DKV_CONNECTION_INFO_LIST list;
  EXPECT_EQ(connection->GetConnectionInfo(&list), 0) << "information needs no administrator";
  ASSERT_EQ(list.count, 1u);
  EXPECT_STREQ(list.head->record->clientId, "Connection:7");
  EXPECT_STREQ(list.head->record->connectString, "db=shop");
  dkvsess_free_connection_info_list(&list);
  EXPECT_EQ(Got(), "got GET_CONNECTION_INFO 1") << "no administrative request went out";
  DKV_SESSION_INFO_LIST sessions;
  EXPECT_LT(connection->GetSessionInfo(&sessions), 0);
  EXPECT_EQ(sessions.count, 0u);
  EXPECT_EQ(Got(), "got GET_SESSION_INFO 1");
  EXPECT_EQ(connection->Disconnect(), 0);
  peer_.Stop();

  OB_OBJECT* admin = Script("u_plain");
  c = Served(admin, {"privilege=2"});
  ASSERT_EQ(c->Connect(), 0);
  Got();
  connection = static_cast<DKV_ConnectionBase*>(Handle(admin));
  EXPECT_EQ(connection->RemoteStopConnection("Connection:7"), 0);
  EXPECT_EQ(Got(), "got STOP_CONNECT Connection:7 0");
  EXPECT_EQ(connection->RemoteStopListening(), 0);
  EXPECT_EQ(Got(), "got STOP_SERVER 0");
  EXPECT_EQ(connection->Disconnect(), 0);
}

// The trace property from a script: the options text as last set (empty
// before), kept by the connection that takes the connect object's place.
TEST_F(DkvConnectionTest, TheTracePropertyGivesBackTheOptionsText) {
  OB_OBJECT* script = Script("u_plain");
  EXPECT_EQ(Text(script, "of_trace"), "");
  Number(script, "of_set_trace", "Connection=1,SmiCalls=1", true);
  EXPECT_EQ(Text(script, "of_trace"), "Connection=1,SmiCalls=1");
  Number(script, "of_set_trace", nullptr, true);
  EXPECT_EQ(Text(script, "of_trace"), "Connection=1,SmiCalls=1") << "a null text changes nothing";
  CONNECT_OBJECT* c = Served(script, {"privilege=1"});
  ASSERT_EQ(c->Connect(), 0);
  ASSERT_NE(Handle(script), c);
  EXPECT_EQ(Text(script, "of_trace"), "Connection=1,SmiCalls=1");
  Number(script, "of_set_trace", "", true);
  EXPECT_EQ(Text(script, "of_trace"), "");
  EXPECT_EQ(Handle(script)->Disconnect(), 0);
}

// getserverinfo from a script: the server's records land in the elements
// of the driver's unbounded connectioninfo array, which is made on first
// use; later calls fill the same element, and elements after the last
// record keep what they held.
TEST_F(DkvConnectionTest, GetServerInfoFillsTheScriptsConnectionInfoArray) {
  OB_OBJECT* script = Script("u_plain");
  EXPECT_EQ(Number(script, "of_info"), "0") << "no connection yet: nothing is asked";
  const uint32_t field = ob_get_first_user_field(ctx(), driver_);
  uint32_t count = 0;
  EXPECT_EQ(ob_get_array_field(ctx(), driver_, field, &count) ? count : 0u, 0u);
  CONNECT_OBJECT* c = Served(script, {"privilege=1"});
  ASSERT_EQ(c->Connect(), 0);
  Got();
  ASSERT_EQ(Number(script, "of_info"), "1");
  EXPECT_EQ(Got(), "got GET_CONNECTION_INFO 1");
  OB_NARRAY* array = ob_get_array_field(ctx(), driver_, field, &count);
  ASSERT_NE(array, nullptr);
  ASSERT_EQ(count, 1u);
  auto element = [&](uint32_t n) {
    OT_DATA_NODE* item = ob_array_item(ctx(), ob_get_array_field(ctx(), driver_, field, &count), n);
    return item && !(item->flags & OT_FLAG_NULL) ? reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(item->value))
                                                 : nullptr;
  };
  auto text = [&](OB_OBJECT* o, uint32_t f) {
    const OT_DATA_NODE* item = ob_get_field_data(ctx(), o, f);
    const char* value = item && !(item->flags & OT_FLAG_NULL) ? static_cast<const char*>(ot_get_valptr(ctx(), item))
                                                              : nullptr;
    return std::string(value ? value : "(null)");
  };
  OB_OBJECT* first = element(1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(text(first, KV_SYSFIELD_CONNECTIONINFO_LOCATION), "127.0.0.1");
  EXPECT_EQ(text(first, KV_SYSFIELD_CONNECTIONINFO_USERID), "clerk");
  EXPECT_EQ(text(first, KV_SYSFIELD_CONNECTIONINFO_CLIENTID), "Connection:7");
  EXPECT_EQ(text(first, KV_SYSFIELD_CONNECTIONINFO_CONNECTUSERID), "scott");
  EXPECT_EQ(text(first, KV_SYSFIELD_CONNECTIONINFO_CONNECTSTRING), "db=shop");
  EXPECT_EQ(ob_get_long_field(ctx(), first, KV_SYSFIELD_CONNECTIONINFO_CALLCOUNT), 3);
  const OT_DATA_NODE* busy = ob_get_field_data(ctx(), first, KV_SYSFIELD_CONNECTIONINFO_BUSY);
  EXPECT_EQ(busy->type, OT_BOOLEAN);
  EXPECT_EQ(busy->value & 0xFFFFu, 1u);
  for (uint32_t f : {KV_SYSFIELD_CONNECTIONINFO_CONNECTTIME, KV_SYSFIELD_CONNECTIONINFO_LASTCALLTIME}) {
    const OT_DATA_NODE* item = ob_get_field_data(ctx(), first, f);
    ASSERT_EQ(item->type, OT_DATETIME);
    ASSERT_FALSE(item->flags & OT_FLAG_NULL);
    const auto* time = static_cast<const SH_TIME*>(ot_get_valptr(ctx(), item));
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->month, 0);
    EXPECT_EQ(time->day, 1);
    EXPECT_EQ(time->hour, 20);
  }

  // A second element of the script's own, and a changed first one.
  OT_DATA_NODE* second = ot_array_index(ctx(), array, 1);
  ASSERT_NE(second, nullptr);
  OB_OBJECT* kept = ob_create_obinst(ctx(), OB_HNDL(ctx()->system_group_id, KV_SYSCLASS_CONNECTIONINFO));
  ASSERT_TRUE(kept && ot_assign_lvalue_obinst(ctx(), second, kept, 0));
  OT_DATA_NODE mine{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ob_dup_string(ctx(), "mine"))),
                    OB_FLD_FLAGS_STRING, OT_STRING};
  ASSERT_TRUE(ot_assign_lvalue_any(ctx(), ob_instance_lv(ctx(), kept, KV_SYSFIELD_CONNECTIONINFO_LOCATION), &mine,
                                   OT_STRING));
  ob_set_long_field(ctx(), first, KV_SYSFIELD_CONNECTIONINFO_CALLCOUNT, 99);
  ASSERT_EQ(ob_get_long_field(ctx(), first, KV_SYSFIELD_CONNECTIONINFO_CALLCOUNT), 99);
  EXPECT_EQ(Number(script, "of_info"), "1");
  EXPECT_EQ(Got(), "got GET_CONNECTION_INFO 1");
  EXPECT_EQ(element(1), first) << "the element is filled, not replaced";
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(ob_get_long_field(ctx(), first, KV_SYSFIELD_CONNECTIONINFO_CALLCOUNT), 3);
  EXPECT_EQ(element(2), kept);
  EXPECT_EQ(text(kept, KV_SYSFIELD_CONNECTIONINFO_LOCATION), "mine");
  EXPECT_EQ(Handle(script)->Disconnect(), 0);
}

TEST_F(DkvConnectionTest, TheLocalDriverLogsOnWithoutAServerAndMakesLocalObjects) {
  OB_OBJECT* script = Script("u_plain");
  CONNECT_OBJECT* c = Handle(script);
  c->SetProperty("__DriverName", "local");
  ASSERT_EQ(c->Connect(), 0);
  auto* connection = static_cast<DKV_ConnectionBase*>(Handle(script));
  ASSERT_NE(static_cast<CONNECT_OBJECT*>(connection), c);
  EXPECT_EQ(connection->RemoteServer()->PeerSessionId(), 0xFFFFFFFFu);
  OB_OBJECT* made = nullptr;
  ASSERT_EQ(connection->CreateInstance("n_calc", nullptr, &made, 0), 0);
  ASSERT_NE(made, nullptr);
  uint32_t word = 0;
  EXPECT_EQ(ob_remote_object_word(made, &word), OB_E_NOINTERFACE) << "a local object";
  objects_.push_back(made);
  EXPECT_EQ(connection->CreateInstance("n_nothing", nullptr, &made, 0), DKV_E_CLASS_NOT_FOUND);
  // The session's own creation raised its error too: the scripts go on.
  ctx()->stop = 0;
  DKV_CONNECTION_INFO_LIST list;
  DKV_SESSION_INFO_LIST sessions;
  EXPECT_EQ(connection->RemoteStopListening(), DKV_E_LOCAL_DRIVER);
  EXPECT_EQ(connection->RemoteStopConnection("Connection:1"), DKV_E_LOCAL_DRIVER);
  EXPECT_EQ(connection->GetConnectionInfo(&list), DKV_E_LOCAL_DRIVER);
  EXPECT_EQ(connection->GetSessionInfo(&sessions), DKV_E_LOCAL_DRIVER);
  EXPECT_EQ(connection->Disconnect(), 0) << "no DISCONNECT to send";
  EXPECT_EQ(connection->IsConnected(), 0);
  EXPECT_EQ(connection->Disconnect(), DKV_E_NOT_CONNECTED);
}

}  // namespace
