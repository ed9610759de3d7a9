// kvsysgroup <runtime library>: writes the groups the runtime library
// carries (the system type group and the small groups) from the library's
// declarations, and the compiled definitions of tools/rzimage, into a fresh
// library appended behind the file (padded to 512 bytes, with a trailer
// naming its start). The routines whose compiled
// bodies stand for scripts get those scripts' code from the assembler. The
// tool holds the runtime's code itself, so that the build can run it on
// the freshly linked runtime library before anything else uses that.
// Exit 0 on success, 1 when a step fails (named on stderr), 2 on wrong
// arguments.
#include <elf.h>
#include <stdio.h>
#include <string.h>

#include "pasm.h"
#include "rzimage/rzimage.h"
#include "sysbind/api/sysgroup.h"

namespace {

// Whether the file is a shared object, as the runtime library is: nothing
// is carried behind any other file.
bool shared_object(const char* file) {
  Elf32_Ehdr header{};
  FILE* f = fopen(file, "rb");
  const bool read = f && fread(&header, sizeof header, 1, f) == 1;
  if (f) fclose(f);
  return read && memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 && header.e_type == ET_DYN;
}

const char* failure(int rc) {
  switch (rc) {
    case SYSBIND_CARRY_NO_SESSION: return "no session";
    case SYSBIND_CARRY_NO_LIBRARY: return "the library cannot be created";
    case SYSBIND_CARRY_NOT_WRITTEN: return "the group cannot be written";
    case SYSBIND_CARRY_NOT_APPENDED: return "the library cannot be appended";
    case SYSBIND_CARRY_NOT_FILLED: return "the compiled definitions cannot be written";
    default: return "the step fails";
  }
}

// The compiled definitions the runtime library carries, beside the groups.
int write_definitions(const char* library) { return rzimage_write_definitions(library, KV_RZIMAGE_DEFINITIONS); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: kvsysgroup <runtime library>\n");
    return 2;
  }
  if (!shared_object(argv[1])) {
    fprintf(stderr, "kvsysgroup: %s: not a runtime library\n", argv[1]);
    return 1;
  }
  if (const int rc = sysbind_carry_system_group(argv[1], pasm_encode_script, write_definitions); rc != 0) {
    fprintf(stderr, "kvsysgroup: %s: %s\n", argv[1], failure(rc));
    return 1;
  }
  return 0;
}
