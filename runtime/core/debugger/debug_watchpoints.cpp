// Watchpoints: a snapshot of a variable's value taken when the watch is set,
// compared with the variable before every instruction of a debugged run.
#include <string.h>

#include "debug_local.h"
#include "kvstg.h"
#include "core/api/obref.h"
#include "core/api/otvalue.h"
#include "core/api/rtdebug.h"

namespace {

KVSTG_POOL* pool_of(obThis* ctx) { return ctx->pool; }

// Bits of a record's spare word: its snapshot holds heap data of its own,
// and it holds a reference to its owner; both are released with it.
constexpr uint32_t kSnapshotOwned = 1;
constexpr uint32_t kOwnerHeld = 2;

static_assert(sizeof(void*) == sizeof(uint32_t), "the owner word is an instance holder");
uint32_t* owner_holder(RT_WATCHPOINT* wp) { return reinterpret_cast<uint32_t*>(&wp->owner); }

void free_snapshot(obThis* ctx, RT_WATCHPOINT* wp) {
  if ((wp->spare & kSnapshotOwned) && wp->snapshot.value)
    kvstg_fee(pool_of(ctx), reinterpret_cast<void*>(static_cast<uintptr_t>(wp->snapshot.value)));
  wp->spare &= ~kSnapshotOwned;
}

// The snapshot takes the item's value word, flags and type, with a copy of
// heap data (a string, a double, ...) so that the item's later changes and
// frees leave it alone. A copy that cannot be made leaves the pointer, which
// then only counts by address.
void take_snapshot(obThis* ctx, RT_WATCHPOINT* wp) {
  free_snapshot(ctx, wp);
  wp->snapshot = *wp->item;
  const OT_DATA_NODE& item = *wp->item;
  if (OT_STYLE(item.flags) != OT_STYLE_HEAP || (item.flags & (OT_FLAG_ARRAY | OT_FLAG_NULL)) || !item.value ||
      OB_CLASS_KIND(item.type) != OB_KIND_TYPE)
    return;
  const void* data = reinterpret_cast<const void*>(static_cast<uintptr_t>(item.value));
  const uint32_t size = ot_data_size(item.type, data);
  if (!size) return;
  void* copy = kvstg_alc(pool_of(ctx), size, nullptr);
  if (!copy) return;
  memcpy(copy, data, size);
  wp->snapshot.value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(copy));
  wp->spare |= kSnapshotOwned;
}

// How a type's values are compared.
enum class Compare { Word16, Word32, Content, Never };

// One row per built-in type code.
const Compare kCompareOf[OT_TYPE_COUNT] = {
    Compare::Word32,   // void
    Compare::Word16,   // integer
    Compare::Word32,   // long
    Compare::Word32,   // real (its bits in the value word)
    Compare::Content,  // double
    Compare::Content,  // decimal
    Compare::Content,  // string
    Compare::Word16,   // boolean
    Compare::Never,    // any
    Compare::Word16,   // unsignedinteger
    Compare::Word32,   // unsignedlong
    Compare::Content,  // blob
    Compare::Content,  // date
    Compare::Content,  // time
    Compare::Content,  // datetime
    Compare::Never,    // cursor
    Compare::Never,    // dbproc
    Compare::Never,    // basictype
    Compare::Word16,   // character
    Compare::Never,    // objhandle
};

bool words_differ(uint32_t a, uint32_t b, bool half) { return half ? (a & 0xFFFFu) != (b & 0xFFFFu) : a != b; }

bool changed(obThis* ctx, const RT_WATCHPOINT* wp) {
  const OT_DATA_NODE& now = *wp->item;
  const OT_DATA_NODE& then = wp->snapshot;
  if (now.flags != then.flags || now.type != then.type) return true;
  // Arrays by their descriptor.
  if (now.flags & OT_FLAG_ARRAY) return now.value != then.value;
  if (OB_CLASS_KIND(now.type) != OB_KIND_TYPE) {
    // Object references by pointer; other class-typed values (enumerated
    // values) by their 16-bit value.
    const uint16_t style = OT_STYLE(now.flags);
    return words_differ(now.value, then.value, style == OT_STYLE_U16 || style == OT_STYLE_INDEX);
  }
  switch (now.type < OT_TYPE_COUNT ? kCompareOf[now.type] : Compare::Never) {
    case Compare::Word16:
      return words_differ(now.value, then.value, true);
    case Compare::Word32:
      return words_differ(now.value, then.value, false);
    case Compare::Content:
      if (now.value == then.value) return false;
      if (!now.value || !then.value) return true;
      return ot_values_equal(ctx, &now, &then) == 0;
    case Compare::Never:
      return false;
  }
  return false;
}

// The item a descriptor names: resolved by the development-support layer,
// or under remote debugging the descriptor's own value; an element of it
// when the descriptor says so.
OT_DATA_NODE* watched_item(obThis* ctx, OB_VAR_INFO* descriptor) {
  OT_DATA_NODE* item = rt_debug_state(ctx)->remote_debugging ? &descriptor->value : rt_watchpoint_value_ptr(ctx, descriptor);
  if (!item || !descriptor->element) return item;
  if (!(item->flags & OT_FLAG_ARRAY) || !item->value) return nullptr;
  return ot_array_index(ctx, reinterpret_cast<OB_NARRAY*>(static_cast<uintptr_t>(item->value)), descriptor->element_index);
}

}  // namespace

