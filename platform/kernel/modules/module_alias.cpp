// The alias table of Windows system library names. To serve a library later,
// change its entry; to name one more, add an entry.
#include "module_alias.h"

#include <cstring>
#include <strings.h>

namespace {

struct AliasEntry {
  const char* name;
  KvModAlias alias;
};

const AliasEntry kAliases[] = {
    {"kernel32.dll", KVMOD_ALIAS_PLATFORM}, {"user32.dll", KVMOD_ALIAS_PLATFORM},
    {"gdi32.dll", KVMOD_ALIAS_PLATFORM},    {"advapi32.dll", KVMOD_ALIAS_PLATFORM},
    {"wsock32.dll", KVMOD_ALIAS_PLATFORM},  {"ntdll.dll", KVMOD_ALIAS_ABSENT},
    {"ole32.dll", KVMOD_ALIAS_ABSENT},      {"oleaut32.dll", KVMOD_ALIAS_ABSENT},
    {"olepro32.dll", KVMOD_ALIAS_ABSENT},   {"oledlg.dll", KVMOD_ALIAS_ABSENT},
    {"rpcrt4.dll", KVMOD_ALIAS_ABSENT},     {"comctl32.dll", KVMOD_ALIAS_ABSENT},
    {"comdlg32.dll", KVMOD_ALIAS_ABSENT},   {"shell32.dll", KVMOD_ALIAS_ABSENT},
    {"shlwapi.dll", KVMOD_ALIAS_ABSENT},    {"mapi32.dll", KVMOD_ALIAS_ABSENT},
    {"ws2_32.dll", KVMOD_ALIAS_ABSENT},     {"winmm.dll", KVMOD_ALIAS_ABSENT},
    {"version.dll", KVMOD_ALIAS_ABSENT},    {"hhctrl.ocx", KVMOD_ALIAS_ABSENT},
    {"wininet.dll", KVMOD_ALIAS_ABSENT},    {"urlmon.dll", KVMOD_ALIAS_ABSENT},
    {"mtxex.dll", KVMOD_ALIAS_ABSENT},      {"comsvcs.dll", KVMOD_ALIAS_ABSENT},
    {"imm32.dll", KVMOD_ALIAS_ABSENT},      {"winspool.drv", KVMOD_ALIAS_ABSENT},
    {"msvcrt.dll", KVMOD_ALIAS_ABSENT},     {"msimg32.dll", KVMOD_ALIAS_ABSENT},
    {"riched20.dll", KVMOD_ALIAS_ABSENT},   {"riched32.dll", KVMOD_ALIAS_ABSENT},
};

} // namespace

KvModAlias kvmod_alias_of(const char* name) {
  bool has_ext = strchr(name, '.') != nullptr;
  size_t len = strlen(name);
  for (const AliasEntry& e : kAliases) {
    // Every entry has exactly one extension.
    if (has_ext ? strcasecmp(name, e.name) == 0 : strncasecmp(name, e.name, len) == 0 && e.name[len] == '.')
      return e.alias;
  }
  return KVMOD_ALIAS_NONE;
}
