// The distributed-object connection of a script connection object against
// the independent server of tools/dobpeer (serve.py) over loopback TCP and a
// named pipe: the logon and its refusal, remote instances and calls through
// their proxies, the error event's ignore, retry and substitute, the
// administrative requests and privileges, the "Local" driver, a lost link,
// and the deferred end of a connection whose call is still running.
#include <algorithm>

#include "dkvconnection_fixture.h"

namespace {

using namespace dkvconntest;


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
    CONNECT_OBJECT* connection = nullptr;
    OB_OBJECT* proxy = ConnectedProxy(script, {how}, &connection);
    ASSERT_NE(proxy, nullptr);
    int32_t status = 0;
    EXPECT_EQ(CallF(proxy, &status), -1);
    EXPECT_LT(status, 0);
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
      CONNECT_OBJECT* connection = nullptr;
      OB_OBJECT* proxy = ConnectedProxy(script, {"closeafter=6"}, &connection);
      ASSERT_NE(proxy, nullptr);
      int32_t status = 0;
      EXPECT_EQ(CallF(proxy, &status), 5) << round;
      EXPECT_GE(status, 0) << round;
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
    CONNECT_OBJECT* connection = nullptr;
    OB_OBJECT* proxy = ConnectedProxy(script, {"fail=6:1", "result=8"}, &connection);
    ASSERT_NE(proxy, nullptr);
    int32_t status = 0;
    EXPECT_EQ(CallF(proxy, &status), t.value);
    EXPECT_EQ(status < 0, t.failed) << std::hex << status;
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