void debug_free_watchpoint(obThis* ctx, RT_WATCHPOINT* wp) {
  if ((wp->spare & kOwnerHeld) && wp->owner) ob_clear_instance_ref(ctx, owner_holder(wp));
  free_snapshot(ctx, wp);
  kvstg_fee(pool_of(ctx), wp);
}

RT_WATCHPOINT* debug_changed_watchpoint(obThis* ctx) {
  SH_LIST* list = debug_list(ctx->watchpoints);
  for (void* item : debug_list_items(list)) {
    auto* wp = static_cast<RT_WATCHPOINT*>(item);
    // The debugger may delete watchpoints from its callbacks.
    if (!debug_list_contains(list, wp)) continue;
    if (wp->owned && !wp->owner) {
      if (rt_debug_state(ctx)->watch_removed_callback)
        reinterpret_cast<RT_WATCH_REMOVED_FN>(rt_debug_state(ctx)->watch_removed_callback)(wp, rt_debug_state(ctx)->debugger_data);
      if (debug_list_contains(list, wp)) rt_delete_watchpoint(ctx, wp);
      continue;
    }
    if (!changed(ctx, wp)) continue;
    take_snapshot(ctx, wp);
    return wp;
  }
  return nullptr;
}

extern "C" {

OBEXPORT RT_WATCHPOINT* OBAPI rt_create_watchpoint(obThis* ctx, OB_VAR_INFO* descriptor, uint32_t kind,
                                                   uint32_t remote_arg, uint32_t id) {
  if (!ctx->debugging || !ctx->watchpoints || !descriptor) return nullptr;
  const bool field = (descriptor->flags & RT_VAR_IS_FIELD) != 0;
  if ((descriptor->flags & RT_VAR_NOT_WATCHABLE) || (field && (descriptor->flags & RT_VAR_FIELD_NOT_WATCHABLE)))
    return nullptr;
  OT_DATA_NODE* item = watched_item(ctx, descriptor);
  if (!item) return nullptr;
  auto* wp = static_cast<RT_WATCHPOINT*>(kvstg_alc(pool_of(ctx), sizeof(RT_WATCHPOINT), nullptr));
  if (!wp) return nullptr;
  memset(wp, 0, sizeof *wp);
  wp->item = item;
  take_snapshot(ctx, wp);
  wp->owned = field ? 1u : 0u;
  wp->id = id ? id : rt_next_debug_id();
  if (kind == RT_WATCH_LOCAL) wp->call_depth = ctx->call_depth;
  if (!shlist_insert(debug_list(ctx->watchpoints), wp)) {
    debug_free_watchpoint(ctx, wp);
    return nullptr;
  }
  if (field && kind == RT_WATCH_FIELD && !rt_debug_state(ctx)->remote_debugging && descriptor->owner) {
    // The owner's destruction clears the holder word, the record's owner.
    wp->owner = descriptor->owner;
    ob_insert_inst_ref_dbg(ctx, static_cast<OB_OBJECT*>(descriptor->owner), owner_holder(wp), __FILE__, __LINE__);
    wp->spare |= kOwnerHeld;
  } else if (field) {
    wp->owner = descriptor->owner;
  }
  if (rt_debug_state(ctx)->remote_debugging) dbg_setRemoteWatchpoint(descriptor, wp->id, remote_arg);
  return wp;
}

OBEXPORT int OBAPI rt_delete_watchpoint(obThis* ctx, RT_WATCHPOINT* watchpoint) {
  if (!watchpoint || !debug_list_remove(debug_list(ctx->watchpoints), watchpoint)) return 0;
  if (rt_debug_state(ctx)->remote_debugging) dbg_unsetRemoteWatchpoint(watchpoint->id);
  debug_free_watchpoint(ctx, watchpoint);
  return 1;
}

OBEXPORT RT_WATCHPOINT* OBAPI rt_find_watchpoint_for_watchid(obThis* ctx, uint32_t id) {
  for (void* item : debug_list_items(debug_list(ctx->watchpoints)))
    if (static_cast<RT_WATCHPOINT*>(item)->id == id) return static_cast<RT_WATCHPOINT*>(item);
  return nullptr;
}

OBEXPORT RT_WATCHPOINT* OBAPI rt_find_watchpoint_for_item(obThis* ctx, const OT_DATA_NODE* item) {
  for (void* each : debug_list_items(debug_list(ctx->watchpoints)))
    if (static_cast<RT_WATCHPOINT*>(each)->item == item) return static_cast<RT_WATCHPOINT*>(each);
  return nullptr;
}

OBEXPORT void OBAPI rt_drop_local_watchpoints(obThis* ctx) {
  SH_LIST* list = debug_list(ctx->watchpoints);
  // Every return passes here: without watchpoints nothing is to be done.
  if (!list || !list->count) return;
  for (void* item : debug_list_items(list)) {
    auto* wp = static_cast<RT_WATCHPOINT*>(item);
    if (!debug_list_contains(list, wp) || !wp->call_depth || wp->call_depth < ctx->call_depth) continue;
    if (rt_debug_state(ctx)->watch_removed_callback)
      reinterpret_cast<RT_WATCH_REMOVED_FN>(rt_debug_state(ctx)->watch_removed_callback)(wp, rt_debug_state(ctx)->debugger_data);
    // The local goes away with the frame: a record the debugger kept would
    // watch freed memory.
    if (debug_list_contains(list, wp)) rt_delete_watchpoint(ctx, wp);
  }
}

}  // extern "C"
