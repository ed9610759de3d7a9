// Request streams against a small GIOP server in the test: typed values
// both ways, exceptions, forwards and a server that goes away.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <thread>

#include "giop.h"
#include "ior.h"
#include "occ_local.h"
#include "ostocc.h"

namespace {

// A listening socket on a free loopback port.
int loopback_listener(uint16_t* port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  *port = ntohs(a.sin_port);
  listen(fd, 4);
  return fd;
}

// Answers each request with what the handler writes: the reply's status
// and body (written as a big-endian peer would when `big`).
struct Server {
  using Handler = std::function<uint32_t(const occ::RequestHeader&, occ::CdrIn&, occ::CdrOut&)>;
  int listener = -1;
  uint16_t port = 0;
  std::thread thread;
  std::atomic<int> requests{0};
  std::atomic<int> current{-1};  // the connection being served
  Handler handler;

  explicit Server(Handler h) : handler(std::move(h)) {
    listener = loopback_listener(&port);
    thread = std::thread([this] { serve(); });
  }
  ~Server() {
    // The clients' ORB keeps its connection: the server ends it.
    const int fd = current.load();
    if (fd >= 0) shutdown(fd, SHUT_RDWR);
    shutdown(listener, SHUT_RDWR);
    close(listener);
    thread.join();
  }
  void serve() {
    for (;;) {
      const int fd = accept(listener, nullptr, nullptr);
      if (fd < 0) return;
      current = fd;
      occ::ReadAhead ahead;
      for (;;) {
        occ::GiopMessage m;
        if (occ::read_message(fd, ahead, {}, m) != occ::ReadResult::kOk) break;
        occ::CdrIn in = m.reader();
        occ::RequestHeader h;
        if (m.type != occ::kRequest || !occ::read_request_header(in, h)) break;
        ++requests;
        occ::CdrOut body;
        const uint32_t status = handler(h, in, body);
        if (status == 99) break;  // the server goes away without a reply
        if (h.response_flags == 0) continue;
        const std::vector<uint8_t> r = occ::reply_message(h.request_id, status, body.bytes());
        occ::write_all(fd, r.data(), r.size());
      }
      current = -1;
      close(fd);
    }
  }
  std::string address(const char* key = "obj") const {
    return "corbaloc:iiop:127.0.0.1:" + std::to_string(port) + "/" + key;
  }
};

// The real target of a forward: key "real", the answer 42.
uint32_t answer_42_as_real(const occ::RequestHeader& h, occ::CdrIn&, occ::CdrOut& out) {
  EXPECT_EQ(std::string(h.key.begin(), h.key.end()), "real");
  out.ulong(42);
  return 0;
}

// Forwards every request to the server's object "real".
Server::Handler forward_to(Server& target) {
  return [&target](const occ::RequestHeader&, occ::CdrIn&, occ::CdrOut& out) -> uint32_t {
    OstStatus st{};
    OstObjectRef* r = OstORB_string_to_object(&st, default_OstORB(&st), target.address("real").c_str());
    char* text = OstORB_object_to_string(&st, nullptr, r);
    occ::Ior ior;
    EXPECT_TRUE(occ::parse_ior_text(text, ior));
    occ::write_ior(out, ior);
    OstMemory__free(text, 1);
    delete_OstObjectRef(&st, r);
    return 3;
  };
}

struct Client {
  OstStatus st{};
  OstORB* orb = new_OstORB(&st, nullptr, nullptr);
  OstObjectRef* ref = nullptr;
  explicit Client(const std::string& address) { ref = OstORB_string_to_object(&st, orb, address.c_str()); }
  ~Client() { delete_OstObjectRef(&st, ref); }
  OstStream* stream(const char* op) { return new_OstStream(&st, ref, 0, op); }
};

TEST(OccStream, TypedValuesGoOutAndComeBack) {
  // "echo": every value sent comes back in the order it came.
  Server server([](const occ::RequestHeader& h, occ::CdrIn& in, occ::CdrOut& out) -> uint32_t {
    EXPECT_EQ(h.operation, "echo");
    EXPECT_EQ(std::string(h.key.begin(), h.key.end()), "obj");
    int16_t s = 0;
    uint16_t us = 0;
    uint32_t l = 0;
    float f = 0;
    double d = 0;
    uint8_t b = 0, c = 0;
    std::string text;
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(in.ushort(reinterpret_cast<uint16_t&>(s)) && in.ushort(us) && in.ulong(l) && in.float32(f) &&
                in.float64(d) && in.octet(b) && in.octet(c) && in.string(text) && in.octets(bytes));
    out.ushort(static_cast<uint16_t>(s));
    out.ushort(us);
    out.ulong(l);
    out.float32(f);
    out.float64(d);
    out.octet(b);
    out.octet(c);
    out.string(text);
    out.octets(bytes);
    return 0;
  });
  Client client(server.address());
  ASSERT_NE(client.ref, nullptr);
  OstStream* s = client.stream("echo");
  ASSERT_NE(s, nullptr);
  const int16_t sv = -2;
  const uint16_t usv = 65535;
  const int32_t lv = -70000;
  const float fv = 1.5f;
  const double dv = 15020.25;
  const uint8_t bv = 1;
  const char cv = 'x';
  const char* text = "割り算エラー;22;7;";
  const uint8_t raw[] = {0, 1, 2, 255};
  const uint8_t* rawp = raw;
  const uint32_t rawn = sizeof raw;
  EXPECT_EQ(s->ops->write_short(s, &sv), 0);
  EXPECT_EQ(s->ops->write_ushort(s, &usv), 0);
  EXPECT_EQ(s->ops->write_long(s, &lv), 0);
  EXPECT_EQ(s->ops->write_float(s, &fv), 0);
  EXPECT_EQ(s->ops->write_double(s, &dv), 0);
  EXPECT_EQ(s->ops->write_boolean(s, &bv), 0);
  EXPECT_EQ(s->ops->write_char(s, &cv), 0);
  EXPECT_EQ(s->ops->write_string(s, &text, nullptr), 0);
  EXPECT_EQ(s->ops->write_octets(s, &rawp, &rawn), 0);
  ASSERT_EQ(s->ops->invoke(s), 0);
  EXPECT_EQ(s->reply_status, 0);
  int16_t sr = 0;
  uint16_t usr = 0;
  int32_t lr = 0;
  float fr = 0;
  double dr = 0;
  uint8_t br = 0;
  char cr = 0;
  char* tr = nullptr;
  uint32_t tn = 0;
  uint8_t* rr = nullptr;
  uint32_t rn = 0;
  EXPECT_EQ(s->ops->read_short(s, &sr), 0);
  EXPECT_EQ(s->ops->read_ushort(s, &usr), 0);
  EXPECT_EQ(s->ops->read_long(s, &lr), 0);
  EXPECT_EQ(s->ops->read_float(s, &fr), 0);
  EXPECT_EQ(s->ops->read_double(s, &dr), 0);
  EXPECT_EQ(s->ops->read_boolean(s, &br), 0);
  EXPECT_EQ(s->ops->read_char(s, &cr), 0);
  EXPECT_EQ(s->ops->read_string(s, &tr, &tn), 0);
  EXPECT_EQ(s->ops->read_octets(s, &rr, &rn), 0);
  EXPECT_EQ(sr, sv);
  EXPECT_EQ(usr, usv);
  EXPECT_EQ(lr, lv);
  EXPECT_EQ(fr, fv);
  EXPECT_EQ(dr, dv);
  EXPECT_EQ(br, 1);
  EXPECT_EQ(cr, 'x');
  ASSERT_NE(tr, nullptr);
  EXPECT_STREQ(tr, text);
  EXPECT_EQ(tn, strlen(text));
  EXPECT_EQ(OstMemory_size(tr), tn + 1);
  ASSERT_EQ(rn, 4u);
  EXPECT_EQ(memcmp(rr, raw, 4), 0);
  OstMemory__free(tr, 1);
  OstMemory__free(rr, 1);
  // Past the body: the marshalling failure, kept.
  EXPECT_EQ(s->ops->read_long(s, &lr), 18);
  EXPECT_EQ(s->status, 18);
  EXPECT_EQ(s->ops->read_short(s, &sr), 18);
  s->ops->release(s);
}

TEST(OccStream, ExceptionsLeaveTheBodyAtTheirIdentifier) {
  Server server([](const occ::RequestHeader& h, occ::CdrIn&, occ::CdrOut& out) -> uint32_t {
    if (h.operation == "user") {
      out.string("IDL:QEL/KVUserException:1.0");
      out.string("割り算エラー;22;7;w_main;cb_ok;clicked;");
      return 1;
    }
    out.string(h.operation == "comm" ? "IDL:omg.org/CORBA/COMM_FAILURE:1.0" : "IDL:omg.org/CORBA/WHATEVER:1.0");
    out.ulong(0);
    out.ulong(1);
    return 2;
  });
  Client client(server.address());
  struct Case {
    const char* op;
    int32_t status;
    const char* id;
  };
  for (const Case& c : {Case{"user", 1, "IDL:QEL/KVUserException:1.0"}, Case{"comm", 7, "IDL:omg.org/CORBA/COMM_FAILURE:1.0"},
                        Case{"odd", 30, "IDL:omg.org/CORBA/WHATEVER:1.0"}}) {
    SCOPED_TRACE(c.op);
    OstStream* s = client.stream(c.op);
    EXPECT_EQ(s->ops->invoke(s), c.status);
    EXPECT_EQ(s->status, c.status);
    // The caller clears the status and reads the identifier.
    s->status = 0;
    char* id = nullptr;
    ASSERT_EQ(s->ops->read_string(s, &id, nullptr), 0);
    EXPECT_STREQ(id, c.id);
    OstMemory__free(id, 1);
    s->ops->release(s);
  }
}

TEST(OccStream, AForwardIsFollowedAndALostServerIsACommunicationFailure) {
  Server target(answer_42_as_real);
  Server forwarder(forward_to(target));
  Client client(forwarder.address());
  OstStream* s = client.stream("get");
  ASSERT_EQ(s->ops->invoke(s), 0);
  uint32_t v = 0;
  EXPECT_EQ(s->ops->read_ulong(s, &v), 0);
  EXPECT_EQ(v, 42u);
  s->ops->release(s);

  Server gone([](const occ::RequestHeader&, occ::CdrIn&, occ::CdrOut&) -> uint32_t { return 99; });
  Client lost(gone.address());
  OstStream* t = lost.stream("get");
  EXPECT_EQ(t->ops->invoke(t), 7);
  EXPECT_EQ(t->ops->read_ulong(t, &v), 7) << "nothing is read after a failure";
  t->ops->release(t);
}

// A server that answers its client's first request together with the
// one the client sends next, in one write, and then closes without writing
// again: the second call finds its reply among the bytes the first call's
// receive took.
TEST(OccStream, RepliesReadAheadServeTheNextCallOnTheConnection) {
  uint16_t port = 0;
  const int listener = loopback_listener(&port);
  std::vector<uint32_t> ids;  // the requests' ids as the server read them
  std::thread serve([&] {
    const int fd = accept(listener, nullptr, nullptr);
    if (fd < 0) return;
    occ::ReadAhead ahead;
    for (int i = 0; i < 2; ++i) {
      occ::GiopMessage m;
      occ::RequestHeader h;
      if (occ::read_message(fd, ahead, {}, m) != occ::ReadResult::kOk) break;
      occ::CdrIn in = m.reader();
      if (!occ::read_request_header(in, h)) break;
      ids.push_back(h.request_id);
      if (i == 1) break;
      occ::CdrOut one, two;
      one.ulong(1);
      two.ulong(2);
      std::vector<uint8_t> both = occ::reply_message(h.request_id, 0, one.bytes());
      const std::vector<uint8_t> next = occ::reply_message(h.request_id + 1, 0, two.bytes());
      both.insert(both.end(), next.begin(), next.end());
      occ::write_all(fd, both.data(), both.size());
    }
    close(fd);
  });
  Client client("corbaloc:iiop:127.0.0.1:" + std::to_string(port) + "/obj");
  EXPECT_NE(client.ref, nullptr);
  for (uint32_t expected : {1u, 2u}) {
    SCOPED_TRACE(expected);
    OstStream* s = client.ref ? client.stream("get") : nullptr;
    if (!s) break;
    EXPECT_EQ(s->ops->invoke(s), 0);
    uint32_t v = 0;
    EXPECT_EQ(s->ops->read_ulong(s, &v), 0);
    EXPECT_EQ(v, expected);
    s->ops->release(s);
  }
  serve.join();
  close(listener);
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_EQ(ids[1], ids[0] + 1);
}

// A released stream serves its ORB's next request: nothing of its last
// one (the body, the reply, a forwarded target, a failed status) carries
// over.
TEST(OccStream, AReusedStreamCarriesNothingOver) {
  Server target(answer_42_as_real);
  Server forwarder(forward_to(target));
  Server echo([](const occ::RequestHeader& h, occ::CdrIn& in, occ::CdrOut& out) -> uint32_t {
    EXPECT_EQ(h.operation, "echo");
    EXPECT_EQ(std::string(h.key.begin(), h.key.end()), "obj");
    uint32_t v = 0;
    EXPECT_TRUE(in.ulong(v));
    EXPECT_EQ(in.left(), 0u) << "the body holds this request's value alone";
    out.ulong(v);
    return 0;
  });
  Client client(forwarder.address());
  OstObjectRef* echo_ref = OstORB_string_to_object(&client.st, client.orb, echo.address().c_str());
  ASSERT_NE(echo_ref, nullptr);
  OstStream* first = client.stream("get");
  const uint32_t big = 0x01020304;
  first->ops->write_ulong(first, &big);
  ASSERT_EQ(first->ops->invoke(first), 0);
  uint32_t v = 0;
  EXPECT_EQ(first->ops->read_ulong(first, &v), 0);
  EXPECT_EQ(v, 42u) << "forwarded to the real target";
  first->ops->release(first);
  for (const uint32_t value : {7u, 8u}) {
    SCOPED_TRACE(value);
    OstStream* s = new_OstStream(&client.st, echo_ref, 0, "echo");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s, first) << "the released stream serves again";
    EXPECT_EQ(s->status, 0);
    EXPECT_EQ(s->ops->read_ulong(s, &v), 3) << "nothing to read before the reply";
    s->status = 0;
    EXPECT_EQ(s->ops->write_ulong(s, &value), 0);
    ASSERT_EQ(s->ops->invoke(s), 0);
    EXPECT_EQ(s->ops->read_ulong(s, &v), 0);
    EXPECT_EQ(v, value);
    // Past the reply's body: the stream ends failed, and is released so.
    EXPECT_EQ(s->ops->read_ulong(s, &v), 18);
    s->ops->release(s);
  }
  // A stream whose buffers grew past 64 KiB is not kept.
  OstStream* large = new_OstStream(&client.st, echo_ref, 0, "echo");
  ASSERT_NE(large, nullptr);
  EXPECT_EQ(client.orb->spare_stream.load(), nullptr) << "the kept stream was taken";
  const std::vector<uint8_t> blob(70000, 1);
  const uint8_t* data = blob.data();
  const uint32_t length = static_cast<uint32_t>(blob.size());
  EXPECT_EQ(large->ops->write_octets(large, &data, &length), 0);
  large->ops->release(large);
  EXPECT_EQ(client.orb->spare_stream.load(), nullptr);
  delete_OstObjectRef(&client.st, echo_ref);
}

