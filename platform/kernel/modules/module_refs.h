// The references LoadLibrary* hands out, counted per module as Windows does.
// Each counted module holds exactly one loader reference (dlopen handle),
// released when its count drops to zero.
#ifndef KVPLAT_MODULES_MODULE_REFS_H
#define KVPLAT_MODULES_MODULE_REFS_H
#include <cstdint>

// Counts one reference and takes over the loader reference of dlhandle.
// Returns the module's base; 0 (and the handle closed) when it has none.
uintptr_t kvmod_refs_add(void* dlhandle);
// Removes one reference. False when the module has none counted. Sets
// *to_close to the loader reference to dlclose when it was the last, else NULL.
bool kvmod_refs_release(uintptr_t base, void** to_close);

#endif
