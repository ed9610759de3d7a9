/* The engine library started once per process, for the targets whose
 * readers are a part of it (their controls need its window classes). */
#ifndef KV_FUZZ_ENGINE_H
#define KV_FUZZ_ENGINE_H

#include "core/api/rzlibrary.h"
#include "windows.h"

inline void FuzzEngineStart() {
  static const bool started = [] {
    rzLibraryStart(GetModuleHandleA(nullptr));
    return true;
  }();
  (void)started;
}

#endif
