// The omniORB peer of the ORB client's tests: serves one Probe at the
// end point its options give (-ORBendPoint giop:tcp:127.0.0.1:<port>),
// reachable as corbaloc:iiop:127.0.0.1:<port>/probe, and prints its IOR on
// its first line. Ends when its input closes.
#include <omniORB4/CORBA.h>
#include <stdio.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "probe.hh"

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

}  // namespace

int main(int argc, char** argv) {
  CORBA::ORB_var orb = CORBA::ORB_init(argc, argv);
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
  std::thread watcher([&] {
    char c;
    while (read(0, &c, 1) > 0) {
    }
    orb->shutdown(false);
  });
  orb->run();
  watcher.join();
  orb->destroy();
  return 0;
}