TEST(OccStream, StatusRecordsOfTheOrbCalls) {
  OstStatus st{};
  OstORB* orb = new_OstORB(&st, nullptr, nullptr);
  ASSERT_NE(orb, nullptr);
  EXPECT_EQ(OstORB_string_to_object(&st, orb, "not a reference"), nullptr);
  EXPECT_EQ(st.error, 4);
  EXPECT_EQ(new_OstStream(&st, nullptr, 0, "op"), nullptr);
  EXPECT_NE(st.error, 0);
  // A refused connection is a transient failure.
  Server* s = new Server([](const occ::RequestHeader&, occ::CdrIn&, occ::CdrOut&) -> uint32_t { return 0; });
  const std::string address = s->address();
  delete s;
  OstObjectRef* ref = OstORB_string_to_object(&st, orb, address.c_str());
  ASSERT_NE(ref, nullptr);
  OstStream* stream = new_OstStream(&st, ref, 0, "op");
  EXPECT_EQ(stream->ops->invoke(stream), 29);
  stream->ops->release(stream);
  delete_OstObjectRef(&st, ref);
  // Options: initial references by name, a bad size refused.
  const char* args[] = {"prog", "-ORBInitRef", "Ostrel/TDS=iiop://h:5/TDS", "-other", nullptr};
  char* argv[5];
  for (int i = 0; i < 5; ++i) argv[i] = const_cast<char*>(args[i]);
  int argc = 4;
  OstORB* named = new_OstORB(&st, &argc, argv);
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(argc, 2);
  EXPECT_STREQ(argv[1], "-other");
  OstObjectRef* tds = OstORB_string_to_object(&st, named, "Ostrel/TDS");
  ASSERT_NE(tds, nullptr);
  char* text = OstORB_object_to_string(&st, named, tds);
  occ::Ior ior;
  ASSERT_TRUE(occ::parse_ior_text(text, ior));
  EXPECT_EQ(ior.host, "h");
  EXPECT_EQ(ior.port, 5);
  OstMemory__free(text, 1);
  delete_OstObjectRef(&st, tds);
  const char* bad[] = {"-ORBgiopMaxMsgSize", "12x"};
  char* badv[2] = {const_cast<char*>(bad[0]), const_cast<char*>(bad[1])};
  int badc = 2;
  EXPECT_EQ(new_OstORB(&st, &badc, badv), nullptr);
  EXPECT_EQ(st.error, 4);
}

}  // namespace

