// The engine library's entry table: loaded by name the first time a session
// needs the engine, its entries bound by name, kept for the life of the
// process. Binding is serialised; the module handle is stored after the
// entries, so that a session that reads it non-zero sees the whole table.
#include <atomic>
#include <mutex>

#include "shell/api/fnrzbind.h"
#include "libloaderapi.h"
#include "osfile.h"
#include "core/api/rterror.h"

namespace {

#define FN_RZ_NAME(name) #name,
const char* const kEntryNames[FN_RZ_COUNT] = {FN_RZ_ENTRIES(FN_RZ_NAME)};
#undef FN_RZ_NAME

std::mutex g_binding;
std::atomic<HMODULE> g_engine{nullptr};
HMODULE g_graph = nullptr;  // the same module; the graph entries are looked up through it
void* g_entries[FN_RZ_COUNT];

}  // namespace

void OBAPI FN_RZBindEngine(void) {
  if (g_engine.load(std::memory_order_acquire)) return;
  std::lock_guard<std::mutex> lock(g_binding);
  if (g_engine.load(std::memory_order_relaxed)) return;
  if (!osLibraryExists(FN_RZ_LIBRARY)) return;
  HMODULE engine = LoadLibraryA(FN_RZ_LIBRARY);
  if (!engine) return;
  g_graph = engine;
  for (int i = 0; i < FN_RZ_COUNT; ++i)
    g_entries[i] = reinterpret_cast<void*>(GetProcAddress(i < FN_RZ_FIRST_GRAPH ? engine : g_graph, kEntryNames[i]));
  g_engine.store(engine, std::memory_order_release);
}

void OBAPI FN_RZUnbindEngine(void) {
  std::lock_guard<std::mutex> lock(g_binding);
  HMODULE engine = g_engine.exchange(nullptr, std::memory_order_acq_rel);
  g_graph = nullptr;
  if (engine) FreeLibrary(engine);
}

void* OBAPI FN_RZEntry(obThis* C, int32_t entry) {
  if (entry < 0 || entry >= FN_RZ_COUNT) return nullptr;
  FN_RZBindEngine();
  if (!g_engine.load(std::memory_order_acquire)) {
    _rt_formatted_error(C, RT_ERR_DLL_OPEN, FN_RZ_LIBRARY);
    return nullptr;
  }
  void* address = g_entries[entry];
  if (!address) _rt_formatted_error(C, RT_ERR_DLL_FUNCTION, kEntryNames[entry]);
  return address;
}
