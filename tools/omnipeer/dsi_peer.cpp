// The omniORB peer of the request marshaller's tests: one object served
// through the dynamic skeleton interface, which records the typed values of
// each request it receives. It knows no interface of its own: before a
// call the test tells it, with the operation "expect", what the operation's
// parameters are and what it answers, and asks with "seen" what the last
// request brought. It serves at the end point of its options, prints the
// object's IOR on its first line and ends when its input closes.
//
//   expect(in string operation, in string parameters, in string reply)
//     parameters: blank-separated "<mode><kind>", mode i (in), b (inout),
//     o (out); kind s short, S unsigned short, l long, L unsigned long,
//     f float, d double, b boolean, c char, t string.
//     reply: the result ("-" for none) and then each inout and out
//     parameter's value, each "<kind><value>" (a string in quotes).
//   seen() returns string: "<operation>:" and the in and inout values
//     received, "<kind><value>" separated by blanks (strings in quotes).
#include <omniORB4/CORBA.h>
#include <stdio.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Plan {
  std::vector<std::string> parameters;
  std::vector<std::string> reply;
};

std::vector<std::string> tokens(const std::string& text) {
  std::vector<std::string> out;
  std::string token;
  bool quoted = false;
  for (char c : text) {
    if (c == '"') quoted = !quoted;
    if (c == ' ' && !quoted) {
      if (!token.empty()) out.push_back(token);
      token.clear();
    } else {
      token += c;
    }
  }
  if (!token.empty()) out.push_back(token);
  return out;
}

// Gives the value its type (and, from a token, its value).
void put(CORBA::Any& a, char kind, const std::string& value) {
  const bool given = !value.empty();
  switch (kind) {
    case 's': a <<= static_cast<CORBA::Short>(given ? std::stoi(value) : 0); break;
    case 'S': a <<= static_cast<CORBA::UShort>(given ? std::stoul(value) : 0); break;
    case 'l': a <<= static_cast<CORBA::Long>(given ? std::stol(value) : 0); break;
    case 'L': a <<= static_cast<CORBA::ULong>(given ? std::stoul(value) : 0); break;
    case 'f': a <<= static_cast<CORBA::Float>(given ? std::stof(value) : 0); break;
    case 'd': a <<= static_cast<CORBA::Double>(given ? std::stod(value) : 0); break;
    case 'b': a <<= CORBA::Any::from_boolean(given && value != "0"); break;
    case 'c': a <<= CORBA::Any::from_char(given ? static_cast<char>(std::stoi(value)) : 0); break;
    case 't': a <<= (given && value.size() >= 2 ? value.substr(1, value.size() - 2) : std::string()).c_str(); break;
  }
}

std::string text_of(const CORBA::Any& a, char kind) {
  char buf[64];
  switch (kind) {
    case 's': { CORBA::Short v = 0; a >>= v; return std::to_string(v); }
    case 'S': { CORBA::UShort v = 0; a >>= v; return std::to_string(v); }
    case 'l': { CORBA::Long v = 0; a >>= v; return std::to_string(v); }
    case 'L': { CORBA::ULong v = 0; a >>= v; return std::to_string(v); }
    case 'f': { CORBA::Float v = 0; a >>= v; snprintf(buf, sizeof buf, "%g", v); return buf; }
    case 'd': { CORBA::Double v = 0; a >>= v; snprintf(buf, sizeof buf, "%.10g", v); return buf; }
    case 'b': { CORBA::Boolean v = 0; a >>= CORBA::Any::to_boolean(v); return v ? "1" : "0"; }
    case 'c': { CORBA::Char v = 0; a >>= CORBA::Any::to_char(v); return std::to_string(static_cast<unsigned char>(v)); }
    case 't': { const char* v = ""; a >>= v; return std::string("\"") + v + "\""; }
  }
  return "?";
}

class Recorder : public PortableServer::DynamicImplementation {
 public:
  explicit Recorder(CORBA::ORB_ptr orb) : orb_(CORBA::ORB::_duplicate(orb)) {}

  void invoke(CORBA::ServerRequest_ptr request) override {
    const std::string operation = request->operation();
    CORBA::NVList_ptr args;
    orb_->create_list(0, args);
    if (operation == "expect") {
      CORBA::Any* values[3];
      for (CORBA::Any*& v : values) {
        v = args->add(CORBA::ARG_IN)->value();
        *v <<= "";
      }
      request->arguments(args);
      const char* texts[3] = {"", "", ""};
      for (int i = 0; i < 3; i++) *values[i] >>= texts[i];
      std::lock_guard<std::mutex> lock(mu_);
      plans_[texts[0]] = Plan{tokens(texts[1]), tokens(texts[2])};
      return;
    }
    if (operation == "seen") {
      request->arguments(args);
      CORBA::Any result;
      std::lock_guard<std::mutex> lock(mu_);
      result <<= seen_.c_str();
      request->set_result(result);
      return;
    }
    Plan plan;
    {
      std::lock_guard<std::mutex> lock(mu_);
      auto found = plans_.find(operation);
      if (found == plans_.end()) throw CORBA::BAD_OPERATION(0, CORBA::COMPLETED_NO);
      plan = found->second;
    }
    std::vector<CORBA::Any*> values;
    for (const std::string& p : plan.parameters) {
      const CORBA::Flags mode = p[0] == 'i' ? CORBA::ARG_IN : p[0] == 'b' ? CORBA::ARG_INOUT : CORBA::ARG_OUT;
      CORBA::Any* v = args->add(mode)->value();
      put(*v, p[1], "");
      values.push_back(v);
    }
    request->arguments(args);
    std::string seen = operation + ":";
    for (size_t i = 0; i < plan.parameters.size(); i++) {
      if (plan.parameters[i][0] == 'o') continue;
      seen += (seen.back() == ':' ? "" : " ") + std::string(1, plan.parameters[i][1]) +
              text_of(*values[i], plan.parameters[i][1]);
    }
    // The answers: the result, then the inout and out values in order.
    size_t next = 0;
    if (next < plan.reply.size()) {
      const std::string& r = plan.reply[next++];
      if (r != "-") {
        CORBA::Any result;
        put(result, r[0], r.substr(1));
        request->set_result(result);
      }
    }
    for (size_t i = 0; i < plan.parameters.size() && next < plan.reply.size(); i++) {
      if (plan.parameters[i][0] == 'i') continue;
      const std::string& r = plan.reply[next++];
      put(*values[i], r[0], r.substr(1));
    }
    std::lock_guard<std::mutex> lock(mu_);
    seen_ = seen;
  }

  char* _primary_interface(const PortableServer::ObjectId&, PortableServer::POA_ptr) override {
    return CORBA::string_dup("IDL:KvTest/Remote:1.0");
  }

 private:
  CORBA::ORB_var orb_;
  std::mutex mu_;
  std::map<std::string, Plan> plans_;
  std::string seen_;
};

}  // namespace

int main(int argc, char** argv) {
  CORBA::ORB_var orb = CORBA::ORB_init(argc, argv);
  CORBA::Object_var poa_obj = orb->resolve_initial_references("omniINSPOA");
  PortableServer::POA_var poa = PortableServer::POA::_narrow(poa_obj);
  PortableServer::ObjectId_var id = PortableServer::string_to_ObjectId("dsi");
  Recorder* servant = new Recorder(orb);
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