TEST(OccStream, AMemoryStreamReadsBackWhatWasWrittenInCdr) {
  OstStatus st{};
  OstStream* s = new_OstMemoryStream(&st);
  ASSERT_NE(s, nullptr);
  const OstStreamOps& o = *s->ops;
  const uint8_t b = 1;
  const int32_t l = -5;
  const double d = 2.5;
  const char* t = "割り算";
  o.write_boolean(s, &b);
  o.write_long(s, &l);  // aligned to 4 after the octet
  o.write_double(s, &d);
  o.write_string(s, &t, nullptr);
  EXPECT_EQ(OstMemoryStream_size(s), 1u + 3 + 4 + 8 + 4 + strlen(t) + 1);
  ASSERT_EQ(OstMemoryStream_rewind(s), 0);
  uint8_t rb = 0;
  int32_t rl = 0;
  double rd = 0;
  char* rt = nullptr;
  uint32_t n = 0;
  o.read_boolean(s, &rb);
  o.read_long(s, &rl);
  o.read_double(s, &rd);
  o.read_string(s, &rt, &n);
  EXPECT_EQ(s->status, 0);
  EXPECT_EQ(rb, 1);
  EXPECT_EQ(rl, -5);
  EXPECT_EQ(rd, 2.5);
  EXPECT_STREQ(rt, t);
  OstMemory__free(rt, 1);
  // Past the end the read fails as a marshalling failure; a rewind reads
  // the same values again; nothing is sent.
  o.read_long(s, &rl);
  EXPECT_EQ(s->status, 18);
  ASSERT_EQ(OstMemoryStream_rewind(s), 0);
  o.read_boolean(s, &rb);
  EXPECT_EQ(s->status, 0);
  EXPECT_EQ(o.invoke(s), 3);
  o.release(s);
  // Another kind of stream is no memory stream.
  OstStream* other = nullptr;
  EXPECT_EQ(OstMemoryStream_rewind(other), 3);
}

