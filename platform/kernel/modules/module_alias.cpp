// The alias table of Windows system library names. To serve a library later,
// change its entry; to name one more, add an entry.
#include "module_alias.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "loaded_modules.h"

namespace {

struct AliasEntry {
  const char* name;
  KvModAlias alias;
};

// An entry's position determines its handle, so moving entries changes the handles. Names stay in
// lower case because kvmod_handle_serves looks up the export list by them.
const AliasEntry kAliases[] = {
    {"kernel32.dll", KVMOD_ALIAS_PLATFORM}, {"user32.dll", KVMOD_ALIAS_PLATFORM},
    {"gdi32.dll", KVMOD_ALIAS_PLATFORM},    {"advapi32.dll", KVMOD_ALIAS_PLATFORM},
    {"wsock32.dll", KVMOD_ALIAS_PLATFORM},  {"ntdll.dll", KVMOD_ALIAS_ABSENT},
    {"ole32.dll", KVMOD_ALIAS_PLATFORM},    {"oleaut32.dll", KVMOD_ALIAS_PLATFORM},
    {"olepro32.dll", KVMOD_ALIAS_PLATFORM}, {"oledlg.dll", KVMOD_ALIAS_PLATFORM},
    {"rpcrt4.dll", KVMOD_ALIAS_PLATFORM},   {"comctl32.dll", KVMOD_ALIAS_ABSENT},
    {"comdlg32.dll", KVMOD_ALIAS_ABSENT},   {"shell32.dll", KVMOD_ALIAS_ABSENT},
    {"shlwapi.dll", KVMOD_ALIAS_ABSENT},    {"mapi32.dll", KVMOD_ALIAS_PLATFORM},
    {"ws2_32.dll", KVMOD_ALIAS_ABSENT},     {"winmm.dll", KVMOD_ALIAS_ABSENT},
    {"version.dll", KVMOD_ALIAS_PLATFORM},  {"hhctrl.ocx", KVMOD_ALIAS_PLATFORM},
    {"wininet.dll", KVMOD_ALIAS_PLATFORM},  {"urlmon.dll", KVMOD_ALIAS_PLATFORM},
    {"mtxex.dll", KVMOD_ALIAS_ABSENT},      {"comsvcs.dll", KVMOD_ALIAS_ABSENT},
    {"imm32.dll", KVMOD_ALIAS_PLATFORM},    {"winspool.drv", KVMOD_ALIAS_ABSENT},
    {"msvcrt.dll", KVMOD_ALIAS_ABSENT},     {"msimg32.dll", KVMOD_ALIAS_ABSENT},
    {"riched20.dll", KVMOD_ALIAS_ABSENT},   {"riched32.dll", KVMOD_ALIAS_ABSENT},
};

// Counts the absent entries as well, since they take up places in the handle numbering.
constexpr size_t kAliasCount = sizeof kAliases / sizeof kAliases[0];

// The result points into kAliases itself; kvmod_alias_handle depends on that when it subtracts the
// table's start to get the index.
const AliasEntry* entry_of(const char* name) {
  bool has_ext = strchr(name, '.') != nullptr;
  // Without a dot in the name, the entry's stem must end exactly where the name does: "kernel3"
  // agrees with seven characters of "kernel32.dll", but the next one is '2', not '.'. An empty
  // name matches nothing, because no entry starts with a dot.
  size_t len = strlen(name);
  for (const AliasEntry& e : kAliases) {
    // Every entry has exactly one extension.
    if (has_ext ? strcasecmp(name, e.name) == 0 : strncasecmp(name, e.name, len) == 0 && e.name[len] == '.')
      return &e;
  }
  return nullptr;
}

// The handle of entry i is the platform library's base plus 2 * (i + 1).
const AliasEntry* entry_of_handle(uintptr_t handle) {
  uintptr_t base = kvmod_platform_base();
  // The first test keeps the unsigned subtraction from wrapping and leaves out the platform
  // library's own base. The offsets that remain are 2, 4 and so on up to 2 * kAliasCount.
  if (handle <= base || handle - base > 2 * kAliasCount || (handle - base) % 2 != 0) return nullptr;
  const AliasEntry* e = &kAliases[(handle - base) / 2 - 1];
  // An absent entry has a number but is given no handle: ntdll.dll has index 5, and base + 12 is
  // not taken for a system library.
  return e->alias == KVMOD_ALIAS_PLATFORM ? e : nullptr;
}

} // namespace

KvModAlias kvmod_alias_of(const char* name) {
  const AliasEntry* e = entry_of(name);
  return e != nullptr ? e->alias : KVMOD_ALIAS_NONE;
}

uintptr_t kvmod_alias_handle(const char* name) {
  const AliasEntry* e = entry_of(name);
  if (e == nullptr || e->alias != KVMOD_ALIAS_PLATFORM) return 0;
  // The reverse of entry_of_handle: user32.dll has index 1, so its handle is the base plus 4.
  return kvmod_platform_base() + 2 * (static_cast<uintptr_t>(e - kAliases) + 1);
}

// Applying this twice does no harm, as the platform library's base is not itself an entry's
// handle. kvmod_module_symbol relies on that when it passes a resolved base on to kvmod_open_base.
uintptr_t kvmod_handle_base(uintptr_t handle) { return entry_of_handle(handle) != nullptr ? kvmod_platform_base() : handle; }

bool kvmod_handle_serves(uintptr_t handle, const char* name) {
  const AliasEntry* e = entry_of_handle(handle);
  if (e == nullptr) return true;
  const KvModExports* list = kvmod_module_exports(e->name);
  // The search needs the list in strcmp order and takes the name exactly, case included. A system
  // library without a list serves nothing.
  return list != nullptr && std::binary_search(list->names, list->names + list->count, name,
                                               [](const char* a, const char* b) { return strcmp(a, b) < 0; });
}
