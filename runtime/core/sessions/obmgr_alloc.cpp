// Allocations on sub-pools with their allocation trace, and the lvalue
// sub-pool of a session.
#include <string.h>

#include <atomic>

#include "heapkit.h"
#include "core/api/obmgr.h"
#include "obmgr_internal.h"

namespace {

// Set on the lvalue sub-pool only; other sub-pools keep the page size their pool gives them.
const DWORD kLvaluePageSize = 0x10000;
const char kLvalueName[] = "lvalue_subpool";

// Allocations made in lvalue sub-pools, for the trace; process-wide.
std::atomic<long> g_lvalue_count{0};


// Writes the trace line when that trace is on, then counts the block if it went to this context's
// own lvalue sub-pool. A null sub-pool is never counted.
void trace_allocation(obThis* ctx, void* block, uint32_t length, KVSTG_SUBPOOL* sub) {
  if (ob_traced(ctx, OB_TRACE_ALLOC))
    _sh_dbg_out(OB_TRACE_ALLOC, "Allocation  : SP = %4ld, Addr = %#08lX, Len = %6ld\n", (long)sub, (unsigned long)block,
                (long)length);
  if (sub && sub == ctx->lvalue_subpool) {
    // The number is taken from the atomic increment itself, so two threads allocating at once log
    // different counts.
    long n = ++g_lvalue_count;
    if (ob_traced(ctx, OB_TRACE_LVALUE)) _sh_dbg_out(OB_TRACE_LVALUE, "Lvalue subpool count = %ld\n", n);
  }
}

}  // namespace

// Returns the sub-pool without storing it in the context: ob_mgr_init_ex puts it in
// lvalue_subpool, and blocks are counted only from then on.
KVSTG_SUBPOOL* ob_new_lvalue_subpool(obThis* ctx) {
  KVSTG_SUBPOOL* sub = kvstg_new_pool(ob_pool(ctx));
  if (!sub) return nullptr;
  kvstg_set_pool_name(ob_pool(ctx), sub, kLvalueName);
  hk_pool_set_page_size(sub->kitpool, kLvaluePageSize);
  if (ob_traced(ctx, OB_TRACE_ALLOC)) _sh_dbg_out(OB_TRACE_ALLOC, "GetSubPool  : SP = %4ld\n", (long)sub);
  return sub;
}

// Needs the context's pool still alive, so ob_mgr_terminate calls it before it ends an own pool.
// The field is cleared at the end, which makes a second call do nothing.
void ob_free_lvalue_subpool(obThis* ctx) {
  KVSTG_SUBPOOL* sub = ctx->lvalue_subpool;
  if (!sub) return;
  if (ob_traced(ctx, OB_TRACE_LVALUE)) {
    _sh_dbg_out(OB_TRACE_LVALUE, "Free Subpool: SP = %4ld\n", (long)sub);
    g_lvalue_count = 0;
  }
  kvstg_free_pool(ob_pool(ctx), sub);
  ctx->lvalue_subpool = nullptr;
}

// Allocates nothing: it records a block the caller already has and hands it back, so that it can
// wrap a return value.
OBEXPORT void* OBAPI obAllocDebug(obThis* ctx, void* block, uint32_t length, KVSTG_SUBPOOL* sub) {
  trace_allocation(ctx, block, length, sub);
  return block;
}

// Only traces; the block is not released here.
OBEXPORT void OBAPI obFreeDebug(obThis* ctx, void* block) {
  if (ob_traced(ctx, OB_TRACE_ALLOC))
    _sh_dbg_out(OB_TRACE_ALLOC, "Free        :            Addr = %#08lX\n", (unsigned long)block);
}

// The block holds a 4-byte length, the body from offset 4 and one byte more, which is not written
// here. A length of 11 takes 16 bytes. The stored length is that of the body alone, and null is
// returned when no block can be had.
OBEXPORT void* OBAPI ob_alloc_blob_in_pool(obThis* ctx, uint32_t length, KVSTG_SUBPOOL* sub) {
  // The length word comes first; the body follows it.
  if (length > UINT32_MAX - 5) return nullptr;
  // Cannot wrap after the check above: the greatest length let through, 4294967290, gives
  // 4294967295.
  void* block = kvstg_alc(ob_pool(ctx), length + 5, sub);
  if (!block) return nullptr;
  memcpy(block, &length, sizeof length);
  return obAllocDebug(ctx, block, length + 5, sub);
}

// Writes one combined trace entry with the old and the new address instead of calling
// obAllocDebug, so a reallocation does not raise the lvalue count. A failed one returns null and
// leaves no trace.
OBEXPORT void* OBAPI ob_realloc_in_pool(obThis* ctx, void* block, uint32_t length, KVSTG_SUBPOOL* sub) {
  void* moved = kvstg_realc(ob_pool(ctx), block, length, sub);
  if (moved && ob_traced(ctx, OB_TRACE_ALLOC))
    _sh_dbg_out(OB_TRACE_ALLOC,
                "Reallocation:\n%IFree        :            Addr = %#08lX\n%IAllocation  : SP = %4ld, Addr = %#08lX, "
                "Len = %6ld\n",
                (unsigned long)block, (long)sub, (unsigned long)moved, (long)length);
  return moved;
}

OBEXPORT char* OBAPI ob_dup_string_in_pool(obThis* ctx, const char* text, KVSTG_SUBPOOL* sub) {
  if (!text) return nullptr;
  // Counts the terminator, so "text" takes 5 bytes and the copy below brings its zero along.
  uint32_t n = static_cast<uint32_t>(strlen(text)) + 1;
  char* copy = static_cast<char*>(kvstg_alc(ob_pool(ctx), n, sub));
  if (!copy) return nullptr;
  memcpy(copy, text, n);
  return static_cast<char*>(obAllocDebug(ctx, copy, n, sub));
}
