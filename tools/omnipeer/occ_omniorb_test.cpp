// libocc against omniORB: every typed operation of a request stream,
// in, inout and out values, references both ways, one-way requests, user
// and system exceptions, "_is_a", and our reference texts read by catior.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdio.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <thread>

#include "omni_peer.h"
#include "ostocc.h"

namespace {

// The omniORB probe in a child process, until the fixture ends.
class OmniPeer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    peer_ = new kvtest::OmniPeerProcess(KV_OMNIPEER_PROBE, {});
    ASSERT_TRUE(peer_->started()) << "the peer printed no reference";
    port_ = peer_->port();
    ior_ = peer_->first_line();
    orb_ = new_OstORB(&st_, nullptr, nullptr);
  }
  static void TearDownTestSuite() {
    delete peer_;
    peer_ = nullptr;
  }
  std::string corbaloc() const { return "corbaloc:iiop:127.0.0.1:" + std::to_string(port_) + "/probe"; }
  OstObjectRef* ref(const std::string& text) { return OstORB_string_to_object(&st_, orb_, text.c_str()); }

  // A call: the arguments written by `write`, the reply read by `read`;
  // answers the stream's status after the invoke.
  int32_t call(OstObjectRef* target, const char* op, const std::function<void(OstStream*)>& write,
               const std::function<void(OstStream*)>& read) {
    OstStream* s = new_OstStream(&st_, target, 0, op);
    EXPECT_NE(s, nullptr);
    if (!s) return -1;
    write(s);
    const int32_t status = s->ops->invoke(s);
    if (status == 0) read(s);
    else if (read) read(s);
    s->ops->release(s);
    return status;
  }

  static inline kvtest::OmniPeerProcess* peer_ = nullptr;
  static inline uint16_t port_ = 0;
  static inline std::string ior_;
  static inline OstStatus st_{};
  static inline OstORB* orb_ = nullptr;
};

TEST_F(OmniPeer, EveryTypedOperationTravelsBothWays) {
  for (const std::string& text : {ior_, corbaloc()}) {
    SCOPED_TRACE(text.substr(0, 12));
    OstObjectRef* p = ref(text);
    ASSERT_NE(p, nullptr);
    int16_t s = 0;
    const int16_t sv = -12345;
    EXPECT_EQ(call(p, "echo_short", [&](OstStream* t) { t->ops->write_short(t, &sv); },
                   [&](OstStream* t) { EXPECT_EQ(t->ops->read_short(t, &s), 0); }), 0);
    EXPECT_EQ(s, sv);
    uint16_t us = 0;
    const uint16_t usv = 65000;
    EXPECT_EQ(call(p, "echo_ushort", [&](OstStream* t) { t->ops->write_ushort(t, &usv); },
                   [&](OstStream* t) { t->ops->read_ushort(t, &us); }), 0);
    EXPECT_EQ(us, usv);
    int32_t l = 0;
    const int32_t lv = -70000;
    EXPECT_EQ(call(p, "echo_long", [&](OstStream* t) { t->ops->write_long(t, &lv); },
                   [&](OstStream* t) { t->ops->read_long(t, &l); }), 0);
    EXPECT_EQ(l, lv);
    uint32_t ul = 0;
    const uint32_t ulv = 4000000000u;
    EXPECT_EQ(call(p, "echo_ulong", [&](OstStream* t) { t->ops->write_ulong(t, &ulv); },
                   [&](OstStream* t) { t->ops->read_ulong(t, &ul); }), 0);
    EXPECT_EQ(ul, ulv);
    float f = 0;
    const float fv = -0.375f;
    EXPECT_EQ(call(p, "echo_float", [&](OstStream* t) { t->ops->write_float(t, &fv); },
                   [&](OstStream* t) { t->ops->read_float(t, &f); }), 0);
    EXPECT_EQ(f, fv);
    double d = 0;
    const double dv = 15020.000001;
    EXPECT_EQ(call(p, "echo_double", [&](OstStream* t) { t->ops->write_double(t, &dv); },
                   [&](OstStream* t) { t->ops->read_double(t, &d); }), 0);
    EXPECT_EQ(d, dv);
    uint8_t b = 0;
    const uint8_t bv = 1;
    EXPECT_EQ(call(p, "echo_boolean", [&](OstStream* t) { t->ops->write_boolean(t, &bv); },
                   [&](OstStream* t) { t->ops->read_boolean(t, &b); }), 0);
    EXPECT_EQ(b, 1);
    char c = 0;
    const char cv = 'Q';
    EXPECT_EQ(call(p, "echo_char", [&](OstStream* t) { t->ops->write_char(t, &cv); },
                   [&](OstStream* t) { t->ops->read_char(t, &c); }), 0);
    EXPECT_EQ(c, 'Q');
    // Bytes of a double-byte code page pass as they are.
    const char* sjis = "\x8a\x84\x82\xe8\x8e\x5a";
    char* back = nullptr;
    uint32_t n = 0;
    EXPECT_EQ(call(p, "echo_string", [&](OstStream* t) { t->ops->write_string(t, &sjis, nullptr); },
                   [&](OstStream* t) { t->ops->read_string(t, &back, &n); }), 0);
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(back, sjis);
    EXPECT_EQ(n, strlen(sjis));
    OstMemory__free(back, 1);
    std::vector<uint8_t> big(20000);
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 7);
    const uint8_t* data = big.data();
    const uint32_t len = static_cast<uint32_t>(big.size());
    uint8_t* got = nullptr;
    uint32_t got_n = 0;
    EXPECT_EQ(call(p, "echo_octets", [&](OstStream* t) { t->ops->write_octets(t, &data, &len); },
                   [&](OstStream* t) { t->ops->read_octets(t, &got, &got_n); }), 0);
    ASSERT_EQ(got_n, len);
    EXPECT_EQ(memcmp(got, big.data(), len), 0);
    OstMemory__free(got, 1);
    delete_OstObjectRef(&st_, p);
  }
}

