// An omniORB client of a component hosted by tools/ostfake: it opens a
// session as the user, looks the component up, creates an object and
// calls it, printing one line per call ("<call> <result>", or
// "<call> exception <repository id>") and exits 0 once it made the object.
//   omnipeer_hosted_client <host:port> <user> <password> <component>
#include <omniORB4/CORBA.h>
#include <stdio.h>

#include <string>

#include "sessionmgr.hh"

namespace {

template <typename Call>
void print(const char* name, Call call) {
  try {
    printf("%s %ld\n", name, static_cast<long>(call()));
  } catch (const QEL::KVUserException& e) {
    printf("%s user exception %s\n", name, static_cast<const char*>(e.text));
  } catch (const CORBA::Exception& e) {
    printf("%s exception %s\n", name, e._rep_id());
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    fprintf(stderr, "usage: omnipeer_hosted_client <host:port> <user> <password> <component>\n");
    return 2;
  }
  try {
    CORBA::ORB_var orb = CORBA::ORB_init(argc, argv);
    // GIOP 1.2, which the ORB client library's server speaks.
    const std::string where = std::string("corbaloc:iiop:1.2@") + argv[1] + "/SessionManager";
    CORBA::Object_var obj = orb->string_to_object(where.c_str());
    SessionManager::Manager_var manager = SessionManager::Manager::_unchecked_narrow(obj);
    SessionManager::Session_var session = manager->createSession(argv[2], argv[3]);
    CORBA::Object_var found = session->lookup(argv[4]);
    SessionManager::Factory_var factory = SessionManager::Factory::_unchecked_narrow(found);
    CORBA::Object_var made = factory->create();
    KvHosted::Hosted_var hosted = KvHosted::Hosted::_unchecked_narrow(made);
    print("of_get", [&] { return hosted->of_get__L(); });
    CORBA::Long second = 5;
    print("of_set", [&] { return hosted->of_set(3, second); });
    printf("second %ld\n", static_cast<long>(second));
    KvHosted::NullFlags nulls;
    nulls.length(3);
    for (CORBA::ULong i = 0; i < 3; i++) nulls[i] = i == 2;  // the by-reference argument arrives null
    second = 5;
    print("of_set__N", [&] { return hosted->of_set__N(4, second, nulls); });
    printf("second %ld nulls %u:%d%d%d\n", static_cast<long>(second), static_cast<unsigned>(nulls.length()),
           nulls.length() > 0 && nulls[0], nulls.length() > 1 && nulls[1], nulls.length() > 2 && nulls[2]);
    print("set_total", [&] {
      hosted->total(17);
      return 0;
    });
    print("total", [&] { return hosted->total(); });
    print("ue_done", [&] { return hosted->KVEVT_ue_done(); });
    print("of_missing", [&] { return hosted->of_missing__L(); });
    print("of_divide", [&] { return hosted->of_divide(6); });
    fflush(stdout);
    orb->destroy();
    return 0;
  } catch (const CORBA::Exception& e) {
    fprintf(stderr, "omnipeer_hosted_client: %s\n", e._rep_id());
    return 1;
  }
}