// The process's ORB answers every call without an argument vector; a reference
// registered on it by name is what that name resolves to. A request
// stream shows the ORB it goes through, a server's and a memory stream
// none, and a reference read from either can still be called.
TEST(OccStream, TheProcesssOrbAndItsInitialReferences) {
  OstStatus st{};
  OstORB* orb = new_OstORB(&st, nullptr, nullptr);
  ASSERT_NE(orb, nullptr);
  EXPECT_EQ(new_OstORB(&st, nullptr, nullptr), orb);
  EXPECT_EQ(default_OstORB(&st), orb);
  // An argument vector, even an empty one, makes an ORB of its own.
  int none = 0;
  OstORB* own = new_OstORB(&st, &none, nullptr);
  EXPECT_NE(own, nullptr);
  EXPECT_NE(own, orb);
  OstServer* server = new_OstServer(&st, orb, nullptr, 0);
  ASSERT_NE(server, nullptr);
  std::atomic<int> orbless{0};
  OstObjectRef* served = OstServer_activate(
      &st, server, "writer", "IDL:TDS/Writer:1.0",
      [](void* data, const char*, OstStream* s) {
        if (!s->orb) static_cast<std::atomic<int>*>(data)->fetch_add(1);
        const int32_t answer = 12;
        s->ops->write_long(s, &answer);
      },
      &orbless);
  ASSERT_NE(served, nullptr);
  std::thread serving([server] {
    OstStatus s{};
    OstServer_serve(&s, server, 0);
  });
  EXPECT_EQ(OstORB_register_initial_reference(&st, orb, "Ostrel/TDS", served), 0);
  EXPECT_EQ(OstORB_register_initial_reference(&st, orb, "", served), -1);
  EXPECT_EQ(st.error, 4);
  EXPECT_EQ(OstORB_register_initial_reference(&st, orb, "Ostrel/TDS", nullptr), -1);
  OstObjectRef* named = OstORB_string_to_object(&st, new_OstORB(&st, nullptr, nullptr), "Ostrel/TDS");
  ASSERT_NE(named, nullptr);
  EXPECT_STREQ(OstObjectRef_str(&st, named), "IDL:TDS/Writer:1.0");
  const auto call = [&](OstObjectRef* target) {
    OstStream* s = new_OstStream(&st, target, 0, "write__ResultSet");
    EXPECT_EQ(s->orb, orb);
    int32_t answer = 0;
    EXPECT_EQ(s->ops->invoke(s), 0);
    s->ops->read_long(s, &answer);
    s->ops->release(s);
    return answer;
  };
  EXPECT_EQ(call(named), 12);
  OstStream* memory = new_OstMemoryStream(&st);
  EXPECT_EQ(memory->orb, nullptr);
  memory->ops->write_objref(memory, &named);
  OstMemoryStream_rewind(memory);
  OstObjectRef* read = nullptr;
  memory->ops->read_objref(memory, &read);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(call(read), 12);
  EXPECT_EQ(orbless.load(), 2);
  delete_OstObjectRef(&st, read);
  memory->ops->release(memory);
  delete_OstObjectRef(&st, named);
  OstServer_stop(server);
  serving.join();
  delete_OstObjectRef(&st, served);
  delete_OstServer(server);
}

