// A stand-in of the application server's support library (kvost70j.dll)
// for the component tests: the repository properties of each component
// come from a text the test gives ("name=value" lines); a component the
// test gave none answers -1, as a repository error does. The debugger
// notifications are recorded for the test to read. The pairs are
// handed out on the general heap, as the host frees them.
#include <stdlib.h>
#include <string.h>

#include <map>
#include <stdexcept>
#include <string>

#include "kvapi.h"

namespace {

struct Pair {
  char* name;
  char* value;
};

std::map<std::string, std::string>& repository() {
  static std::map<std::string, std::string> r;
  return r;
}

std::string& debug_journal() {
  static std::string j;
  return j;
}

// The session of the last DebugNotify.
void*& debug_session() {
  static void* s = nullptr;
  return s;
}

}  // namespace

extern "C" {

KVEXPORT int32_t KVAPI obGetOstRepPropertyInfo(const char* full_name, Pair** pairs, uint32_t* count) {
  *pairs = nullptr;
  *count = 0;
  auto it = repository().find(full_name ? full_name : "");
  if (it == repository().end()) return -1;
  const std::string& text = it->second;
  uint32_t lines = 0;
  for (size_t p = 0; p < text.size(); p = text.find('\n', p) + 1) {
    if (text.find('\n', p) == std::string::npos) break;
    lines++;
  }
  *pairs = static_cast<Pair*>(calloc(lines ? lines : 1, sizeof(Pair)));
  size_t p = 0;
  for (uint32_t i = 0; i < lines; i++) {
    const size_t end = text.find('\n', p);
    const std::string line = text.substr(p, end - p);
    const size_t eq = line.find('=');
    (*pairs)[i].name = strdup(line.substr(0, eq).c_str());
    (*pairs)[i].value = strdup(eq == std::string::npos ? "" : line.substr(eq + 1).c_str());
    p = end + 1;
  }
  *count = lines;
  return 0;
}

// The server's debugger support: each notification recorded.
// A component named "throws" makes it throw, as a failing server might.
KVEXPORT void KVAPI DebugNotify(const char* package, const char* component, void* session, void* instance) {
  if (component && strcmp(component, "throws") == 0) throw std::runtime_error("debugger gone");
  debug_session() = session;
  debug_journal() += std::string("DebugNotify(") + (package ? package : "") + "," + (component ? component : "") +
                     (session && instance ? ")" : ",null)") + ";";
}
// The session of the last DebugNotify.
KVEXPORT void* KVAPI kvost_debug_session(void) { return debug_session(); }
KVEXPORT void KVAPI DebugNotifyEvent(void* session, void* instance, int32_t ending) {
  debug_journal() += "DebugNotifyEvent(" + std::to_string(ending) + (session ? ")" : ",null)") + ";";
}
// The notifications since the last call, cleared.
KVEXPORT const char* KVAPI kvost_debug_journal(void) {
  static std::string taken;
  taken.swap(debug_journal());
  debug_journal().clear();
  return taken.c_str();
}

// The properties of the component from now on (each line ends in "\n").
KVEXPORT void KVAPI kvost_set_properties(const char* full_name, const char* text) {
  repository()[full_name] = text;
}

}
