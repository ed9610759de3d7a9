// The tests' engine library, once loaded: its exports, and the engine calls
// it recorded.
#pragma once

#include <string>

#include "shell/api/fnrzbind.h"
#include "libloaderapi.h"

namespace enginetest {

// The stand-in's export of that name, through the loaded module.
template <typename T>
T engine_export(const char* name) {
  HMODULE engine = GetModuleHandleA(FN_RZ_LIBRARY);
  return engine ? reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(engine, name))) : nullptr;
}

// The calls recorded since the last take.
inline std::string calls() {
  auto take = engine_export<const char* (*)()>("engine_take_calls");
  return take ? take() : "<no engine>";
}

}  // namespace enginetest