// Requests a client sends together reach the server in one receive: each
// is served, the later ones before the server waits for its sockets again.
TEST(OccStream, TheServerAnswersRequestsThatCameInOneWrite) {
  OstStatus st{};
  OstORB* orb = new_OstORB(&st, nullptr, nullptr);
  OstServer* server = new_OstServer(&st, orb, nullptr, 0);
  ASSERT_NE(server, nullptr);
  OstObjectRef* ref = OstServer_activate(
      &st, server, "echo", "IDL:Echo:1.0",
      [](void*, const char*, OstStream* s) {
        uint32_t v = 0;
        s->ops->read_ulong(s, &v);
        s->ops->end_request(s);
        v += 100;
        s->ops->write_ulong(s, &v);
      },
      nullptr);
  ASSERT_NE(ref, nullptr);
  std::thread serving([server] {
    OstStatus s{};
    OstServer_serve(&s, server, 0);
  });
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  // The client's part: its failures leave the server to be stopped below.
  [&] {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(OstServer_port(server));
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    std::vector<uint8_t> both, one;
    for (uint32_t id : {1u, 2u}) {
      occ::CdrOut body;
      body.ulong(id);
      occ::request_message(id, true, {'e', 'c', 'h', 'o'}, "get", body.bytes(), one);
      both.insert(both.end(), one.begin(), one.end());
    }
    ASSERT_TRUE(occ::write_all(fd, both.data(), both.size()));
    // A reply that never comes fails the read after five seconds.
    occ::ReadLimits limits;
    limits.first_byte_ms = 5000;
    occ::ReadAhead ahead;
    for (uint32_t id : {1u, 2u}) {
      SCOPED_TRACE(id);
      occ::GiopMessage m;
      ASSERT_EQ(occ::read_message(fd, ahead, limits, m), occ::ReadResult::kOk);
      occ::CdrIn in = m.reader();
      occ::ReplyHeader h;
      ASSERT_TRUE(occ::read_reply_header(in, h));
      EXPECT_EQ(h.request_id, id);
      uint32_t v = 0;
      EXPECT_TRUE(in.ulong(v));
      EXPECT_EQ(v, id + 100);
    }
  }();
  close(fd);
  OstServer_stop(server);
  serving.join();
  delete_OstObjectRef(&st, ref);
  delete_OstServer(server);
}

