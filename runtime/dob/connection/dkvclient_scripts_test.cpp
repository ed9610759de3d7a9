// Client scripts end to end against tools/dobpeer/serve.py: a call that the
// server answers only after calling back into one of the client's own
// objects, a forced disconnection and a lost link as the script's error
// event sees them, a proxy made remote through createinstancefromproxy,
// the connection's trace lines in the connect object's log, and the
// password kept out of that log.
#include <unistd.h>

#include <algorithm>

#include "core/api/obreqqueue.h"
#include "core/api/obsession.h"
#include "dkvconnection_fixture.h"
#include "hostfile.h"
#include "memory_bytes.h"

namespace {

using namespace dkvconntest;

class DkvClientScripts : public DkvConnectionOver {
 protected:
  uint32_t Field(OB_OBJECT* o, const char* cls, const char* field) {
    return ob_get_ulong_field(ctx(), o, FieldIndex(cls, field));
  }
  std::string TextField(OB_OBJECT* o, const char* cls, const char* field) {
    const OT_DATA_NODE* item = ob_get_field_data(ctx(), o, FieldIndex(cls, field));
    const char* value =
        item && !(item->flags & OT_FLAG_NULL) ? static_cast<const char*>(ot_get_valptr(ctx(), item)) : nullptr;
    return value ? value : "(null)";
  }
  uint32_t FieldIndex(const char* cls, const char* field) {
    OB_OBJECT* probe = ob_create_obinst(ctx(), OB_HNDL(group_, classes_.at(cls)));
    const uint32_t first = ob_get_first_user_field(ctx(), probe);
    ob_destroy_obinst(ctx(), probe);
    // The test classes' own fields, in their declared order.
    static const std::map<std::string, uint32_t> kOrder = {
        {"u_seen.seen", 0}, {"u_seen.seentext", 1}, {"u_seen.times", 2}, {"p_calc.servername", 0},
        {"u_drive.ii_info", 0}, {"u_drive.ip_proxy", 1}};
    return first + kOrder.at(std::string(cls) + "." + field);
  }
  // Waits for the session's next queued request (the client's end of a
  // link is posted to it) and serves what is queued then.
  void ServeNext() {
    ctx()->request_queue->WaitForWork(OB_QUEUE_ALL);
    ob_run_dispatch_loop(ctx(), 0, 1);
  }
};

// The server calls the client's object (the argument of the call) back
// before it answers: the client serves that call during its wait, and the
// call's own answer comes after.
TEST_P(DkvClientScripts, ACallIsAnsweredAfterTheServerCalledBackIntoTheClient) {
  OB_OBJECT* script = Script("u_plain");
  Served(script, {"instance=4", "result=5", "callback=ping"}, GetParam());
  ASSERT_EQ(Number(script, "of_connect"), "0");
  EXPECT_EQ(Got().rfind("got CREATE_SESSION", 0), 0u);
  EXPECT_EQ(Number(script, "of_call_back"), "5");
  EXPECT_EQ(Got(), "got CREATE_INSTANCE n_calc");
  const std::string invoke = Got();
  EXPECT_EQ(invoke.rfind("got INVOKE 4 g ", 0), 0u) << invoke;
  EXPECT_NE(invoke.find("u_drive"), std::string::npos) << "the client's own object went as a reference: " << invoke;
  std::vector<std::string> lines;
  for (std::string l = peer_.Line(); !l.empty() && l.rfind("sent 8", 0) != 0; l = peer_.Line()) lines.push_back(l);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "sent INVOKE ping");
  EXPECT_EQ(lines[1], "callback-result 2:11") << "the client's ping answered before g's own reply went out";
  EXPECT_EQ(Number(script, "of_disconnect"), "0");
}

// The server a client logged on to may call the client's objects, but
// neither create objects in the client's session, nor list its
// connections, nor end it: each is answered with an error and the client
// goes on.
TEST_P(DkvClientScripts, TheServerCannotCreateListOrDisconnectInTheClient) {
  OB_OBJECT* script = Script("u_plain");
  Served(script, {"instance=4", "result=5", "intrude=1"}, GetParam());
  ASSERT_EQ(Number(script, "of_connect"), "0");
  EXPECT_EQ(Number(script, "of_call_f"), "5");
  std::vector<std::string> intrusions;
  for (std::string l = peer_.Line(); !l.empty() && l.rfind("sent 84", 0) != 0; l = peer_.Line())
    if (l.rfind("intrude", 0) == 0) intrusions.push_back(l);
  EXPECT_EQ(intrusions, (std::vector<std::string>{"intrude CREATE_INSTANCE 81", "intrude GET_CONNECTION_INFO 81",
                                                  "intrude DISCONNECT 81"}));
  EXPECT_EQ(Number(script, "of_disconnect"), "0") << "the client is still connected";
  EXPECT_EQ(Count("got DISCONNECT"), 1);
}

