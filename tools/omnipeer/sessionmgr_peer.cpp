// The omniORB session manager of the application-server client's tests.
// It serves a SessionManager::Manager under the key "SessionManager" at the
// end point its options give (-ORBendPoint giop:tcp:127.0.0.1:<port>),
// prints "ready" on its first line and ends when its input closes.
//   --user name:password   a user createSession accepts (repeatable)
//   --component app/name   a component whose factory lookup answers; its
//                          create makes a KvTest::Instance of that name
// A component named ".../nil" answers a nil reference from create, one
// named ".../refuse" raises SessionManager::Refused from create; looking up
// ".../refuse" raises it from lookup, any other unknown name answers nil.
#include <omniORB4/CORBA.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <map>
#include <set>
#include <string>

#include "serve_peer.h"
#include "sessionmgr.hh"

namespace {

bool ends_with(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

class ComponentImpl : public POA_KvTest::Instance {
 public:
  ComponentImpl(std::string name, CORBA::Long serial) : name_(std::move(name)), serial_(serial) {}
  char* component_name__S() override { return CORBA::string_dup(name_.c_str()); }
  CORBA::Long serial__L() override { return serial_; }
  CORBA::Long of_add__LLL(CORBA::Long a, CORBA::Long b) override { return a + b; }
  CORBA::Long of_count__LLS(CORBA::Long n, const char* text) override {
    return n + static_cast<CORBA::Long>(strlen(text));
  }
  CORBA::Long of_fail__L() override { throw SessionManager::Refused("out of stock"); }

 private:
  std::string name_;
  CORBA::Long serial_;
};

class FactoryImpl : public POA_SessionManager::Factory {
 public:
  FactoryImpl(PortableServer::POA_ptr poa, std::string name) : poa_(PortableServer::POA::_duplicate(poa)), name_(name) {}
  CORBA::Object_ptr create() override {
    if (ends_with(name_, "/nil")) return CORBA::Object::_nil();
    if (ends_with(name_, "/refuse")) throw SessionManager::Refused("no instance");
    auto* made = new ComponentImpl(name_, ++made_);
    PortableServer::ObjectId_var id = poa_->activate_object(made);
    made->_remove_ref();
    return poa_->id_to_reference(id);
  }

 private:
  PortableServer::POA_var poa_;
  std::string name_;
  CORBA::Long made_ = 0;
};

class SessionImpl : public POA_SessionManager::Session {
 public:
  SessionImpl(PortableServer::POA_ptr poa, const std::map<std::string, CORBA::Object_var>* factories)
      : poa_(PortableServer::POA::_duplicate(poa)), factories_(factories) {}
  CORBA::Object_ptr lookup(const char* name) override {
    if (ends_with(name, "/refuse")) throw SessionManager::Refused("lookup refused");
    auto found = factories_->find(name);
    return found == factories_->end() ? CORBA::Object::_nil() : CORBA::Object::_duplicate(found->second);
  }

 private:
  PortableServer::POA_var poa_;
  const std::map<std::string, CORBA::Object_var>* factories_;
};

class ManagerImpl : public POA_SessionManager::Manager {
 public:
  ManagerImpl(PortableServer::POA_ptr poa, std::map<std::string, std::string> users,
              const std::map<std::string, CORBA::Object_var>* factories)
      : poa_(PortableServer::POA::_duplicate(poa)), users_(std::move(users)), factories_(factories) {}
  SessionManager::Session_ptr createSession(const char* user, const char* password) override {
    auto found = users_.find(user);
    if (found == users_.end() || found->second != password) throw SessionManager::Refused("who are you");
    auto* session = new SessionImpl(poa_, factories_);
    PortableServer::ObjectId_var id = poa_->activate_object(session);
    session->_remove_ref();
    CORBA::Object_var ref = poa_->id_to_reference(id);
    return SessionManager::Session::_narrow(ref);
  }

 private:
  PortableServer::POA_var poa_;
  std::map<std::string, std::string> users_;
  const std::map<std::string, CORBA::Object_var>* factories_;
};

}  // namespace

int main(int argc, char** argv) {
  CORBA::ORB_var orb = CORBA::ORB_init(argc, argv);
  std::map<std::string, std::string> users;
  std::set<std::string> components;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i], value = argv[i + 1];
    if (option == "--user") {
      const size_t colon = value.find(':');
      users[value.substr(0, colon)] = colon == std::string::npos ? "" : value.substr(colon + 1);
    } else if (option == "--component") {
      components.insert(value);
    }
  }
  CORBA::Object_var root_obj = orb->resolve_initial_references("RootPOA");
  PortableServer::POA_var root = PortableServer::POA::_narrow(root_obj);
  std::map<std::string, CORBA::Object_var> factories;
  for (const std::string& name : components) {
    auto* factory = new FactoryImpl(root, name);
    PortableServer::ObjectId_var id = root->activate_object(factory);
    factory->_remove_ref();
    factories[name] = root->id_to_reference(id);
  }
  CORBA::Object_var ins_obj = orb->resolve_initial_references("omniINSPOA");
  PortableServer::POA_var ins = PortableServer::POA::_narrow(ins_obj);
  PortableServer::ObjectId_var key = PortableServer::string_to_ObjectId("SessionManager");
  auto* manager = new ManagerImpl(root, users, &factories);
  ins->activate_object_with_id(key, manager);
  manager->_remove_ref();
  root->the_POAManager()->activate();
  ins->the_POAManager()->activate();
  printf("ready\n");
  fflush(stdout);
  return serve_until_input_closes(orb);
}
