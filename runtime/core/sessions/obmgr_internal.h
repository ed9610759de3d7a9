// Pieces of the session context shared by the files of this folder.
#pragma once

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