// WAS_FORCED_DISCONNECT after the logon: the client's session ends the
// connection and offers 0x8004206C to the error event; the script's later
// calls find no connection.
TEST_P(DkvClientScripts, AForcedDisconnectionReachesTheErrorEventAndEndsTheConnection) {
  OB_OBJECT* script = Script("u_seen");
  Served(script, {"forced=1"}, GetParam());
  ASSERT_EQ(Number(script, "of_connect"), "0");
  EXPECT_EQ(Got().rfind("got CREATE_SESSION", 0), 0u);
  EXPECT_EQ(peer_.Line(), "sent 82");
  EXPECT_EQ(peer_.Line(), "sent WAS_FORCED_DISCONNECT");
  while (Field(script, "u_seen", "times") == 0) ServeNext();
  EXPECT_EQ(Field(script, "u_seen", "times"), 1u);
  EXPECT_EQ(Field(script, "u_seen", "seen"), 75u) << TextField(script, "u_seen", "seentext");
  EXPECT_EQ(Number(script, "of_errcode"), "75");
  EXPECT_EQ(Number(script, "of_create"), "57") << "not connected any more";
  EXPECT_EQ(Field(script, "u_seen", "seen"), 57u);
  EXPECT_EQ(Number(script, "of_disconnect"), "57");
}

// The link ends while a call waits: the call fails as aborted (its error
// event runs), and then the session's end of the link offers 0x8004206E.
TEST_P(DkvClientScripts, ALostLinkFailsTheWaitingCallThenReachesTheErrorEvent) {
  OB_OBJECT* script = Script("u_seen");
  Served(script, {"lose=6"}, GetParam());
  ASSERT_EQ(Number(script, "of_connect"), "0");
  ctx()->stop = 0;
  driver_ = Script("u_drive");
  int32_t status = 0;
  OT_DATA_NODE r = Invoke(driver_, "u_drive.of_call_f", {ObjectArg(script, KV_SYSCLASS_CONNECTION)}, &status);
  ot_free_out_node(ctx(), &r);
  EXPECT_LT(status, 0) << "the failed call is raised in the calling script";
  ctx()->stop = 0;
  EXPECT_GE(Field(script, "u_seen", "times"), 1u);
  EXPECT_EQ(Field(script, "u_seen", "seen"), 55u) << TextField(script, "u_seen", "seentext");
  while (Field(script, "u_seen", "seen") != 87u) {
    ServeNext();
    ctx()->stop = 0;
  }
  EXPECT_EQ(Field(script, "u_seen", "seen"), 87u) << TextField(script, "u_seen", "seentext");
  EXPECT_EQ(Number(script, "of_create"), "57") << "the lost link ended the connection";
}

INSTANTIATE_TEST_SUITE_P(Transports, DkvClientScripts, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "NamedPipes" : "Winsock"; });

