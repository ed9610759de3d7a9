// Our loopback application server: it serves the session manager
// (SessionManager Manager, Session, Factory) on the ORB client library's
// server streams and hosts components written in the language by loading
// the runtime library and driving its component host per request. It
// prints "port <n>" on its first line and ends when its input closes.
//
//   ostfake --runtime <kvvm70j.dll> --support <kvost70j.dll>
//           --dispatch <libodispatch.dll> --users <file> --repository <file>
//           --journal <file> [--port <n>]
//
// The users file holds "name:password" lines. The repository file holds a
// "[package/component]" line before each component's "name=value"
// property lines, which the support library answers. The journal file
// gets one line per request the host answered ("<operation> <status>",
// and the statuses of each object's end)
// followed by what the dispatch library recorded meanwhile (log lines,
// votes).
//
// createSession refuses an unknown user or a wrong password with the user
// exception SessionManager::Refused; a lookup of a name the repository does
// not hold answers a nil reference. create makes and activates a
// component object; each request on it is an invoke (a non-zero status
// answers the system exception UNKNOWN); the objects are deactivated,
// asked whether they may be pooled and destroyed when the server ends.
// A result set a component method answers goes to the server's
// tabular-data writer ("Ostrel/TDS", IDL:TDS/Writer:1.0, served on a
// second port of its own so that the component's call to it is answered
// while the request runs), which records it in the journal ("TDS
// write__ResultSet <rows>x<columns>") and puts it on the reply of the
// request running then, where the return value goes; the rows a component
// sends through the dispatch library's result calls are recorded in the
// journal.
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "dob/api/kvcomponent.h"
#include "kvresultset.h"
#include "ostocc.h"
#include "windows.h"

