// The running-instance stack's two steps of every call, in line: the
// entry made while the stack has room, and the entry taken off again.
// ob_set_curr_rtinst_and_return and ob_unset_curr_rtinst_and_return are
// these steps, the first growing the stack when it has no room.
#ifndef KV_RTINST_CALLS_H
#define KV_RTINST_CALLS_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "core/api/obinvoke.h"
#include "core/api/obref.h"
#include "shgrwblk.h"

namespace rtinst {

inline uint32_t word_of(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

inline OB_RTINST_ENTRY* entries_of(const SH_GRWBLK* s) { return static_cast<OB_RTINST_ENTRY*>(s->data); }

// A return slot NULL any.
inline void fill_node(OT_STACK_NODE* slot) {
  // Each word once, the slot's room cleared; the item's flags and type in
  // one word.
  static_assert(offsetof(OT_DATA_NODE, type) == offsetof(OT_DATA_NODE, flags) + 2, "type word after the flags");
  constexpr uint32_t kNullAny = OB_NULL_ANY_FLAGS | uint32_t{OT_ANY} << 16;
  slot->item.value = 0;
  memcpy(&slot->item.flags, &kNullAny, sizeof kNullAny);
  memset(slot->room, 0, sizeof slot->room);
  slot->group = OB_NO_GROUP;
}
// An entry's return slot NULL any.
inline void fill_slot(OB_RTINST_ENTRY* e) { fill_node(&e->return_slot); }

// The caller's current instance and arguments saved in the entry.
inline void save_caller(const obThis* ctx, OB_RTINST_ENTRY* e) {
  e->saved_instance = word_of(ctx->curr_rtinst);
  e->saved_args = word_of(ctx->curr_args);
  e->saved_arg_count = ctx->curr_arg_count;
}

// A call's entry: the caller's current instance and arguments saved, the
// return slot NULL any.
inline void fill(const obThis* ctx, OB_RTINST_ENTRY* e) {
  fill_slot(e);
  save_caller(ctx, e);
}

// The call's instance current, with no arguments, and the entry's slot
// (the newest entry's) the call's return slot.
inline void enter(obThis* ctx, OB_OBJECT* inst, OB_RTINST_ENTRY* e) {
  ctx->curr_args = nullptr;
  ctx->curr_arg_count = 0;
  ctx->last_return_slot = nullptr;
  ctx->curr_rtinst = inst;
  ctx->return_slot = &e->return_slot;
}

// The entry made in place: the entry, null when the stack has no room (or
// none yet).
inline OB_RTINST_ENTRY* push_in_place(obThis* ctx, OB_OBJECT* inst) {
  auto* s = ctx->rtinst_stack;
  if (!s || s->count >= s->capacity) return nullptr;
  OB_RTINST_ENTRY* e = &entries_of(s)[s->count];
  fill(ctx, e);
  s->count++;
  enter(ctx, inst, e);
  return e;
}

// The entry made, in place or by growing the stack (made at the first
// entry): the entry, null with nothing changed when no memory is left.
// ob_set_curr_rtinst_and_return.
OB_RTINST_ENTRY* push(obThis* ctx, OB_OBJECT* inst);

// No instance, arguments or return slot current: the stack has no entry.
inline void clear(obThis* ctx) {
  ctx->curr_rtinst = nullptr;
  ctx->return_slot = nullptr;
  ctx->curr_args = nullptr;
  ctx->curr_arg_count = 0;
}

// The newest entry off, when the caller made an entry (so that the stack
// is there): the caller's instance and arguments current again, the call's
// slot the last one, the caller's slot the return slot. A stack that has
// lost its entries to pops it did not make (a host's unbalanced
// ob_unset_curr_rtinst_and_return) is left without any current.
inline void pop_made(obThis* ctx) {
  ctx->last_return_slot = ctx->return_slot;
  auto* s = ctx->rtinst_stack;
  const uint32_t n = s->count;
  if (n == 0) {
    clear(ctx);
    return;
  }
  const OB_RTINST_ENTRY* top = &entries_of(s)[n - 1];
  ctx->curr_rtinst = reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(top->saved_instance));
  ctx->curr_args = reinterpret_cast<OT_DATA_NODE*>(static_cast<uintptr_t>(top->saved_args));
  ctx->curr_arg_count = top->saved_arg_count;
  s->count = n - 1;
  ctx->return_slot = n > 1 ? const_cast<OT_STACK_NODE*>(&top[-1].return_slot) : nullptr;
}

// Whether the stack has room for an entry `ahead` places above the newest
// (a stack not made yet has none).
inline bool has_room(const obThis* ctx, uint32_t ahead) {
  const auto* s = ctx->rtinst_stack;
  return s && s->count + ahead < s->capacity;
}

// A call opened lazily (by the loop, on the current instance, or from
// outside), with `ahead` such calls open below it and room for its entry
// (has_room): its entry is not made yet, but in its place, the ahead-th
// above the newest, its return slot is made NULL any and is the return
// slot. The caller's arguments stay current, and so does its instance
// unless the call's opening makes its own current: nothing reads them
// before the entry is made.
inline void reserve(obThis* ctx, uint32_t ahead) {
  auto* s = ctx->rtinst_stack;
  OB_RTINST_ENTRY* e = &entries_of(s)[s->count + ahead];
  fill_slot(e);
  ctx->last_return_slot = nullptr;
  ctx->return_slot = &e->return_slot;
}

// The entry of the oldest lazy call made in its place, as push_in_place
// makes it, the caller's current instance given: that instance and the
// caller's arguments saved, and no arguments current. Its return slot is
// where the lazy call made it.
inline OB_RTINST_ENTRY* make_reserved_of(obThis* ctx, uint32_t caller_instance) {
  auto* s = ctx->rtinst_stack;
  OB_RTINST_ENTRY* e = &entries_of(s)[s->count];
  e->saved_instance = caller_instance;
  e->saved_args = word_of(ctx->curr_args);
  e->saved_arg_count = ctx->curr_arg_count;
  s->count++;
  ctx->curr_args = nullptr;
  ctx->curr_arg_count = 0;
  return e;
}
// The same for a call on the current instance (a lazy call of the loop).
inline OB_RTINST_ENTRY* make_reserved(obThis* ctx) { return make_reserved_of(ctx, word_of(ctx->curr_rtinst)); }

// A lazy call of the loop, whose return slot is not in the place of its
// entry but the node given (its caller's call-result node): the node made
// NULL any and the return slot.
inline void reserve_into(obThis* ctx, OT_STACK_NODE* node) {
  fill_node(node);
  ctx->last_return_slot = nullptr;
  ctx->return_slot = node;
}

// A lazy call's end, its entry never made: its slot the last one, the
// caller's the return slot again.
inline void leave_reserved(obThis* ctx, OT_STACK_NODE* caller_slot) {
  ctx->last_return_slot = ctx->return_slot;
  ctx->return_slot = caller_slot;
}

// The same when there may be no stack yet.
inline void pop(obThis* ctx) {
  if (ctx->rtinst_stack) {
    pop_made(ctx);
    return;
  }
  ctx->last_return_slot = ctx->return_slot;
  clear(ctx);
}

}  // namespace rtinst

#endif
