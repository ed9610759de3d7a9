// The scripted tests' channel to their programs' scripts (external
// functions of theirs, stdcall): kv_rz_syntax gives the syntax the test
// chose, and kv_rz_report writes to standard output what the script saw
// after Create, its answer and its errors variable, with the engine windows
// the process then has; kv_rz_library writes the library the test names,
// with one entry, and kv_rz_windows reports the engine windows alone.
// The events test's window hands its controls to kv_rz_begin, which
// attaches connections to the test's database and plans the clicks, has
// its script's retrievals reported by kv_rz_retrieved, and hands the
// controls to kv_rz_end, which reports what the window heard from them; its
// controls' events report through kv_rz_clicked, kv_rz_rowfocuschanging
// and kv_rz_retrieverow. The object test's scripts report what they read
// through kv_rz_said (a text) and kv_rz_number.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lmi.h"
#include "lmlib.h"

#include "api/api/rzstorage.h"
#include "core/api/rzinstance.h"
#include "kvdbi.h"
#include "kvplat_base.h"
#include "kvrzentries.h"
#include "rows/api/rzrowstore.h"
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

// The engine windows of the thread's top-level windows, left to right.
BOOL CALLBACK collect_child(HWND window, LPARAM param) {
  char name[32] = "";
  GetClassNameA(window, name, sizeof name);
  if (strcmp(name, "kvrz70") == 0) reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
  return TRUE;
}

BOOL CALLBACK collect_top(HWND window, LPARAM param) {
  EnumChildWindows(window, collect_child, param);
  return TRUE;
}

// The events test's controls, the notification codes their host window
// received from each, and the host's own procedure, which the recorder
// passes every message on to.
struct Heard {
  HWND window;
  std::vector<unsigned> codes;
  DBI_TRANSACTION* transaction;
};
std::vector<Heard> g_heard;
HWND g_host = nullptr;
WNDPROC g_host_proc = nullptr;

LRESULT CALLBACK recording_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_COMMAND)
    for (Heard& h : g_heard)
      if (reinterpret_cast<HWND>(lparam) == h.window) h.codes.push_back(HIWORD(wparam));
  return CallWindowProcA(g_host_proc, window, message, wparam, lparam);
}

// The control's own message numbers the events test sends.
constexpr UINT kGetRow = 1313;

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

// The engine's export of the name, null without one.
template <typename F>
static F engine_entry(HMODULE engine, const char* name) {
  return engine ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(engine, name))) : nullptr;
}

// The compiled image of the syntax written as the entry of the library,
// through the engine the process loads; the syntax itself when it does not
// compile (such an entry loads nothing). False when nothing was written.
static bool write_definition(const char* path, const char* entry, const char* syntax) {
  HMODULE engine = LoadLibraryA("kvrze70j.dll");
  auto compile = engine_entry<decltype(&rzCompile)>(engine, "rzCompile");
  auto save = engine_entry<decltype(&rzSaveLibrary)>(engine, "rzSaveLibrary");
  auto release = engine_entry<decltype(&rzFree)>(engine, "rzFree");
  if (!compile || !save || !release) return false;
  char errors[256] = "";
  RZ_INSTANCE* in = compile(syntax, errors, nullptr, 0);
  if (in) {
    const bool written = save(in, path, entry) == 1;
    release(in);
    return written;
  }
  KVSTG_POOL* pool = kvstg_begin(0);
  LMI_LIBRARY* lib = pool ? LMI_OpenLibrary(pool, path, LM_MODE_WRITE, 0) : nullptr;
  bool written = lib && LMI_OpenEntry(lib, entry, LM_ENTRY_WRITE, nullptr) == 0 &&
                 LMI_WriteEntry(lib, syntax, (DWORD)strlen(syntax)) == (int)strlen(syntax) &&
                 LMI_CloseEntry(lib) == 0;
  if (lib) written = LMI_CloseLibrary(lib) == 0 && written;
  if (pool) kvstg_end(pool);
  return written;
}

// A new library at KV_RZ_LIBRARY holding the entry KV_RZ_ENTRY, the
// definition of KV_RZ_SYNTAX; its path, "" when it could not be written.
extern "C" EXPORT __attribute__((stdcall)) const char* kv_rz_library() {
  const char* path = getenv("KV_RZ_LIBRARY");
  const char* entry = getenv("KV_RZ_ENTRY");
  if (!path || !entry) return "";
  KVSTG_POOL* pool = kvstg_begin(0);
  const bool made = pool && LMI_CreateLibrary(pool, path, "scripted") == 0;
  if (pool) kvstg_end(pool);
  return made && write_definition(path, entry, kv_rz_syntax()) ? path : "";
}

// One line: "windows <engine windows> <visible> <with an engine object>".
extern "C" EXPORT __attribute__((stdcall)) int32_t kv_rz_windows() {
  Windows seen;
  EnumWindows(count_top, reinterpret_cast<LPARAM>(&seen));
  printf("windows %d %d %d\n", seen.count, seen.visible, seen.with_object);
  fflush(stdout);
  return 0;
}

