// The omniORB peer of the ORB client's tests. As a server (no arguments
// but ORB options) it serves one Probe at the end point its options give
// (-ORBendPoint giop:tcp:127.0.0.1:<port>), reachable as
// corbaloc:iiop:127.0.0.1:<port>/probe, prints its IOR on its first line
// and ends when its input closes. With --client <reference> it calls a
// probe served by our ORB and prints one line per answer.
#include <omniORB4/CORBA.h>
#include <stdio.h>
#include <unistd.h>

#include <string>

#include "probe.hh"
#include "serve_peer.h"

namespace {

class ProbeImpl : public POA_KvTest::Probe {
 public:
  CORBA::Short echo_short(CORBA::Short v) override { return v; }
  CORBA::UShort echo_ushort(CORBA::UShort v) override { return v; }
  CORBA::Long echo_long(CORBA::Long v) override { return v; }
  CORBA::ULong echo_ulong(CORBA::ULong v) override { return v; }
  CORBA::Float echo_float(CORBA::Float v) override { return v; }
  CORBA::Double echo_double(CORBA::Double v) override { return v; }
  CORBA::Boolean echo_boolean(CORBA::Boolean v) override { return v; }
  CORBA::Char echo_char(CORBA::Char v) override { return v; }
  char* echo_string(const char* v) override { return CORBA::string_dup(v); }
  KvTest::Octets* echo_octets(const KvTest::Octets& v) override { return new KvTest::Octets(v); }
  CORBA::Long add(CORBA::Long a, CORBA::Long& total, CORBA::String_out said) override {
    total += a;
    said = CORBA::string_dup(("added " + std::to_string(a)).c_str());
    return total;
  }
  void fail_user(const char* text) override { throw QEL::KVUserException(text); }
  void fail_system(CORBA::ULong kind) override {
    if (kind == 7) throw CORBA::COMM_FAILURE(3, CORBA::COMPLETED_NO);
    if (kind == 25) throw CORBA::OBJECT_NOT_EXIST(0, CORBA::COMPLETED_NO);
    throw CORBA::BAD_PARAM(1, CORBA::COMPLETED_MAYBE);
  }
  KvTest::Probe_ptr self_ref() override { return _this(); }
  CORBA::Boolean same(KvTest::Probe_ptr other) override {
    KvTest::Probe_var me = _this();
    return !CORBA::is_nil(other) && other->_is_equivalent(me);
  }
  void note(const char* text) override { last_ = text; }
  char* last_note() override { return CORBA::string_dup(last_.c_str()); }

 private:
  std::string last_;
};

// Calls the probe at the reference and prints what comes back.
int run_client(CORBA::ORB_ptr orb, const char* text) {
  CORBA::Object_var obj = orb->string_to_object(text);
  KvTest::Probe_var p = KvTest::Probe::_narrow(obj);
  if (CORBA::is_nil(p)) {
    printf("narrow failed\n");
    return 1;
  }
  printf("echo_short %d\n", p->echo_short(-12345));
  printf("echo_ulong %u\n", p->echo_ulong(4000000000u));
  printf("echo_double %.17g\n", p->echo_double(15020.25));
  printf("echo_boolean %d\n", p->echo_boolean(true) ? 1 : 0);
  CORBA::String_var s = p->echo_string("to and fro");
  printf("echo_string %s\n", s.in());
  KvTest::Octets bytes;
  bytes.length(3);
  bytes[0] = 1;
  bytes[1] = 0;
  bytes[2] = 255;
  KvTest::Octets_var back = p->echo_octets(bytes);
  printf("echo_octets %u %u %u %u\n", back->length(), back[0], back[1], back[2]);
  CORBA::Long total = 10;
  CORBA::String_var said;
  const CORBA::Long r = p->add(5, total, said.out());
  printf("add %d %d %s\n", r, total, said.in());
  try {
    p->fail_user("割り算エラー;22;7;w_main;cb_ok;clicked;");
    printf("fail_user returned\n");
  } catch (const QEL::KVUserException& e) {
    printf("fail_user %s\n", e.text.in());
  }
  try {
    p->fail_system(7);
    printf("fail_system returned\n");
  } catch (const CORBA::COMM_FAILURE&) {
    printf("fail_system COMM_FAILURE\n");
  }
  KvTest::Probe_var me = p->self_ref();
  printf("same %d\n", p->same(me) ? 1 : 0);
  printf("is_a %d %d\n", p->_is_a("IDL:KvTest/Probe:1.0") ? 1 : 0, p->_is_a("IDL:Other:1.0") ? 1 : 0);
  p->note("noted");
  CORBA::String_var last = p->last_note();
  printf("last_note %s\n", last.in());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CORBA::ORB_var orb = CORBA::ORB_init(argc, argv);
  if (argc == 3 && std::string(argv[1]) == "--client") {
    int code = 1;
    try {
      code = run_client(orb, argv[2]);
    } catch (const CORBA::Exception& e) {
      printf("exception %s\n", e._name());
    }
    orb->destroy();
    return code;
  }
  CORBA::Object_var poa_obj = orb->resolve_initial_references("omniINSPOA");
  PortableServer::POA_var poa = PortableServer::POA::_narrow(poa_obj);
  PortableServer::ObjectId_var id = PortableServer::string_to_ObjectId("probe");
  ProbeImpl* servant = new ProbeImpl;
  poa->activate_object_with_id(id, servant);
  poa->the_POAManager()->activate();
  CORBA::Object_var ref = poa->id_to_reference(id);
  CORBA::String_var ior = orb->object_to_string(ref);
  printf("%s\n", ior.in());
  fflush(stdout);
  return serve_until_input_closes(orb);
}
