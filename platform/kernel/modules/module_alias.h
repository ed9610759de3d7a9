// Names of Windows system libraries and what they mean here.
#ifndef KVPLAT_MODULES_MODULE_ALIAS_H
#define KVPLAT_MODULES_MODULE_ALIAS_H

enum KvModAlias {
  KVMOD_ALIAS_NONE = 0, // no system library: search for the name as usual
  KVMOD_ALIAS_PLATFORM, // served by the platform library itself
  KVMOD_ALIAS_ABSENT    // not present: loading fails with ERROR_MOD_NOT_FOUND
};

// The alias of a file name without directory (code page 932), compared
// without regard to case; a name without extension matches on the stem.
KvModAlias kvmod_alias_of(const char* name);

#endif
