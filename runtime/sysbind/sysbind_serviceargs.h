// What the native routines of the context services share: their integer
// answer, the provider an object keeps in a field, and the reference
// packet of a by-reference argument.
#pragma once

#include <stdint.h>

#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/obthis.h"
#include "core/api/otarglist.h"
#include "core/api/otrefpak.h"

// The blob of the bytes ({32-bit count, the bytes}, in the session's pool)
// stored into the value item; 1.
extern "C" KVEXPORT int32_t KVAPI ob_inet_binary_arg(obThis* ctx, OT_DATA_NODE* item, const void* bytes,
                                                     uint32_t ignored, uint32_t count);

namespace sysbind_services {

// The internet service's provider field (its field 1 is named nowhere, so
// the field is not declared in the system group).
constexpr uint32_t kInetHandleField = 2;

inline void return_int(obThis* ctx, int16_t value, bool null) {
  const OT_DATA_NODE item{static_cast<uint16_t>(value),
                          static_cast<uint16_t>(OB_FLD_FLAGS_INT | (null ? OT_FLAG_NULL : 0)), OT_INTEGER};
  ot_set_return_val(ctx, &item);
}

// The provider kept in a field of the current object: null without an
// object, for a null field and for 0.
inline void* provider_of(obThis* ctx, uint32_t field) {
  auto* inst = ctx->curr_rtinst;
  if (!inst) return nullptr;
  const OT_DATA_NODE* handle = ob_instance_lv(ctx, inst, field);
  if (!handle || (handle->flags & OT_FLAG_NULL)) return nullptr;
  return reinterpret_cast<void*>(static_cast<uintptr_t>(handle->value));
}

// The reference packet of the next argument: null for a missing argument,
// one without a packet and one not passed by reference. The null flag the
// argument carries is the referred variable's: a variable holding null (a
// string, or no array) is still a variable to fill.
inline OT_REFPAK* next_reference(obThis* ctx) {
  const OT_DATA_NODE* arg = ot_get_next_lvalue_arg(ctx, nullptr);
  if (!arg || !arg->value || (arg->flags & OT_FLAG_REFMASK) != OT_PASS_REFPAK) return nullptr;
  return reinterpret_cast<OT_REFPAK*>(static_cast<uintptr_t>(arg->value));
}

}  // namespace sysbind_services
