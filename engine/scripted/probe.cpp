// The Create test's channel to its program's scripts (external functions of
// theirs, stdcall): kv_rz_syntax gives the syntax the test chose, and
// kv_rz_report writes to standard output what the script saw after Create,
// its answer and its errors variable, with the engine windows the process
// then has.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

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
