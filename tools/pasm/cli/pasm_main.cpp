// Command-line front end of the p-code assembler:
//   pasm asm <file>               assembles the text, writes the group to its
//                                 library and prints its normalised text; a
//                                 function entry (<name>.fun) declares its
//                                 class's function <name> a global function
//   pasm dis <library> <entry>    prints the text of a compiled group entry
//   pasm exe <launcher> <program> <file>...
//                                 assembles the files in order and writes the
//                                 program: the launcher with the groups and
//                                 the start record behind it
// Exit code 0 on success, 1 with a message on standard error otherwise.
#include <stdio.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "libloaderapi.h"
#include "core/api/obglbsym.h"
#include "core/api/obgroup.h"
#include "core/api/obliblist.h"
#include "core/api/obloader.h"
#include "core/api/obmgr.h"
#include "pasm.h"
#include "shdbg.h"

namespace {

int fail(const std::string& message) {
  fprintf(stderr, "pasm: %s\n", message.c_str());
  return 1;
}

// The group of the text in the file; ok false after the message.
obtest::Assembly assemble(obThis* ctx, const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  obtest::Assembly a;
  if (!in)
    fail(std::string("cannot read ") + path);
  else if (!(a = pasm_assemble(ctx, text.str(), &error)).ok)
    fail(std::string(path) + ": " + error);
  return a;
}

// A function entry (<name>.fun) declares its class's function <name> as
// a global function of the library, as the compiler does, so that calls
// of the function by name find it.
bool declare_function(obThis* ctx, const obtest::Assembly& a) {
  const size_t dot = a.entry.rfind('.');
  if (dot == std::string::npos || a.entry.compare(dot, std::string::npos, ".fun") != 0) return true;
  const std::string name = a.entry.substr(0, dot);
  const auto cls = a.classes.find(name);
  if (cls == a.classes.end()) return false;
  return ob_add_glbsym_func(ctx, a.group, name.c_str(), OB_GLB_DECL, cls->second, 0) != OB_NO_INDEX;
}

int assemble_file(obThis* ctx, const char* path) {
  obtest::Assembly a = assemble(ctx, path);
  if (!a.ok) return 1;
  if (!declare_function(ctx, a)) return fail(a.entry + " holds no class of its name to declare");
  int rc = pasm_write_library(ctx, a.group_id);
  if (rc != 0) return fail("writing " + a.library + " failed with " + std::to_string(rc));
  fputs(pasm_disassemble(ctx, a.group_id).c_str(), stdout);
  return 0;
}

int disassemble_entry(obThis* ctx, const char* library, const char* entry) {
  OB_GROUP* g = ob_load_group_by_name(ctx, library, entry, OB_LOCK_READ, 0);
  if (!g) return fail(std::string("cannot load ") + entry + " from " + library);
  std::string error;
  std::string text = pasm_disassemble(ctx, g->group_id, &error);
  if (text.empty()) return fail(error);
  fputs(text.c_str(), stdout);
  return 0;
}

int write_program(obThis* ctx, const char* launcher, const char* program, char** files, int count) {
  std::vector<obtest::Assembly> groups;
  for (int i = 0; i < count; ++i) {
    groups.push_back(assemble(ctx, files[i]));
    if (!groups.back().ok) return 1;
  }
  std::vector<const obtest::Assembly*> written;
  for (const obtest::Assembly& a : groups) written.push_back(&a);
  std::string error = pasm_write_executable(ctx, launcher, program, written);
  return error.empty() ? 0 : fail(error);
}

// The runtime library beside the program, which carries the system type
// group: the program links the runtime's objects itself, so the library's
// bare name would be searched for in the working directory.
std::string runtime_library() {
  char path[1024];
  DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  std::string dir = n > 0 && n < sizeof path ? std::string(path, n) : std::string();
  size_t cut = dir.find_last_of("/\\");
  return (cut == std::string::npos ? std::string() : dir.substr(0, cut + 1)) + OB_SYSTEM_LIBRARY;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (!((command == "asm" && argc == 3) || (command == "dis" && argc == 4) || (command == "exe" && argc >= 5)))
    return fail("usage: pasm asm <file> | pasm dis <library> <entry> | pasm exe <launcher> <program> <file>...");
  KVSTG_POOL* pool = kvstg_begin(0);
  SH_DBG_CONTEXT* trace = sh_dbg_init(pool);
  obThis* ctx = ob_mgr_init_ex(trace, pool, runtime_library().c_str());
  if (!ctx) return fail("no session");
  // The library list goes before the system type group: groups made before
  // it would share ids with the groups its loader hands out.
  const char* libraries[] = {command == "dis" ? argv[2] : ""};
  int rc = command == "dis" && ob_set_liblist(ctx, libraries, 1) != 1 ? fail(std::string("cannot use ") + argv[2])
           : !ob_open_system_type_group(ctx)                           ? fail("no system type group in " + runtime_library())
           : command == "asm"                                          ? assemble_file(ctx, argv[2])
           : command == "exe"                                          ? write_program(ctx, argv[2], argv[3], argv + 4, argc - 4)
                                                                       : disassemble_entry(ctx, argv[2], argv[3]);
  ob_mgr_terminate(ctx);
  sh_dbg_term(trace);
  kvstg_end(pool);
  return rc;
}