TEST_F(OmniPeer, InoutAndOutValuesComeBackAfterTheResult) {
  OstObjectRef* p = ref(corbaloc());
  const int32_t a = 5, total = 10;
  int32_t result = 0, total_back = 0;
  char* said = nullptr;
  EXPECT_EQ(call(p, "add", [&](OstStream* t) {
                   t->ops->write_long(t, &a);
                   t->ops->write_long(t, &total);
                 },
                 [&](OstStream* t) {
                   t->ops->read_long(t, &result);
                   t->ops->read_long(t, &total_back);
                   t->ops->read_string(t, &said, nullptr);
                 }),
            0);
  EXPECT_EQ(result, 15);
  EXPECT_EQ(total_back, 15);
  ASSERT_NE(said, nullptr);
  EXPECT_STREQ(said, "added 5");
  OstMemory__free(said, 1);
  delete_OstObjectRef(&st_, p);
}

TEST_F(OmniPeer, ExceptionsGiveTheirStatusAndIdentifier) {
  OstObjectRef* p = ref(corbaloc());
  const char* text = "割り算エラー;22;7;w_main;cb_ok;clicked;";
  std::string id, member;
  auto read_id = [&](OstStream* t) {
    t->status = 0;
    char* s = nullptr;
    ASSERT_EQ(t->ops->read_string(t, &s, nullptr), 0);
    id = s;
    OstMemory__free(s, 1);
  };
  EXPECT_EQ(call(p, "fail_user", [&](OstStream* t) { t->ops->write_string(t, &text, nullptr); },
                 [&](OstStream* t) {
                   read_id(t);
                   char* s = nullptr;
                   ASSERT_EQ(t->ops->read_string(t, &s, nullptr), 0);
                   member = s;
                   OstMemory__free(s, 1);
                 }),
            OST_STATUS_USER_EXCEPTION);
  EXPECT_EQ(id, "IDL:QEL/KVUserException:1.0");
  EXPECT_EQ(member, text);
  struct Case {
    uint32_t kind;
    int32_t status;
    const char* id;
  };
  for (const Case& c : {Case{7, 7, "IDL:omg.org/CORBA/COMM_FAILURE:1.0"},
                        Case{25, 25, "IDL:omg.org/CORBA/OBJECT_NOT_EXIST:1.0"},
                        Case{1, 4, "IDL:omg.org/CORBA/BAD_PARAM:1.0"}}) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(call(p, "fail_system", [&](OstStream* t) { t->ops->write_ulong(t, &c.kind); }, read_id), c.status);
    EXPECT_EQ(id, c.id);
  }
  // An operation the object does not have.
  EXPECT_EQ(call(p, "no_such_operation", [](OstStream*) {}, read_id), 5);
  EXPECT_EQ(id, "IDL:omg.org/CORBA/BAD_OPERATION:1.0");
  delete_OstObjectRef(&st_, p);
}

