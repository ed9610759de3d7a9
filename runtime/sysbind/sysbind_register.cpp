// Registration of a group's native binding tables in a session: the
// process-wide index of each registration function and the session's block
// of group ids by index.
#include <sched.h>

#include "core/api/obmgr.h"
#include "shgrwblk.h"
#include "sysbind_local.h"

namespace {

// Marks an index that one session is taking: the others wait for it.
constexpr int32_t kTaking = -2;

// The index of a registration function: taken once per process. The first
// caller claims it by compare-and-set and takes the next number; a caller
// that meets the claim waits until the number stands.
int32_t registration_index(obThis* ctx, std::atomic<int32_t>* index) {
  int32_t value = index->load(std::memory_order_acquire);
  if (value >= 0) return value;
  int32_t unset = -1;
  if (index->compare_exchange_strong(unset, kTaking, std::memory_order_acq_rel)) {
    value = ob_group_get_next_index(ctx);
    index->store(value, std::memory_order_release);
    return value;
  }
  while ((value = index->load(std::memory_order_acquire)) < 0) sched_yield();
  return value;
}

SH_GRWBLK* block_of(const obThis* ctx) { return ctx->group_id_map; }

}  // namespace

void sysbind_register(obThis* ctx, uint32_t group_id, uint32_t* out, const OB_NATIVE_DESCRIPTOR* descriptor,
                      std::atomic<int32_t>* index) {
  ob_enter_critical_section(ctx);
  *out = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(descriptor));
  int32_t at = registration_index(ctx, index);
  SH_GRWBLK* block = block_of(ctx);
  const uint16_t id = static_cast<uint16_t>(group_id);
  DWORD before = block ? block->count : 0;
  if (block && sh_set_grwblk_item(ob_pool(ctx), block, static_cast<DWORD>(at), &id, nullptr)) {
    // Items skipped over hold no group.
    uint16_t* items = static_cast<uint16_t*>(block->data);
    for (DWORD i = before; i < static_cast<DWORD>(at); ++i) items[i] = OB_NO_GROUP;
  }
  ob_leave_critical_section(ctx);
}

uint16_t sysbind_registered_group(const obThis* ctx, int32_t index) {
  const SH_GRWBLK* block = block_of(ctx);
  if (index < 0 || !block || !block->data || static_cast<DWORD>(index) >= block->count) return OB_NO_GROUP;
  return static_cast<const uint16_t*>(block->data)[index];
}
