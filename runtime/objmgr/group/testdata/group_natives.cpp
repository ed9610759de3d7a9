// A small library with the native entry point of the group "u_native": it
// hands back a binding table that puts native_slot0 into slot 0 of the
// group's first class, and counts its calls.
#include <stdint.h>

#include "obgroup.h"
#include "obtypedef.h"

namespace {

int g_calls = 0;
uint16_t g_last_group = 0xFFFF;

const OB_NATIVE_BINDING_REC kClasses[] = {{0, 1}};
OB_NATIVE_BINDING kEntries[1];

}  // namespace

extern "C" __attribute__((visibility("default"))) int native_slot0(void) { return 42; }

extern "C" __attribute__((visibility("default"), stdcall)) int getVtableInfo_uX5Fnative(obThis*, uint16_t group_id,
                                                                                          OB_NATIVE_TABLE* table) {
  ++g_calls;
  g_last_group = group_id;
  kEntries[0].slot = 0;
  kEntries[0].function = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&native_slot0));
  table->class_count = 1;
  table->classes = kClasses;
  table->entries = kEntries;
  return 1;
}

extern "C" __attribute__((visibility("default"))) int natives_calls(uint16_t* last_group) {
  *last_group = g_last_group;
  return g_calls;
}