TEST_F(OmniPeer, ReferencesTravelAndAskTheObjectWhatItIs) {
  OstObjectRef* p = ref(corbaloc());
  OstObjectRef* self = nullptr;
  EXPECT_EQ(call(p, "self_ref", [](OstStream*) {}, [&](OstStream* t) { EXPECT_EQ(t->ops->read_objref(t, &self), 0); }), 0);
  ASSERT_NE(self, nullptr);
  EXPECT_STREQ(OstObjectRef_str(&st_, self), "IDL:KvTest/Probe:1.0");
  uint8_t same = 0;
  EXPECT_EQ(call(p, "same", [&](OstStream* t) { t->ops->write_objref(t, &self); },
                 [&](OstStream* t) { t->ops->read_boolean(t, &same); }), 0);
  EXPECT_EQ(same, 1) << "omniORB takes our reference to it as its own";
  // The reference omniORB handed out, called through.
  int32_t l = 0;
  const int32_t lv = 3;
  EXPECT_EQ(call(self, "echo_long", [&](OstStream* t) { t->ops->write_long(t, &lv); },
                 [&](OstStream* t) { t->ops->read_long(t, &l); }), 0);
  EXPECT_EQ(l, 3);
  // A corbaloc reference has no type of its own: the object is asked.
  EXPECT_EQ(OstObjectRef_isa(&st_, p, "IDL:KvTest/Probe:1.0"), 1);
  EXPECT_EQ(st_.error, 0);
  EXPECT_EQ(OstObjectRef_isa(&st_, p, "IDL:Other/Iface:1.0"), 0);
  EXPECT_EQ(st_.error, 0);
  EXPECT_EQ(OstObjectRef_narrow(&st_, p, "IDL:Other/Iface:1.0"), nullptr);
  OstObjectRef* narrowed = OstObjectRef_narrow(&st_, p, "IDL:KvTest/Probe:1.0");
  ASSERT_NE(narrowed, nullptr);
  EXPECT_STREQ(OstObjectRef_str(&st_, narrowed), "IDL:KvTest/Probe:1.0");
  // One-way: sent, not answered; the next call sees it.
  const char* note = "noted";
  OstStream* s = new_OstStream(&st_, p, 1, "note");
  s->ops->write_string(s, &note, nullptr);
  EXPECT_EQ(s->ops->invoke(s), 0);
  s->ops->release(s);
  char* last = nullptr;
  EXPECT_EQ(call(p, "last_note", [](OstStream*) {}, [&](OstStream* t) { t->ops->read_string(t, &last, nullptr); }), 0);
  ASSERT_NE(last, nullptr);
  EXPECT_STREQ(last, "noted");
  OstMemory__free(last, 1);
  delete_OstObjectRef(&st_, narrowed);
  delete_OstObjectRef(&st_, self);
  delete_OstObjectRef(&st_, p);
}

// catior decodes the reference texts we write; we read omniORB's.
TEST_F(OmniPeer, CatiorReadsOurReferenceTexts) {
  OstObjectRef* p = ref(corbaloc());
  OstObjectRef* typed = OstObjectRef_narrow(&st_, p, "IDL:KvTest/Probe:1.0");
  ASSERT_NE(typed, nullptr);
  char* text = OstORB_object_to_string(&st_, orb_, typed);
  ASSERT_NE(text, nullptr);
  const std::string command = std::string(KV_CATIOR) + " '" + text + "' 2>&1";
  FILE* out = popen(command.c_str(), "r");
  ASSERT_NE(out, nullptr);
  std::string said;
  char buf[512];
  while (fgets(buf, sizeof buf, out)) said += buf;
  EXPECT_EQ(pclose(out), 0) << said;
  EXPECT_NE(said.find("IDL:KvTest/Probe:1.0"), std::string::npos) << said;
  EXPECT_NE(said.find("127.0.0.1"), std::string::npos) << said;
  EXPECT_NE(said.find(std::to_string(port_)), std::string::npos) << said;
  EXPECT_NE(said.find("probe"), std::string::npos) << said;
  OstMemory__free(text, 1);
  // omniORB's own text read back to the same address.
  OstObjectRef* theirs = ref(ior_);
  ASSERT_NE(theirs, nullptr);
  char* again = OstORB_object_to_string(&st_, orb_, theirs);
  OstObjectRef* round = ref(again);
  ASSERT_NE(round, nullptr);
  int32_t l = 0;
  const int32_t lv = 9;
  EXPECT_EQ(call(round, "echo_long", [&](OstStream* t) { t->ops->write_long(t, &lv); },
                 [&](OstStream* t) { t->ops->read_long(t, &l); }), 0);
  EXPECT_EQ(l, 9);
  OstMemory__free(again, 1);
  delete_OstObjectRef(&st_, round);
  delete_OstObjectRef(&st_, theirs);
  delete_OstObjectRef(&st_, typed);
  delete_OstObjectRef(&st_, p);
}

// Our server side answering omniORB's client: the probe served by libocc,
// called by the omniORB peer in client mode, every answer printed by it.
struct OurProbe {
  OstObjectRef* self = nullptr;
  std::string note;
};