// A server stopped before its serving thread has begun to serve (a quick
// shutdown right after the start) ends that serve at once; the stop is
// then taken, and a second serve runs until a stop of its own.
TEST(OccStream, AStopBeforeTheServeEndsItAndIsTakenOnce) {
  OstStatus st{};
  OstORB* orb = new_OstORB(&st, nullptr, nullptr);
  ASSERT_NE(orb, nullptr);
  OstServer* server = new_OstServer(&st, orb, nullptr, 0);
  ASSERT_NE(server, nullptr);
  OstServer_stop(server);
  EXPECT_EQ(OstServer_serve(&st, server, 0), 0);
  // No stop is left behind: a second serve answers a call.
  std::atomic<bool> served{false};
  OstObjectRef* ref = OstServer_activate(
      &st, server, "probe", "IDL:Probe:1.0",
      [](void* data, const char*, OstStream*) { static_cast<std::atomic<bool>*>(data)->store(true); }, &served);
  ASSERT_NE(ref, nullptr);
  std::thread serving([server] {
    OstStatus s{};
    OstServer_serve(&s, server, 0);
  });
  OstStream* call = new_OstStream(&st, ref, 0, "ping");
  ASSERT_NE(call, nullptr);
  EXPECT_EQ(call->ops->invoke(call), 0);
  call->ops->release(call);
  EXPECT_TRUE(served.load());
  OstServer_stop(server);
  serving.join();
  delete_OstObjectRef(&st, ref);
  delete_OstServer(server);
}