// Attaches to each engine control, left to right, a connection to the
// SQLite database KV_RZ_DB (the script methods that would do so are not
// there yet). The host window's notifications from then on are recorded. Then
// the input script becomes one that takes a screenshot into KV_RZ_SHOT when
// that is set, clicks the first control at the client points KV_RZ_CLICKS
// gives ("x,y x,y ...") and closes the window.
extern "C" EXPORT __attribute__((stdcall)) int32_t kv_rz_begin() {
  std::vector<HWND> controls;
  EnumWindows(collect_top, reinterpret_cast<LPARAM>(&controls));
  std::sort(controls.begin(), controls.end(), [](HWND a, HWND b) {
    RECT ra = {}, rb = {};
    GetWindowRect(a, &ra);
    GetWindowRect(b, &rb);
    return ra.left < rb.left;
  });
  if (controls.empty()) return -1;
  g_host = GetParent(controls[0]);
  g_host_proc = reinterpret_cast<WNDPROC>(
      SetWindowLongA(g_host, GWL_WNDPROC, static_cast<LONG>(reinterpret_cast<uintptr_t>(recording_proc))));
  const char* database = getenv("KV_RZ_DB");
  for (size_t i = 0; i < controls.size(); ++i) {
    auto* in = reinterpret_cast<RZ_INSTANCE*>(GetWindowLongA(controls[i], 0));
    DBI_TRANSACTION* t = nullptr;
    if (in && in->row_store && database) {
      DBI_LogIn(in->pool, "SQLite", "", "", "", "", &t);
      if (t && t->error == 0) DBI_Connect(t, database, "", "", nullptr);
      if (t && t->error != 0) fprintf(stderr, "kv_rz_begin: %s\n", t->message);
      in->row_store->transaction = t;
    }
    g_heard.push_back(Heard{controls[i], {}, t});
  }
  const char* clicks = getenv("KV_RZ_CLICKS");
  const char* root = getenv("KVROOT");
  if (!clicks || !root) return 0;
  const std::string path = std::string(root) + "/clicks.txt";
  FILE* f = fopen(path.c_str(), "w");
  if (!f) return -1;
  // A screenshot first, when the test asks for one.
  if (const char* shot = getenv("KV_RZ_SHOT")) fprintf(f, "shot %s\n", shot);
  int x = 0, y = 0, used = 0;
  for (const char* p = clicks; sscanf(p, " %d,%d%n", &x, &y, &used) == 2; p += used) {
    POINT at = {x, y};
    ClientToScreen(controls[0], &at);
    fprintf(f, "click %ld %ld\n", static_cast<long>(at.x), static_cast<long>(at.y));
  }
  fprintf(f, "close\n");
  fclose(f);
  setenv("KVPLAT_INPUT", path.c_str(), 1);
  return 0;
}

// "retrieve <control> <the retrieve method's answer>".
extern "C" EXPORT __attribute__((stdcall)) int32_t kv_rz_retrieved(int32_t control, int32_t answer) {
  printf("retrieve %d %d\n", control, answer);
  fflush(stdout);
  return 0;
}

// "clicked <row> <the node's path>" (- without a node).
extern "C" EXPORT __attribute__((stdcall)) int32_t kv_rz_clicked(int32_t row, uint32_t node) {
  const auto* storage = reinterpret_cast<const RzObjectStorage*>(static_cast<uintptr_t>(node));
  printf("clicked %d %s\n", row, storage && storage->path ? storage->path : "-");
  fflush(stdout);
  return 0;
}

// "said <what> <the value in hex>" (- when empty or NULL).
extern "C" EXPORT __attribute__((stdcall)) int32_t kv_rz_said(const char* what, const char* value) {
  printf("said %s %s\n", what ? what : "-", hex(value).c_str());
  fflush(stdout);
  return 0;
}

// "number <what> <the value>".
extern "C" EXPORT __attribute__((stdcall)) int32_t kv_rz_number(const char* what, double value) {
  printf("number %s %.17g\n", what ? what : "-", value);
  fflush(stdout);
  return 0;
}

// "rowfocuschanging <current row> <new row>".
extern "C" EXPORT __attribute__((stdcall)) int32_t kv_rz_rowfocuschanging(int32_t current, int32_t next) {
  printf("rowfocuschanging %d %d\n", current, next);
  fflush(stdout);
  return 0;
}

// "retrieverow <row>".
extern "C" EXPORT __attribute__((stdcall)) int32_t kv_rz_retrieverow(int32_t row) {
  printf("retrieverow %d\n", row);
  fflush(stdout);
  return 0;
}

// For each control: "row <control> <its current row>" and "notes <control>
// <the codes heard from it, in hex>"; then the connections are let go and
// the host has its procedure back.
extern "C" EXPORT __attribute__((stdcall)) int32_t kv_rz_end() {
  for (size_t i = 0; i < g_heard.size(); ++i) {
    Heard& h = g_heard[i];
    printf("row %zu %d\n", i + 1, static_cast<int32_t>(SendMessageA(h.window, kGetRow, 0, 0)));
    printf("notes %zu", i + 1);
    for (unsigned code : h.codes) printf(" %x", code);
    printf("\n");
    if (auto* in = reinterpret_cast<RZ_INSTANCE*>(GetWindowLongA(h.window, 0)))
      if (in->row_store && in->row_store->transaction == h.transaction) in->row_store->transaction = nullptr;
    if (h.transaction) DBI_Disconnect(h.transaction);
  }
  fflush(stdout);
  if (g_host && g_host_proc)
    SetWindowLongA(g_host, GWL_WNDPROC, static_cast<LONG>(reinterpret_cast<uintptr_t>(g_host_proc)));
  g_heard.clear();
  return 0;
}
