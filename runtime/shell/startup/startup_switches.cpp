// The debug switches of an executable's command line and the trace output
// they choose. The command line itself reaches the application unchanged:
// the scan works on an upper-cased copy.
#include <string.h>

#include <string>
#include <vector>

#include "fjstr.h"
#include "kvplat_base.h"
#include "osfile.h"
#include "startup_local.h"
#include "windows.h"

namespace {

// The debug switches found in a command line: whether one is present and
// the trace categories they switch on.
struct DebugSwitches {
  bool present = false;
  std::vector<long> categories;
};

// Categories of a switch without a usable level.
constexpr long kDefaultCategories[] = {30, 31};
constexpr uint64_t kLevelLimit = 0x7FFFFFFF;

bool at(const char* p, const char* word) { return strncmp(p, word, strlen(word)) == 0; }

void add_level(DebugSwitches& out, uint64_t level) {
  if (level > 0 && level <= kLevelLimit)
    out.categories.push_back(static_cast<long>(level));
  else
    out.categories.insert(out.categories.end(), std::begin(kDefaultCategories), std::end(kDefaultCategories));
}

void scan(const char* text, DebugSwitches& out) {
  const size_t n = strlen(text);
  for (size_t i = 0; i < n;) {
    const char* p = text + i;
    if (at(p, "/KVDEBUG") || at(p, "-KVDEBUG")) {
      out.present = true;
      add_level(out, 0);
      return;
    }
    if (!at(p, "/DEBUG=") && !at(p, "-DEBUG=")) {
      ++i;
      continue;
    }
    out.present = true;
    i += 7;
    uint64_t level = 0;
    for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i)
      if (level <= kLevelLimit) level = level * 10 + static_cast<uint64_t>(text[i] - '0');
    add_level(out, level);
    // The character right after the digits is not examined.
    i += 1;
  }
}

// The trace file's name: the executable's path with the extension "dbg";
// empty when no whole name can be made of it.
std::string debug_file_name(KVSTG_POOL* pool, const char* exe_path) {
  if (strlen(exe_path) >= MAX_PATH) return {};
  OS_PATH* path = osPathCreate(pool, nullptr, exe_path);
  if (!path) return {};
  std::string name;
  if (osPathAddExtension(path, "dbg")) name = path->path;
  osPathDestroy(path);
  return name;
}

// Scans an upper-cased copy of the command line for "/KVDEBUG",
// "-KVDEBUG", "/DEBUG=<level>" and "-DEBUG=<level>". Each level switch
// reads its own digits; a positive level that fits 31 bits switches its
// category on, any other level (and "/KVDEBUG") categories 30 and 31.
DebugSwitches scan_debug_switches(KVSTG_POOL* pool, const char* command_line) {
  DebugSwitches out;
  if (!command_line) return out;
  char* upper = kvstg_strdup(pool, command_line, nullptr);
  if (!upper) return out;
  fjstrupr(upper);
  scan(upper, out);
  kvstg_fee(pool, upper);
  return out;
}

}  // namespace

void fn_start_debug_output(SH_DBG_CONTEXT* trace, KVSTG_POOL* pool, const char* exe_path,
                           const char* command_line) {
  const DebugSwitches switches = scan_debug_switches(pool, command_line);
  bool to_file = false;
  if (switches.present) {
    const std::string file = debug_file_name(pool, exe_path);
    // The file is made now, so that one that cannot be made is known.
    if (!file.empty() && sh_dbg_outfile(trace, file.c_str()) && sh_dbg_open(trace)) {
      sh_dbg_close(trace);
      to_file = true;
    } else {
      const std::string line = "kvvm70j: the debug trace " + (file.empty() ? std::string(exe_path) + ".dbg" : file) +
                               " cannot be created; tracing to nul\n";
      kvplat_stderr_cp932(line.c_str());
    }
  }
  if (!to_file) sh_dbg_outfile(trace, "nul");
  if (to_file)
    for (long category : switches.categories) sh_dbg_set(trace, category);
  sh_dbg_on(trace);
  if (switches.present) sh_dbg_header(trace, 0);
}
