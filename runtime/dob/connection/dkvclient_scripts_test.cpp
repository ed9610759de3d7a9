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
    OB_OBJECT* probe = ob_create_obinst(ctx(), ClassHandle(cls));
    const uint32_t first = ob_get_first_user_field(ctx(), probe);
    ob_destroy_obinst(ctx(), probe);
    // The test classes' own fields, in their declared order.
    static const std::map<std::string, uint32_t> kOrder = {
        {"u_seen.seen", 0}, {"u_seen.seentext", 1}, {"u_seen.times", 2}, {"p_calc.servername", 0},
        {"p_inner.servername", 0}, {"u_drive.ii_info", 0}, {"u_drive.ip_inner", 1}, {"u_hold.ip_proxy", 0}};
    return first + kOrder.at(std::string(cls) + "." + field);
  }
  // A new proxy of the proxies' library naming the server class (none
  // for null), held in the holder's field.
  // A new proxy of the class ("p_calc" of the proxies' library unless
  // named) naming the server class (none for null), held in the holder's
  // field ("class.field").
  OB_OBJECT* HeldProxy(OB_OBJECT* holder, const char* server_class, const std::string& cls = "p_calc",
                       const std::string& field = "u_hold.ip_proxy") {
    OB_OBJECT* proxy = ob_create_obinst(ctx(), ClassHandle(cls));
    EXPECT_NE(proxy, nullptr);
    if (!proxy) return nullptr;
    if (server_class) {
      OT_DATA_NODE name{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ob_dup_string(ctx(), server_class))),
                        OB_FLD_FLAGS_STRING, OT_STRING};
      EXPECT_TRUE(ot_assign_lvalue_any(ctx(), ob_instance_lv(ctx(), proxy, FieldIndex(cls.c_str(), "servername")),
                                       &name, OT_STRING));
    }
    EXPECT_TRUE(ot_assign_lvalue_obinst(ctx(), ob_instance_lv(ctx(), holder, HolderField(field)), proxy, 0));
    return proxy;
  }
  uint32_t HolderField(const std::string& field) {
    const size_t dot = field.find('.');
    return FieldIndex(field.substr(0, dot).c_str(), field.substr(dot + 1).c_str());
  }
  // The object the holder's field holds.
  OB_OBJECT* Held(OB_OBJECT* holder, const std::string& field = "u_hold.ip_proxy") {
    const OT_DATA_NODE* held = ob_get_field_data(ctx(), holder, HolderField(field));
    return held->flags & OT_FLAG_NULL ? nullptr : reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(held->value));
  }
  // f of the object the holder's field holds: -1 from a local proxy.
  int32_t HeldF(OB_OBJECT* holder) {
    OT_DATA_NODE r = Invoke(holder, "u_hold.of_proxy_f", {});
    const int32_t value = static_cast<int32_t>(r.value);
    ot_free_out_node(ctx(), &r);
    return value;
  }
  // Whether the session's instance list of the group holds the object.
  bool Listed(uint16_t group, OB_OBJECT* o) {
    const OB_GROUP_ENTRY* state = ob_find_group_state(ctx(), group);
    if (!state) return false;
    const auto* items = static_cast<void* const*>(state->instances.data);
    for (uint32_t i = 0; i < state->instances.count; ++i)
      if (ob_instlist_holds(state->instances, items[i]) && items[i] == o) return true;
    return false;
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
// whose calls go to the server. The remote object is an instance of the
// proxy class now, listed with the proxy library's group and not with the
// server class's, while its actual class stays the server's.
TEST_F(DkvClientScripts, CreateInstanceFromProxyMakesTheHeldProxyRemote) {
  OB_OBJECT* script = Script("u_plain");
  Served(script, {"instance=6", "result=5"});
  ASSERT_EQ(Number(script, "of_connect"), "0");
  Got();
  OB_OBJECT* holder = Script("u_hold");
  OB_OBJECT* proxy = HeldProxy(holder, "n_calc");
  ASSERT_NE(proxy, nullptr);
  EXPECT_EQ(HeldF(holder), -1) << "still the local proxy";

  OT_DATA_NODE r = Invoke(proxy, "p_calc.setconnect", {ObjectArg(script, KV_SYSCLASS_CONNECTION)});
  EXPECT_EQ(static_cast<int32_t>(r.value), 0);
  ot_free_out_node(ctx(), &r);
  EXPECT_EQ(Got(), "got CREATE_INSTANCE n_calc");
  OB_OBJECT* now = Held(holder);
  ASSERT_NE(now, nullptr);
  ASSERT_NE(now, proxy) << "the reference moved to the new remote instance";
  uint32_t word = 0;
  EXPECT_EQ(ob_remote_object_word(now, &word), 0);
  EXPECT_EQ(word, 6u);
  const char* cls = nullptr;
  now->get_class_name(&cls);
  EXPECT_STREQ(cls, "n_calc") << "the server's class is the actual one";
  EXPECT_EQ(ob_get_obinst_class_hndl(ctx(), now), ClassHandle("p_calc")) << "the proxy's class is the one it is used as";
  EXPECT_TRUE(Listed(proxies_.group_id, now));
  EXPECT_FALSE(Listed(group_, now)) << "it left the server class's group";
  EXPECT_EQ(HeldF(holder), 5) << "the call reached the server";
  EXPECT_EQ(Got().rfind("got INVOKE 6 f", 0), 0u);
  ob_destroy_obinst(ctx(), proxy);

  // A proxy with no connection behind it: 20557's number, nothing sent.
  OB_OBJECT* idle = Script("u_plain");
  OB_OBJECT* other = ob_create_obinst(ctx(), ClassHandle("p_calc"));
  OT_DATA_NODE refused = Invoke(other, "p_calc.setconnect", {ObjectArg(idle, KV_SYSCLASS_CONNECTION)});
  EXPECT_EQ(static_cast<int32_t>(refused.value), 57);
  ot_free_out_node(ctx(), &refused);
  ob_destroy_obinst(ctx(), other);
  EXPECT_EQ(Number(script, "of_disconnect"), "0");
}

// The switch is refused with 0x80042064's number (20550: 50) and a text
// naming the class when the libraries' class search does not find the
// proxy's class (the remote instance made for it is let go at the server
// again), or when the object is no proxy: its first field names no server
// class (a proxy whose name is unset, an object of another class), and
// then nothing is sent. The holders keep their local proxies.
TEST_F(DkvClientScripts, CreateInstanceFromProxyRefusesAClassTheLibrariesDoNotFindAndAnObjectThatIsNoProxy) {
  OB_OBJECT* script = Script("u_plain");
  Served(script, {"instance=6", "result=5"});
  ASSERT_EQ(Number(script, "of_connect"), "0");
  Got();
  CONNECT_OBJECT* connection = Handle(script);
  auto error_text = [&] { return std::string(connection->GetErrorText() ? connection->GetErrorText() : ""); };

  driver_ = Script("u_drive");
  OB_OBJECT* inner = HeldProxy(driver_, "n_calc", "p_inner", "u_drive.ip_inner");
  ASSERT_NE(inner, nullptr);
  OT_DATA_NODE r = Invoke(inner, "p_inner.setconnect", {ObjectArg(script, KV_SYSCLASS_CONNECTION)});
  EXPECT_EQ(static_cast<int32_t>(r.value), 50);
  ot_free_out_node(ctx(), &r);
  EXPECT_EQ(connection->GetErrorCode(), 50);
  EXPECT_NE(error_text().find("'p_inner'"), std::string::npos) << error_text();
  EXPECT_EQ(Held(driver_, "u_drive.ip_inner"), inner) << "the holder keeps the local proxy";

  OB_OBJECT* holder = Script("u_hold");
  OB_OBJECT* unnamed_holder = Script("u_hold");
  OB_OBJECT* unnamed = HeldProxy(unnamed_holder, nullptr);
  ASSERT_NE(unnamed, nullptr);
  for (OB_OBJECT* no_proxy : {unnamed, holder}) {
    const char* name = nullptr;
    no_proxy->get_class_name(&name);
    SCOPED_TRACE(name);
    EXPECT_LT(connection->CreateInstanceFromProxy(no_proxy), 0);
    EXPECT_EQ(connection->GetErrorCode(), 50);
    EXPECT_NE(error_text().find(std::string("'") + name + "'"), std::string::npos) << error_text();
  }
  EXPECT_EQ(Held(unnamed_holder), unnamed);
  EXPECT_EQ(HeldF(unnamed_holder), -1);
  EXPECT_EQ(Number(script, "of_disconnect"), "0");
  std::vector<std::string> requests;
  for (const std::string& l : peer_.Rest())
    if (l.rfind("got", 0) == 0) requests.push_back(l);
  // The remote instance made for p_inner is let go; nothing is sent for the
  // objects that are no proxies.
  EXPECT_EQ(requests, (std::vector<std::string>{"got CREATE_INSTANCE n_calc", "got RELEASE_INSTANCE 6",
                                                "got DISCONNECT"}));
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
