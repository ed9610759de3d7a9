// The scripted tests' channel to their programs' scripts (external
// functions of theirs, stdcall): kv_rz_syntax gives the syntax the test
// chose, and kv_rz_report writes to standard output what the script saw
// after Create, its answer and its errors variable, with the engine windows
// the process then has; kv_rz_library writes the library the test names,
// with one entry, and kv_rz_windows reports the engine windows alone.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "lmi.h"
#include "lmlib.h"

#include "kvplat_base.h"
#include "windows.h"

#define EXPORT __attribute__((visibility("default")))

namespace {

// The engine windows below the top-level windows: how many, how many have
// the visible style (they show once their top-level window does), and how
// many hold an engine object in window long 0.
struct Windows {
  int count = 0, visible = 0, with_object = 0;
};

BOOL CALLBACK count_child(HWND window, LPARAM param) {
  char name[32] = "";
  GetClassNameA(window, name, sizeof name);
  if (strcmp(name, "kvrz70") != 0) return TRUE;
  auto* seen = reinterpret_cast<Windows*>(param);
  ++seen->count;
  seen->visible += (GetWindowLongA(window, GWL_STYLE) & WS_VISIBLE) ? 1 : 0;
  seen->with_object += GetWindowLongA(window, 0) != 0 ? 1 : 0;
  return TRUE;
}

BOOL CALLBACK count_top(HWND window, LPARAM param) {
  EnumChildWindows(window, count_child, param);
  return TRUE;
}

std::string hex(const char* text) {
  std::string out;
  char byte[3];
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text ? text : ""); *p; ++p) {
    snprintf(byte, sizeof byte, "%02x", *p);
    out += byte;
  }
  return out.empty() ? "-" : out;
}

// The host path of the engine library the process loaded, - for none.
std::string engine_path() {
  HMODULE engine = GetModuleHandleA("kvrze70j.dll");
  char path[4096] = "", host[4096] = "";
  if (!engine || !GetModuleFileNameA(engine, path, sizeof path) || kvplat_path_to_host(path, host, sizeof host) <= 0)
    return "-";
  return host;
}

}  // namespace

// The syntax of the test's environment variable KV_RZ_SYNTAX.
extern "C" EXPORT __attribute__((stdcall)) const char* kv_rz_syntax() {
  const char* syntax = getenv("KV_RZ_SYNTAX");
  return syntax ? syntax : "";
}

// One line per call: "create <syntax> <answer> <errors> <engine windows>
// <visible> <with an engine object> <engine library>", the texts in hex
// (- when empty).
extern "C" EXPORT __attribute__((stdcall)) int32_t kv_rz_report(const char* syntax, int32_t answer,
                                                                 const char* errors) {
  Windows seen;
  EnumWindows(count_top, reinterpret_cast<LPARAM>(&seen));
  printf("create %s %d %s %d %d %d %s\n", hex(syntax).c_str(), (int16_t)answer, hex(errors).c_str(), seen.count,
         seen.visible, seen.with_object, engine_path().c_str());
  fflush(stdout);
  return 0;
}

// A new library at KV_RZ_LIBRARY holding the entry KV_RZ_ENTRY with the
// text KV_RZ_SYNTAX; its path, "" when it could not be written.
extern "C" EXPORT __attribute__((stdcall)) const char* kv_rz_library() {
  const char* path = getenv("KV_RZ_LIBRARY");
  const char* entry = getenv("KV_RZ_ENTRY");
  const char* data = kv_rz_syntax();
  if (!path || !entry) return "";
  KVSTG_POOL* pool = kvstg_begin(0);
  bool written = pool && LMI_CreateLibrary(pool, path, "scripted") == 0;
  LMI_LIBRARY* lib = written ? LMI_OpenLibrary(pool, path, LM_MODE_WRITE, 0) : nullptr;
  written = lib && LMI_OpenEntry(lib, entry, LM_ENTRY_WRITE, nullptr) == 0 &&
            LMI_WriteEntry(lib, data, (DWORD)strlen(data)) == (int)strlen(data) && LMI_CloseEntry(lib) == 0;
  if (lib) written = LMI_CloseLibrary(lib) == 0 && written;
  if (pool) kvstg_end(pool);
  return written ? path : "";
}

// One line: "windows <engine windows> <visible> <with an engine object>".
extern "C" EXPORT __attribute__((stdcall)) int32_t kv_rz_windows() {
  Windows seen;
  EnumWindows(count_top, reinterpret_cast<LPARAM>(&seen));
  printf("windows %d %d %d\n", seen.count, seen.visible, seen.with_object);
  fflush(stdout);
  return 0;
}
