// The process's table of the ORB client's entry points: made once, bound
// to the linked library or to the same library looked up by name.
#include <stdlib.h>

#include <atomic>

#include "dob/api/ostclient.h"
#include "ost_local.h"

namespace {

constexpr int32_t kFail = static_cast<int32_t>(0x80004005u);

std::atomic<OST_CLIENT_TABLE*> g_table{nullptr};

// The process's table goes with this module: a runtime library unloaded
// and loaded again (as a host may do) makes a new one each time.
struct TableRelease {
  ~TableRelease() { ost_free_client_table(ost_exchange_client_table(nullptr)); }
} g_table_release;

// The library slots in table order: where each lies and the entry point's
// name. The runtime's own slots (25, 26, 40) are not among them.
struct LibrarySlot {
  size_t offset;
  const char* name;
};
#define OST_SLOT(field) {offsetof(OST_CLIENT_TABLE, field), #field}
const LibrarySlot kLibrarySlots[] = {
    OST_SLOT(OstMemory_log),        OST_SLOT(OstMemory__alloc),     OST_SLOT(OstMemory__free),
    OST_SLOT(OstMemory_setParent),  OST_SLOT(OstMemory_size),       OST_SLOT(OstMemory_checkOn),
    OST_SLOT(OstMemory_checkOff),   OST_SLOT(OstMemory_traceOn),    OST_SLOT(OstMemory_traceOff),
    OST_SLOT(OstMemory_dump),       OST_SLOT(OstString_alloc),      OST_SLOT(OstString_dup),
    OST_SLOT(OstORB_init),          OST_SLOT(OstORB_log),           OST_SLOT(new_OstObjectRef),
    OST_SLOT(OstObjectRef_dup),     OST_SLOT(OstObjectRef_str),     OST_SLOT(OstObjectRef_isa),
    OST_SLOT(new_OstStream),        OST_SLOT(OstBCD_BinaryToString), OST_SLOT(OstBCD_StringToBinary),
    OST_SLOT(new_OstORB),           OST_SLOT(OstORB_string_to_object), OST_SLOT(OstORB_object_to_string),
    OST_SLOT(delete_OstObjectRef),  OST_SLOT(OstObjectRef_narrow),  OST_SLOT(default_OstORB),
    OST_SLOT(OstORB_initLogFile),   OST_SLOT(OstORB_async),         OST_SLOT(OstStream_getReplyAsync),
};
#undef OST_SLOT

void*& slot_at(OST_CLIENT_TABLE* table, size_t offset) {
  return *reinterpret_cast<void**>(reinterpret_cast<char*>(table) + offset);
}

void bind_own(OST_CLIENT_TABLE* table) {
  table->read_resultset = ostcomp_read_resultset;
  table->write_resultset = ostcomp_write_resultset;
  table->invoke_pointer = ost_invoke_pointer;
}

// The entry points the runtime is linked against. The library does not
// export the memory checks, traces and dump, the BCD texts, the ORB's
// init, new_OstObjectRef nor the asynchronous calls: their slots stay null.
void bind_linked(OST_CLIENT_TABLE* t) {
  t->OstMemory__alloc = OstMemory__alloc;
  t->OstMemory__free = OstMemory__free;
  t->OstMemory_size = OstMemory_size;
  t->OstString_alloc = OstString_alloc;
  t->OstString_dup = OstString_dup;
  t->OstORB_log = OstORB_log;
  t->OstObjectRef_dup = OstObjectRef_dup;
  t->OstObjectRef_str = OstObjectRef_str;
  t->OstObjectRef_isa = OstObjectRef_isa;
  t->new_OstStream = new_OstStream;
  t->new_OstORB = new_OstORB;
  t->OstORB_string_to_object = OstORB_string_to_object;
  t->OstORB_object_to_string = OstORB_object_to_string;
  t->delete_OstObjectRef = delete_OstObjectRef;
  t->OstObjectRef_narrow = OstObjectRef_narrow;
  t->default_OstORB = default_OstORB;
  t->OstORB_initLogFile = OstORB_initLogFile;
}

}  // namespace

int32_t ost_bind_client_table_from(OST_CLIENT_TABLE* table, const char* library) {
  if (!table) return kFail;
  if (table->mode == OST_BIND_LINKED) {
    bind_linked(table);
  } else {
    // The library the server has loaded already; a failure to load it is
    // this call's failure (no exception leaves the runtime).
    HMODULE lib = os_openlib(library, nullptr, nullptr);
    if (!lib) return kFail;
    table->library = lib;
    for (const LibrarySlot& s : kLibrarySlots) slot_at(table, s.offset) = os_get_funcptr(s.name, lib);
  }
  bind_own(table);
  return 0;
}

int32_t ost_get_client_table_from(OST_CLIENT_TABLE** out, int32_t mode, const char* library) {
  if (!out) return kFail;
  if (OST_CLIENT_TABLE* existing = g_table.load(std::memory_order_acquire)) {
    *out = existing;
    return 0;
  }
  *out = nullptr;
  auto* table = static_cast<OST_CLIENT_TABLE*>(calloc(1, sizeof(OST_CLIENT_TABLE)));
  if (!table) return kFail;
  table->mode = mode == OST_BIND_BY_NAME ? OST_BIND_BY_NAME : OST_BIND_LINKED;
  if (ost_bind_client_table_from(table, library) != 0) {
    // Not kept: the next call tries again.
    free(table);
    return kFail;
  }
  OST_CLIENT_TABLE* expected = nullptr;
  if (!g_table.compare_exchange_strong(expected, table, std::memory_order_acq_rel)) {
    // Another thread published first; its table is the process's.
    ost_free_client_table(table);
    table = expected;
  }
  *out = table;
  return 0;
}

OST_CLIENT_TABLE* ost_exchange_client_table(OST_CLIENT_TABLE* table) { return g_table.exchange(table); }

void ost_free_client_table(OST_CLIENT_TABLE* table) {
  if (!table) return;
  if (table->library) os_closelib(table->library);
  free(table);
}

extern "C" {

KVEXPORT int32_t KVAPI ost_get_client_table(OST_CLIENT_TABLE** table, int32_t mode) {
  return ost_get_client_table_from(table, mode, OST_CLIENT_LIBRARY);
}

KVEXPORT int32_t KVAPI ost_bind_client_table(OST_CLIENT_TABLE* table) {
  return ost_bind_client_table_from(table, OST_CLIENT_LIBRARY);
}

KVEXPORT int32_t KVAPI ost_invoke_pointer(OST_PAIR_FN function, void* a, void* b) {
  return function ? function(a, b) : kFail;
}

}  // extern "C"
