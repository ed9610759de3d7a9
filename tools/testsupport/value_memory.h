// Test support: a session whose value sub-pool has no memory left, for the
// paths that must fail cleanly when a running-instance entry cannot be
// made, and the running-instance stack filled up to its room so that the
// next entry must grow it.
#pragma once
#include <vector>

#include "heapkit.h"
#include "kit_handler.h"
#include "kvstg.h"
#include "core/api/obmgr.h"
#include "core/api/obref.h"
#include "shgrwblk.h"

namespace kvtest {

// The running-instance stack filled up to its room with entries of inst;
// the stack's depth (0 when it could not be made).
inline DWORD fill_rtinst_stack(obThis* ctx, OB_OBJECT* inst) {
  ob_set_curr_rtinst_and_return(ctx, inst);
  auto* stack = ctx->rtinst_stack;
  if (!stack) return 0;
  while (stack->count != stack->capacity) ob_set_curr_rtinst_and_return(ctx, inst);
  return stack->count;
}

// While it lives, the session's value sub-pool (where the running-instance
// stack grows; its pool's own kit pool when it has none of its own) has no
// memory left: its kit pool is capped at its size and filled with small
// blocks and the heap's larger ones, down to less than the stack's next
// size.
class NoValueMemory {
 public:
  explicit NoValueMemory(obThis* ctx)
      : pool_(ctx->pool), values_(ctx->value_subpool) {
    kit_ = values_ ? values_->kitpool : pool_->kitpool;
    limit_ = hk_pool_set_limit(kit_, hk_pool_size(kit_));
    for (DWORD size : {65536u, 4096u, HK_SMALL_MAX + 64u, 64u})
      while (void* b = kvstg_alc(pool_, size, values_)) filled_.push_back(b);
  }
  ~NoValueMemory() {
    for (void* b : filled_) kvstg_fee(pool_, b);
    hk_pool_set_limit(kit_, limit_);
  }
  NoValueMemory(const NoValueMemory&) = delete;
  NoValueMemory& operator=(const NoValueMemory&) = delete;

 private:
  WithoutKitHandler handler_;
  KVSTG_POOL* pool_;
  KVSTG_SUBPOOL* values_;
  HK_POOL kit_;
  size_t limit_;
  std::vector<void*> filled_;
};

}  // namespace kvtest