void serve_probe(void* data, const char* op, OstStream* s) {
  auto* probe = static_cast<OurProbe*>(data);
  const std::string name = op;
  const OstStreamOps& o = *s->ops;
  if (name == "echo_short") {
    int16_t v = 0;
    o.read_short(s, &v);
    o.write_short(s, &v);
  } else if (name == "echo_ulong") {
    uint32_t v = 0;
    o.read_ulong(s, &v);
    o.write_ulong(s, &v);
  } else if (name == "echo_double") {
    double v = 0;
    o.read_double(s, &v);
    o.write_double(s, &v);
  } else if (name == "echo_boolean") {
    uint8_t v = 0;
    o.read_boolean(s, &v);
    o.write_boolean(s, &v);
  } else if (name == "echo_string" || name == "note") {
    char* text = nullptr;
    uint32_t n = 0;
    o.read_string(s, &text, &n);
    const char* out = text;
    if (name == "note") probe->note = text;
    else o.write_string(s, &out, &n);
    OstMemory__free(text, 1);
  } else if (name == "echo_octets") {
    uint8_t* data_in = nullptr;
    uint32_t n = 0;
    o.read_octets(s, &data_in, &n);
    const uint8_t* out = data_in;
    o.write_octets(s, &out, &n);
    OstMemory__free(data_in, 1);
  } else if (name == "add") {
    int32_t a = 0, total = 0;
    o.read_long(s, &a);
    o.read_long(s, &total);
    total += a;
    const std::string said = "added " + std::to_string(a);
    const char* text = said.c_str();
    o.write_long(s, &total);
    o.write_long(s, &total);
    o.write_string(s, &text, nullptr);
  } else if (name == "fail_user") {
    char* text = nullptr;
    o.read_string(s, &text, nullptr);
    const char* id = "IDL:QEL/KVUserException:1.0";
    const char* member = text;
    o.begin_user_exception(s);
    o.write_string(s, &id, nullptr);
    o.write_string(s, &member, nullptr);
    OstMemory__free(text, 1);
  } else if (name == "fail_system") {
    uint32_t kind = 0;
    o.read_ulong(s, &kind);
    s->status = static_cast<int32_t>(kind);
  } else if (name == "self_ref") {
    o.write_objref(s, &probe->self);
  } else if (name == "same") {
    OstObjectRef* other = nullptr;
    o.read_objref(s, &other);
    OstStatus st{};
    char* a = other ? OstORB_object_to_string(&st, nullptr, other) : nullptr;
    char* b = OstORB_object_to_string(&st, nullptr, probe->self);
    const uint8_t same = a && b && strcmp(a, b) == 0;
    o.write_boolean(s, &same);
    OstMemory__free(a, 1);
    OstMemory__free(b, 1);
    delete_OstObjectRef(&st, other);
  } else if (name == "last_note") {
    const char* text = probe->note.c_str();
    o.write_string(s, &text, nullptr);
  } else {
    s->status = 5;  // BAD_OPERATION
  }
  o.end_request(s);
}

TEST_F(OmniPeer, OurServerAnswersAnOmniOrbClient) {
  OstStatus st{};
  OstServer* server = new_OstServer(&st, orb_, nullptr, 0);
  ASSERT_NE(server, nullptr);
  OurProbe probe;
  probe.self = OstServer_activate(&st, server, "ours", "IDL:KvTest/Probe:1.0", serve_probe, &probe);
  ASSERT_NE(probe.self, nullptr);
  char* text = OstORB_object_to_string(&st, orb_, probe.self);
  std::thread serving([&] { OstServer_serve(&st, server, 0); });
  const std::string command = std::string(KV_OMNIPEER_PROBE) + " --client '" + text + "' 2>&1";
  FILE* out = popen(command.c_str(), "r");
  ASSERT_NE(out, nullptr);
  std::string said;
  char buf[512];
  while (fgets(buf, sizeof buf, out)) said += buf;
  const int code = pclose(out);
  OstServer_stop(server);
  serving.join();
  EXPECT_EQ(code, 0) << said;
  EXPECT_EQ(said,
            "echo_short -12345\n"
            "echo_ulong 4000000000\n"
            "echo_double 15020.25\n"
            "echo_boolean 1\n"
            "echo_string to and fro\n"
            "echo_octets 3 1 0 255\n"
            "add 15 15 added 5\n"
            "fail_user 割り算エラー;22;7;w_main;cb_ok;clicked;\n"
            "fail_system COMM_FAILURE\n"
            "same 1\n"
            "is_a 1 0\n"
            "last_note noted\n");
  OstMemory__free(text, 1);
  delete_OstObjectRef(&st, probe.self);
  delete_OstServer(server);
}

}  // namespace
