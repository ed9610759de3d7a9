// Pieces of the session context shared by the files of this folder.
#pragma once

#include <stddef.h>

#include "kvstg.h"
#include "core/api/obthis.h"

// The lvalue sub-pool, made and freed through the traced path.
KVSTG_SUBPOOL* ob_new_lvalue_subpool(obThis* ctx);
void ob_free_lvalue_subpool(obThis* ctx);
// The current-group stack: the ids of the saved groups in push order, in
// one block that grows by doubling (a push or pop allocates nothing once
// the block has room).
struct OB_GROUP_STACK {
  uint32_t count;
  uint32_t capacity;
  uint16_t ids[1];
};
// Frees the current-group stack.
void ob_free_group_stack(obThis* ctx);
// The context's blocks of every registered kind: made zeroed and set up in
// order of registration, released and freed in the reverse order.
void ob_ext_create_blocks(obThis* ctx);
void ob_ext_release_blocks(obThis* ctx);
// The session's trace bit of its watch word follows its trace context's
// activity from the first until the second (obmgr_watch.cpp).
void ob_watch_trace(obThis* ctx);
void ob_unwatch_trace(obThis* ctx);

// Two words of the context that every call between sessions reads, read
// without the object manager's lock: the session thread's id and the local
// session. They are written under the lock (or while no other thread can
// reach the context), with atomic stores. In the packed record they lie
// unaligned; the record comes from calloc, whose blocks are aligned to
// max_align_t, and neither word crosses such a boundary, so neither spans
// two cache lines and the processor reads and writes each whole.
static_assert(alignof(max_align_t) >= 16, "contexts are allocated 16-byte aligned");
static_assert(offsetof(obThis, session_thread) % 16 + sizeof(int32_t) <= 16,
              "the session thread's id lies within one aligned block");
static_assert(offsetof(obThis, local_session) % 16 + sizeof(void*) <= 16,
              "the local session lies within one aligned block");

inline int32_t ob_session_thread_id(obThis* ctx) { return __atomic_load_n(&ctx->session_thread, __ATOMIC_ACQUIRE); }
inline void ob_store_session_thread_id(obThis* ctx, int32_t id) {
  __atomic_store_n(&ctx->session_thread, id, __ATOMIC_RELEASE);
}
inline OB_LOCAL_SESSION* ob_local_session_word(obThis* ctx) {
  return __atomic_load_n(&ctx->local_session, __ATOMIC_ACQUIRE);
}
inline void ob_store_local_session(obThis* ctx, OB_LOCAL_SESSION* ls) {
  __atomic_store_n(&ctx->local_session, ls, __ATOMIC_RELEASE);
}