// A proxy class's setconnect: the server creates the class its first field
// names, and the field that held the proxy now holds the remote object,
// whose calls go to the server.
TEST_F(DkvClientScripts, CreateInstanceFromProxyMakesTheHeldProxyRemote) {
  OB_OBJECT* script = Script("u_plain");
  Served(script, {"instance=6", "result=5"});
  ASSERT_EQ(Number(script, "of_connect"), "0");
  Got();
  driver_ = Script("u_drive");
  OB_OBJECT* proxy = ob_create_obinst(ctx(), OB_HNDL(group_, classes_.at("p_calc")));
  ASSERT_NE(proxy, nullptr);
  OT_DATA_NODE name{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ob_dup_string(ctx(), "n_calc"))),
                    OB_FLD_FLAGS_STRING, OT_STRING};
  ASSERT_TRUE(ot_assign_lvalue_any(ctx(), ob_instance_lv(ctx(), proxy, FieldIndex("p_calc", "servername")), &name,
                                   OT_STRING));
  ASSERT_TRUE(ot_assign_lvalue_obinst(ctx(), ob_instance_lv(ctx(), driver_, FieldIndex("u_drive", "ip_proxy")), proxy,
                                      0));
  OT_DATA_NODE local = Invoke(driver_, "u_drive.of_proxy_f", {});
  EXPECT_EQ(static_cast<int32_t>(local.value), -1) << "still the local proxy";
  ot_free_out_node(ctx(), &local);

  OT_DATA_NODE r = Invoke(proxy, "p_calc.setconnect", {ObjectArg(script, KV_SYSCLASS_CONNECTION)});
  EXPECT_EQ(static_cast<int32_t>(r.value), 0);
  ot_free_out_node(ctx(), &r);
  EXPECT_EQ(Got(), "got CREATE_INSTANCE n_calc");
  const OT_DATA_NODE* held = ob_get_field_data(ctx(), driver_, FieldIndex("u_drive", "ip_proxy"));
  ASSERT_FALSE(held->flags & OT_FLAG_NULL);
  auto* now = reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(held->value));
  ASSERT_NE(now, proxy) << "the reference moved to the new remote instance";
  uint32_t word = 0;
  EXPECT_EQ(ob_remote_object_word(now, &word), 0);
  EXPECT_EQ(word, 6u);
  const char* cls = nullptr;
  now->get_class_name(&cls);
  EXPECT_STREQ(cls, "n_calc") << "the server's class is the actual one";
  OT_DATA_NODE call = Invoke(driver_, "u_drive.of_proxy_f", {});
  EXPECT_EQ(static_cast<int32_t>(call.value), 5) << "the call reached the server";
  ot_free_out_node(ctx(), &call);
  EXPECT_EQ(Got().rfind("got INVOKE 6 f", 0), 0u);
  ob_destroy_obinst(ctx(), proxy);

  // A proxy with no connection behind it: 20557's number, nothing sent.
  OB_OBJECT* idle = Script("u_plain");
  OB_OBJECT* other = ob_create_obinst(ctx(), OB_HNDL(group_, classes_.at("p_calc")));
  OT_DATA_NODE refused = Invoke(other, "p_calc.setconnect", {ObjectArg(idle, KV_SYSCLASS_CONNECTION)});
  EXPECT_EQ(static_cast<int32_t>(refused.value), 57);
  ot_free_out_node(ctx(), &refused);
  ob_destroy_obinst(ctx(), other);
  EXPECT_EQ(Number(script, "of_disconnect"), "0");
}

