// Stands in for the engine library in the build tests: only the entry that
// lists the resources of a report object. Its answers come from the
// environment variable KV_TEST_REPORT_RESOURCES, "<report>=<name>,<name>;..."
// (a report not named there uses nothing); each call is recorded as
// "<library>|<report>;" for report_engine_calls. The list it answers is its
// own, valid until the next call: the caller copies the names out.
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "kvapi.h"
#include "shlist.h"

namespace {

std::string g_calls;
std::vector<std::string> g_names;
std::vector<SH_LIST_NODE> g_nodes;
SH_LIST g_list;

// The names the variable gives the report.
std::vector<std::string> names_of(const std::string& report) {
  std::vector<std::string> out;
  const char* given = getenv("KV_TEST_REPORT_RESOURCES");
  std::string all = given ? given : "";
  size_t at = 0;
  while (at <= all.size()) {
    size_t end = all.find(';', at);
    if (end == std::string::npos) end = all.size();
    const std::string item = all.substr(at, end - at);
    const size_t eq = item.find('=');
    if (eq != std::string::npos && item.substr(0, eq) == report) {
      const std::string list = item.substr(eq + 1);
      size_t from = 0;
      while (from < list.size()) {
        size_t comma = list.find(',', from);
        if (comma == std::string::npos) comma = list.size();
        if (comma > from) out.push_back(list.substr(from, comma - from));
        from = comma + 1;
      }
    }
    at = end + 1;
  }
  return out;
}

}  // namespace

KVEXPORT SH_LIST* KVAPI rzInfoResourceNames(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, const char* library,
                                                       const char* entry) {
  g_calls += std::string(library ? library : "") + "|" + (entry ? entry : "") + ";";
  g_names = names_of(entry ? entry : "");
  g_nodes.assign(g_names.size(), SH_LIST_NODE{});
  for (size_t i = 0; i < g_nodes.size(); ++i) {
    g_nodes[i].prev = i ? &g_nodes[i - 1] : nullptr;
    g_nodes[i].next = i + 1 < g_nodes.size() ? &g_nodes[i + 1] : nullptr;
    g_nodes[i].item = const_cast<char*>(g_names[i].c_str());
  }
  g_list = SH_LIST{g_nodes.empty() ? nullptr : &g_nodes.front(), g_nodes.empty() ? nullptr : &g_nodes.back(),
                   nullptr, pool, sub, (DWORD)g_nodes.size()};
  return &g_list;
}

KVEXPORT const char* report_engine_calls() { return g_calls.c_str(); }
