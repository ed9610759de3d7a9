// Names of Windows system libraries and what they mean here.
#ifndef KVPLAT_MODULES_MODULE_ALIAS_H
#define KVPLAT_MODULES_MODULE_ALIAS_H

#include <cstddef>
#include <cstdint>

enum KvModAlias {
  KVMOD_ALIAS_NONE = 0, // no system library: search for the name as usual
  KVMOD_ALIAS_PLATFORM, // served by the platform library itself
  KVMOD_ALIAS_ABSENT    // not present: loading fails with ERROR_MOD_NOT_FOUND
};

// The alias of a file name without directory (code page 932), compared
// without regard to case; a name without extension matches on the stem.
KvModAlias kvmod_alias_of(const char* name);

// A system library that the platform serves has a module handle of its own
// (the platform library's base plus a small even offset), through which
// GetProcAddress finds only the names of that library's list.
// The handle for a name whose alias is KVMOD_ALIAS_PLATFORM, else 0.
uintptr_t kvmod_alias_handle(const char* name);
// The base of the module that a handle stands for: the platform library's
// base for a system library's handle, the handle itself otherwise.
uintptr_t kvmod_handle_base(uintptr_t handle);

// The names a system library serves, sorted by strcmp (generated from the
// platform's export list).
struct KvModExports {
  const char* module; // lower-case file name, "kernel32.dll"
  const char* const* names;
  size_t count;
};
// The list of a system library by its lower-case file name; null for none.
const KvModExports* kvmod_module_exports(const char* module);
// For a system library's handle: whether it serves the name. Any other
// handle serves every name.
bool kvmod_handle_serves(uintptr_t handle, const char* name);

#endif
