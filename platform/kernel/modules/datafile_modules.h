// Modules loaded as data files (LoadLibraryEx with LOAD_LIBRARY_AS_DATAFILE):
// each is an image read from its file (datafile_image.h), reached by a
// handle of its own whose low bit is set, so that it is never taken for the
// base of a mapped module. Resources are found through it; it names no
// loaded module, so GetModuleHandle never finds it and GetProcAddress finds
// nothing in it.
#ifndef KVPLAT_MODULES_DATAFILE_MODULES_H
#define KVPLAT_MODULES_DATAFILE_MODULES_H
#include <cstdint>

#include "kvplat_resources.h"

// Reads the file (UTF-8 host path) as data; 0 with the last error set when
// it cannot be read or is not a module.
uintptr_t kvmod_data_load(const char* host_path);
// Whether the handle is one of a module loaded as data; *table is then its
// resource table (null when it has none).
bool kvmod_data_table(uintptr_t handle, const KVPLAT_RESOURCE_TABLE** table);
// Frees a module loaded as data; false when the handle is none of theirs.
bool kvmod_data_release(uintptr_t handle);

#endif
