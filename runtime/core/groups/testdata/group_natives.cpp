// A small library with the registration function of the group "u_native":
// its descriptor puts native_slot0 into slot 0 of the group's first class,
// and it counts its calls.
#include <stdint.h>

#include "core/api/obgroup.h"
#include "core/api/obtypedef.h"

extern "C" __attribute__((visibility("default"))) int native_slot0(void) { return 42; }

namespace {

int g_calls = 0;
uint32_t g_last_group = 0xFFFF;

const OB_NATIVE_BINDING kEntries[] = {{0, 0}, {0, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&native_slot0))}};
const OB_NATIVE_CLASS_RANGE kRanges[] = {{0x8000, 1, 1, 2, 0}};
const OB_NATIVE_DESCRIPTOR kDescriptor = {kEntries, kRanges};

}  // namespace

extern "C" __attribute__((visibility("default"), stdcall)) void getVtableInfo_u_native(obThis*, uint32_t group_id,
                                                                                           uint32_t* out) {
  ++g_calls;
  g_last_group = group_id;
  *out = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&kDescriptor));
}

extern "C" __attribute__((visibility("default"))) int natives_calls(uint16_t* last_group) {
  *last_group = static_cast<uint16_t>(g_last_group);
  return g_calls;
}
