// Test support: the stand-in for the script compiler library. Tests name
// its directory in KVPATH, read the calls it logged and clear the log; a
// library of that file name left loaded answers the next load by name
// whatever KVPATH holds, so a change of stand-in, or of its absence, starts
// with none loaded.
#ifndef KV_COMPILER_STANDIN_H
#define KV_COMPILER_STANDIN_H

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include <libloaderapi.h>

namespace obtest {

inline void unload_compiler() {
  for (int n = 0; n < 100000; ++n) {
    HMODULE m = GetModuleHandleA("kvcmp70j.dll");
    if (!m || !FreeLibrary(m)) break;
  }
  EXPECT_EQ(GetModuleHandleA("kvcmp70j.dll"), nullptr);
}

// The stand-in of that directory in use (null: no compiler library).
inline void use_compiler_standin(const char* dir) {
  unload_compiler();
  if (dir)
    setenv("KVPATH", dir, 1);
  else
    unsetenv("KVPATH");
}

// The stand-in's call log ("" when the library cannot be loaded).
inline std::string compiler_log() {
  HMODULE m = LoadLibraryA("kvcmp70j.dll");
  if (!m) return "";
  auto fn = reinterpret_cast<const char*(__attribute__((stdcall)) *)()>(
      reinterpret_cast<void (*)()>(GetProcAddress(m, "standin_log")));
  std::string text = fn ? fn() : "";
  FreeLibrary(m);
  return text;
}

inline void clear_compiler_log() {
  HMODULE m = LoadLibraryA("kvcmp70j.dll");
  if (!m) return;
  auto fn = reinterpret_cast<void(__attribute__((stdcall)) *)()>(GetProcAddress(m, "standin_clear"));
  if (fn) fn();
  FreeLibrary(m);
}

}  // namespace obtest

#endif