// The connection's own lines reach the log the trace property names: the
// connect, the create, the disconnect, each with its "..." opening and its
// outcome, and the reference counts; the password never does, though every
// option, the message dumps too, is on.
TEST_F(DkvClientScripts, TheConnectionsTraceLinesReachTheConnectObjectsLogWithoutThePassword) {
  const std::string log = pipes_.dir() + "/client.log";
  unlink(log.c_str());
  OB_OBJECT* script = Script("u_plain");
  Number(script, "of_set_trace", ("Log=\"" + log + "\",All=1").c_str(), true);
  CONNECT_OBJECT* c = Served(script, {"instance=3", "privilege=2"});
  c->SetProperty("__Password", "Sesame-4711");
  ASSERT_EQ(Number(script, "of_connect"), "0");
  EXPECT_EQ(Got(), "got CREATE_SESSION user=clerk password=Sesame-4711 connect=db=shop")
      << "the wire keeps the password in clear";
  EXPECT_EQ(Number(script, "of_create"), "0");
  EXPECT_EQ(Number(script, "of_info"), "1");
  EXPECT_EQ(Number(script, "of_stop_connection", "Connection:7", true), "0");
  EXPECT_EQ(Number(script, "of_stop_listening"), "0");
  EXPECT_EQ(Number(script, "of_disconnect"), "0");
  // The script object's end lets the connection go.
  ob_destroy_obinst(ctx(), script);
  objects_.erase(std::find(objects_.begin(), objects_.end(), script));
  const std::string text = kvtest::read_file(log);
  for (const char* line :
       {"DKV01 Connection(", "DKV43 SessionId (0000002A): Create Object : className(n_calc), instanceId(FFFFFFFF). ... (00000000)",
        "DKV43 SessionId (0000002A): Create Object : className(n_calc), instanceId(00000003). SUCCEEDED (00000000)",
        "DKV02 Connection(", "DKV   AddRef  DKV_Connection(", "DKV   Release DKV_Connection(",
        "Get Connection Info   : SUCCEEDED (00000000)\r\n",
        "Disconnect Client     : clientId(Connection:7), SUCCEEDED (00000000)\r\n",
        "Remote Stop Server    : SUCCEEDED (00000000)\r\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  EXPECT_NE(text.find("driver(Winsock). SUCCEEDED (00000000)\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("DisconnectServer: SUCCEEDED (00000000)\r\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("Sesame-4711"), std::string::npos) << "the password reached the log";
  EXPECT_EQ(text.find("Sesame"), std::string::npos) << "a part of the password reached the log";
}

}  // namespace

namespace {

using testsupport::BytesAt;

// A password the connect object keeps is wiped when it is replaced, when it
// is removed and when the connect object ends: the freed memory holds
// none of its characters (the allocator's own words at its start aside).
TEST_F(DkvClientScripts, TheConnectObjectWipesThePasswordsItLetsGo) {
  const std::string secret = "Sesame-4711-Sesame-4711-Sesame";
  const std::string tail = secret.substr(16);
  enum class End { kReplaced, kRemoved, kDestroyed };
  for (End end : {End::kReplaced, End::kRemoved, End::kDestroyed}) {
    SCOPED_TRACE(static_cast<int>(end));
    OB_OBJECT* script = Script("u_plain");
    CONNECT_OBJECT* c = Handle(script);
    ASSERT_EQ(c->SetProperty("__Password", secret.c_str()), 0);
    const char* kept = nullptr;
    ASSERT_EQ(c->GetProperty("__Password", &kept), 0);
    ASSERT_NE(kept, nullptr);
    ASSERT_EQ(BytesAt(kept + 16, tail.size()), tail) << "the probe reads the stored text";
    if (end == End::kReplaced) c->SetProperty("__Password", "other");
    if (end == End::kRemoved) c->SetProperty("__Password", nullptr);
    if (end == End::kDestroyed) {
      ob_destroy_obinst(ctx(), script);
      objects_.pop_back();
    }
    const std::string left = BytesAt(kept + 16, tail.size());
    EXPECT_EQ(left.find("4711"), std::string::npos) << "the freed text still holds the password";
    EXPECT_EQ(left.find("Sesame"), std::string::npos);
  }
}

}  // namespace

namespace {

// A remote class this session does not know: the proxy takes the local
// class it is declared as, and its calls go to the server's class.
TEST_F(DkvClientScripts, AProxyOfAnUnknownRemoteClassTakesTheLocalClass) {
  OB_OBJECT* script = Script("u_plain");
  CONNECT_OBJECT* c = Served(script, {"instance=8", "result=5"});
  ASSERT_EQ(c->Connect(), 0);
  Got();
  CONNECT_OBJECT* connection = Handle(script);
  OB_OBJECT* proxy = nullptr;
  ASSERT_EQ(connection->CreateInstance("n_elsewhere", "n_calc", &proxy, 0), 0) << connection->GetErrorText();
  ASSERT_NE(proxy, nullptr);
  EXPECT_EQ(Got(), "got CREATE_INSTANCE n_elsewhere");
  EXPECT_EQ(OB_HNDL_CLASS(ob_get_obinst_class_hndl(ctx(), proxy)), classes_.at("n_calc"));
  const char* actual = nullptr;
  proxy->get_class_name(&actual);
  EXPECT_STREQ(actual, "n_elsewhere");
  int32_t status = 0;
  EXPECT_EQ(CallF(proxy, &status), 5);
  EXPECT_EQ(Got().rfind("got INVOKE 8 f", 0), 0u);
  EXPECT_EQ(connection->Disconnect(), 0);
}

// A connect that fails leaves the connect object with the failure's number
// in place; the script object can connect again.
TEST_F(DkvClientScripts, AfterAFailedConnectTheObjectConnectsAgain) {
  OB_OBJECT* script = Script("u_plain");
  CONNECT_OBJECT* c = Handle(script);
  c->SetProperty("__DriverName", "Winsock");
  c->SetProperty("__Location", "127.0.0.1");
  c->SetProperty("__ApplicationName", "1");  // nobody listens on port 1
  const std::string failed = Number(script, "of_connect");
  EXPECT_NE(failed, "0");
  EXPECT_EQ(Number(script, "of_errcode"), failed) << "the failure's number stays";
  EXPECT_EQ(Handle(script), c) << "the connect object stays";
  Served(script, {"privilege=1"});
  EXPECT_EQ(Number(script, "of_connect"), "0");
  EXPECT_EQ(Number(script, "of_errcode"), "0");
  EXPECT_NE(Handle(script), c);
  EXPECT_EQ(Number(script, "of_disconnect"), "0");
}

}  // namespace