namespace {

constexpr const char* kManagerId = "IDL:SessionManager/Manager:1.0";
constexpr const char* kSessionId = "IDL:SessionManager/Session:1.0";
constexpr const char* kFactoryId = "IDL:SessionManager/Factory:1.0";
constexpr const char* kRefusedId = "IDL:SessionManager/Refused:1.0";
constexpr const char* kTdsWriterId = "IDL:TDS/Writer:1.0";
constexpr int32_t kBadInvOrder = 3;
constexpr int32_t kUnknown = 30;  // the system exception UNKNOWN

typedef void(KVAPI* SET_PROPERTIES_FN)(const char* full_name, const char* text);
typedef const char*(KVAPI* JOURNAL_FN)(void);
typedef void(KVAPI* SET_CALLER_FN)(const char* user, const char* password);
typedef int32_t(KVAPI* READ_RESULTSET_FN)(uint32_t* handle, OstStream* stream);
typedef int32_t(KVAPI* WRITE_RESULTSET_FN)(uint32_t handle, OstStream* stream, void* writer);

struct Component {
  std::string name;
  CKV_Object* object = nullptr;
  OstObjectRef* ref = nullptr;
};

struct Server {
  OstServer* server = nullptr;
  std::map<std::string, std::string> users;
  std::map<std::string, std::string> repository;  // component -> its property lines
  std::map<std::string, KV_Component*> factories;
  std::vector<std::unique_ptr<Component>> components;
  std::vector<OstObjectRef*> refs;
  KV_NEW_COMPONENT_FN new_component = nullptr;
  JOURNAL_FN journal = nullptr;
  SET_CALLER_FN set_caller = nullptr;
  READ_RESULTSET_FN read_resultset = nullptr;
  WRITE_RESULTSET_FN write_resultset = nullptr;
  // The tabular-data writer's server, and the reply of the component
  // request being answered (null between requests).
  OstServer* tds = nullptr;
  std::mutex current_mu;
  OstStream* current = nullptr;
  std::mutex journal_mu;
  std::string journal_path;
  int serial = 0;
  std::string pending;  // the factory name of the Factory servant being made
};

Server g;

void record(const std::string& line) {
  std::lock_guard<std::mutex> lock(g.journal_mu);
  std::ofstream out(g.journal_path, std::ios::app);
  out << line << "\n";
  if (g.journal) out << g.journal() << "\n";
}

std::string read_text(OstStream* s) {
  char* text = nullptr;
  uint32_t length = 0;
  if (s->ops->read_string(s, &text, &length) != 0 || !text) return {};
  std::string copy(text, length);
  OstMemory__free(text, 1);
  return copy;
}

void refuse(OstStream* s, const char* reason) {
  s->ops->begin_user_exception(s);
  const char* id = kRefusedId;
  s->ops->write_string(s, &id, nullptr);
  s->ops->write_string(s, &reason, nullptr);
}

OstObjectRef* activate(const std::string& key, const char* id, OstServant servant, void* data) {
  OstStatus st{};
  OstObjectRef* ref = OstServer_activate(&st, g.server, key.c_str(), id, servant, data);
  if (ref) g.refs.push_back(ref);
  return ref;
}

void write_ref(OstStream* s, OstObjectRef* ref) { s->ops->write_objref(s, &ref); }

void serve_component(void* data, const char* operation, OstStream* s) {
  auto* c = static_cast<Component*>(data);
  KV_OST_REPLY reply{};
  KV_OST_CALL call{0, operation, s};
  {
    std::lock_guard<std::mutex> lock(g.current_mu);
    g.current = s;
  }
  kv_object_ops(c->object)->invoke(c->object, &reply, &call);
  {
    std::lock_guard<std::mutex> lock(g.current_mu);
    g.current = nullptr;
  }
  record(std::string(operation) + " " + std::to_string(reply.status));
  if (reply.status != 0 && s->reply_status == 0) s->status = kUnknown;
}

// The tabular-data writer: the result set read from the request goes on
// the reply of the component request running now.
void serve_tds(void*, const char* operation, OstStream* s) {
  if (strcmp(operation, "write__ResultSet") != 0) {
    s->status = 5;  // BAD_OPERATION
    return;
  }
  uint32_t handle = 0;
  if (g.read_resultset(&handle, s) != 0 || s->status || !handle) {
    if (!s->status) s->status = 18;  // MARSHAL
    return;
  }
  auto* rs = reinterpret_cast<IResultSet*>(static_cast<uintptr_t>(handle));
  ULONG rows = 0, columns = 0;
  rs->lpVtbl->RowCount(rs, &rows);
  rs->lpVtbl->ColumnCount(rs, &columns);
  {
    std::lock_guard<std::mutex> lock(g.current_mu);
    if (!g.current) s->status = kBadInvOrder;
    else g.write_resultset(handle, g.current, nullptr);
  }
  rs->lpVtbl->Release(rs);
  record("TDS write__ResultSet " + std::to_string(rows) + "x" + std::to_string(columns) +
         (s->status ? " refused" : ""));
}

void serve_factory(void* data, const char* operation, OstStream* s) {
  const std::string name = static_cast<const char*>(data);
  if (strcmp(operation, "create") != 0) {
    s->status = 5;  // BAD_OPERATION
    return;
  }
  KV_Component*& factory = g.factories[name];
  if (!factory) {
    factory = g.new_component ? g.new_component() : nullptr;
    if (factory && kv_component_ops(factory)->load(factory, name.c_str()) != 0) {
      kv_component_ops(factory)->release(factory);
      factory = nullptr;
    }
  }
  CKV_Object* object = factory ? kv_component_ops(factory)->create(factory) : nullptr;
  if (!object) {
    record("create " + name + " failed");
    refuse(s, "the component cannot be created");
    return;
  }
  KV_OST_REPLY reply{};
  kv_object_ops(object)->activate(object, &reply);
  record("activate " + std::to_string(reply.status));
  auto c = std::make_unique<Component>();
  c->name = name;
  c->object = object;
  const std::string id = "IDL:" + name + ":1.0";
  c->ref = activate("component-" + std::to_string(++g.serial), id.c_str(), serve_component, c.get());
  write_ref(s, c->ref);
  g.components.push_back(std::move(c));
}

void serve_session(void*, const char* operation, OstStream* s) {
  if (strcmp(operation, "lookup") != 0) {
    s->status = 5;
    return;
  }
  const std::string name = read_text(s);
  auto found = g.repository.find(name);
  if (found == g.repository.end()) {
    write_ref(s, nullptr);
    return;
  }
  // The key holds the name the servant reads back.
  write_ref(s, activate("factory-" + std::to_string(++g.serial), kFactoryId, serve_factory,
                        const_cast<char*>(found->first.c_str())));
}

void serve_manager(void*, const char* operation, OstStream* s) {
  if (strcmp(operation, "createSession") != 0) {
    s->status = 5;
    return;
  }
  const std::string user = read_text(s), password = read_text(s);
  auto found = g.users.find(user);
  if (found == g.users.end() || found->second != password) {
    refuse(s, "who are you");
    return;
  }
  if (g.set_caller) g.set_caller(user.c_str(), password.c_str());
  write_ref(s, activate("session-" + std::to_string(++g.serial), kSessionId, serve_session, nullptr));
}

bool read_users(const std::string& path) {
  std::ifstream in(path);
  if (!in) return false;
  for (std::string line; std::getline(in, line);) {
    const size_t colon = line.find(':');
    if (!line.empty()) g.users[line.substr(0, colon)] = colon == std::string::npos ? "" : line.substr(colon + 1);
  }
  return true;
}

bool read_repository(const std::string& path) {
  std::ifstream in(path);
  if (!in) return false;
  std::string current;
  for (std::string line; std::getline(in, line);) {
    if (line.size() > 2 && line.front() == '[' && line.back() == ']') {
      current = line.substr(1, line.size() - 2);
      g.repository[current];
    } else if (!current.empty() && !line.empty()) {
      g.repository[current] += line + "\n";
    }
  }
  return true;
}

template <typename T>
T entry(HMODULE module, const char* name) {
  return module ? reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  std::map<std::string, std::string> options;
  for (int i = 1; i + 1 < argc; i += 2) options[argv[i]] = argv[i + 1];
  for (const char* needed : {"--runtime", "--support", "--dispatch", "--users", "--repository", "--journal"}) {
    if (options[needed].empty()) {
      fprintf(stderr, "ostfake: %s is missing\n", needed);
      return 2;
    }
  }
  g.journal_path = options["--journal"];
  if (!read_users(options["--users"]) || !read_repository(options["--repository"])) {
    fprintf(stderr, "ostfake: the users or the repository file cannot be read\n");
    return 2;
  }
  // The server's own libraries first, so that the runtime finds itself
  // inside the server when it starts.
  HMODULE dispatch = LoadLibraryA(options["--dispatch"].c_str());
  HMODULE support = LoadLibraryA(options["--support"].c_str());
  auto set_properties = entry<SET_PROPERTIES_FN>(support, "kvost_set_properties");
  g.journal = entry<JOURNAL_FN>(dispatch, "odispatch_journal");
  g.set_caller = entry<SET_CALLER_FN>(dispatch, "odispatch_set_caller");
  HMODULE runtime = LoadLibraryA(options["--runtime"].c_str());
  g.new_component = entry<KV_NEW_COMPONENT_FN>(runtime, "new_KV_Component");
  g.read_resultset = entry<READ_RESULTSET_FN>(runtime, "ostcomp_read_resultset");
  g.write_resultset = entry<WRITE_RESULTSET_FN>(runtime, "ostcomp_write_resultset");
  if (!set_properties || !g.journal || !g.new_component || !g.read_resultset || !g.write_resultset) {
    fprintf(stderr, "ostfake: the runtime, support or dispatch library cannot be used\n");
    return 2;
  }
  for (const auto& [name, text] : g.repository) set_properties(name.c_str(), text.c_str());
  OstStatus st{};
  OstORB* orb = new_OstORB(&st, nullptr, nullptr);
  const int port = options["--port"].empty() ? 0 : atoi(options["--port"].c_str());
  g.server = orb ? new_OstServer(&st, orb, "127.0.0.1", static_cast<uint16_t>(port)) : nullptr;
  g.tds = g.server ? new_OstServer(&st, orb, "127.0.0.1", 0) : nullptr;
  OstObjectRef* tds_ref =
      g.tds ? OstServer_activate(&st, g.tds, "Ostrel/TDS", kTdsWriterId, serve_tds, nullptr) : nullptr;
  if (tds_ref) g.refs.push_back(tds_ref);
  if (!g.server || !tds_ref || OstORB_register_initial_reference(&st, orb, "Ostrel/TDS", tds_ref) != 0 ||
      !activate("SessionManager", kManagerId, serve_manager, nullptr)) {
    fprintf(stderr, "ostfake: the server cannot listen\n");
    return 1;
  }
  printf("port %u\n", static_cast<unsigned>(OstServer_port(g.server)));
  fflush(stdout);
  std::thread serving([] {
    OstStatus s{};
    OstServer_serve(&s, g.server, 0);
  });
  std::thread writing([] {
    OstStatus s{};
    OstServer_serve(&s, g.tds, 0);
  });
  char buffer[256];
  while (read(0, buffer, sizeof buffer) > 0) {
  }
  OstServer_stop(g.server);
  OstServer_stop(g.tds);
  serving.join();
  writing.join();
  // The pool gives its objects back: deactivated, asked, destroyed.
  for (auto& c : g.components) {
    KV_OST_REPLY deactivated{}, asked{}, destroyed{};
    kv_object_ops(c->object)->deactivate(c->object, &deactivated);
    const int32_t reuse = kv_object_ops(c->object)->canreuse(c->object, &asked);
    kv_object_ops(c->object)->destroy(c->object, &destroyed);
    record("end " + c->name + " deactivate " + std::to_string(deactivated.status) + " canreuse " +
           std::to_string(reuse) + " " + std::to_string(asked.status) + " destroy " + std::to_string(destroyed.status));
  }
  for (auto& [name, factory] : g.factories)
    if (factory) kv_component_ops(factory)->release(factory);
  for (OstObjectRef* ref : g.refs) delete_OstObjectRef(&st, ref);
  delete_OstServer(g.server);
  delete_OstServer(g.tds);
  return 0;
}
