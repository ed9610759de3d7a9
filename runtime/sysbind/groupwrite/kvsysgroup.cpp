// kvsysgroup <runtime library>: loads the runtime library from the file
// and has it carry its own system type group: the group is written from the
// library's declarations into a fresh library appended behind the file
// (padded to 512 bytes, with a trailer naming its start). The tool links
// only the platform layer, so that the build can run it on the freshly
// linked runtime library before anything else uses that.
// Exit 0 on success, 1 when a step fails (named on stderr), 2 on wrong
// arguments.
#include <stdio.h>

#include "libloaderapi.h"
#include "sysbind_local.h"

namespace {

const char* failure(int rc) {
  switch (rc) {
    case SYSBIND_CARRY_NO_SESSION: return "no session";
    case SYSBIND_CARRY_NO_LIBRARY: return "the library cannot be created";
    case SYSBIND_CARRY_NOT_WRITTEN: return "the group cannot be written";
    case SYSBIND_CARRY_NOT_APPENDED: return "the library cannot be appended";
    default: return "the step fails";
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: kvsysgroup <runtime library>\n");
    return 2;
  }
  HMODULE runtime = LoadLibraryA(argv[1]);
  auto carry = runtime ? reinterpret_cast<decltype(&sysbind_carry_system_group)>(
                             reinterpret_cast<void*>(GetProcAddress(runtime, "sysbind_carry_system_group")))
                       : nullptr;
  const char* failed = !runtime ? "not a runtime library" : !carry ? "no system type group to carry" : nullptr;
  int rc = carry ? carry(argv[1]) : 0;
  if (rc != 0) failed = failure(rc);
  if (failed) {
    fprintf(stderr, "kvsysgroup: %s: %s\n", argv[1], failed);
    return 1;
  }
  return 0;
}
