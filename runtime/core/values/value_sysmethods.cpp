// Script methods of the system class over the session's garbage collector
// and memory pool, each a native function that answers 1.
#include "kvstg.h"
#include "core/api/obref.h"
#include "core/api/otarglist.h"
#include "core/api/otvalue.h"
#include "rtthread.h"

namespace {

// Hands a signed 32-bit result to the caller as a long item; the cast to unsigned keeps the bits,
// so -1 is stored as 0xFFFFFFFF. The node lives on the stack only for the duration of the call.
void return_long(obThis* ctx, int32_t value) {
  const OT_DATA_NODE item{static_cast<uint32_t>(value), 0x1D00, OT_LONG};
  ot_set_return_val(ctx, &item);
}

// The variable item a by-reference argument stands for: the item itself,
// or the target of its reference packet.
OT_DATA_NODE* reference_target(obThis* ctx, OT_DATA_NODE* arg) {
  // Items that carry no reference packet are their own target, so plain arguments and null pass
  // straight through.
  if (!arg || (arg->flags & OT_FLAG_REFMASK) != OT_PASS_REFPAK) return arg;
  const OT_REFPAK* packet = reinterpret_cast<const OT_REFPAK*>(static_cast<uintptr_t>(arg->value));
  if (!packet) return nullptr;
  OB_OBJECT* instance = static_cast<OB_OBJECT*>(packet->instance);
  switch (packet->kind) {
    case OT_REFPAK_VARIABLE:
      return packet->item;
    case OT_REFPAK_FIELD:
      return ot_get_field_lv(ctx, instance, packet->field);
    // Every kind other than a variable or a whole field is taken as one element of an array field,
    // which is why this branch also uses the packet's index.
    default:
      return ot_get_field_item_lv(ctx, instance, packet->field, packet->index);
  }
}

// Writes through the argument to the script's own variable; an argument that resolves to no item
// is skipped. The item's type is left as it was.
void store_long(obThis* ctx, OT_DATA_NODE* arg, uint32_t value) {
  OT_DATA_NODE* target = reference_target(ctx, arg);
  if (!target) return;
  target->value = value;
  // Without clearing the null flag the variable would still read as null although it now holds a
  // figure.
  target->flags = static_cast<uint16_t>(target->flags & ~OT_FLAG_NULL);
}

}  // namespace

OBEXPORT int OBAPI ot_GarbageCollect(obThis* ctx, uint32_t) {
  ob_run_garbage_collection(ctx, 1);
  ot_no_return_val(ctx);
  return 1;
}

OBEXPORT int OBAPI rt_garbage_collection_hack(void) {
  obThis* ctx = rt_get_current_this();
  // There is no session parameter here, so the current one is looked up; with no current session
  // nothing is collected and the answer is still 1.
  if (ctx) ob_run_garbage_collection(ctx, 1);
  return 1;
}

OBEXPORT int OBAPI ot_GarbageCollectGetTimeLimit(obThis* ctx, uint32_t) {
  return_long(ctx, static_cast<int32_t>(ctx->gc_interval));
  return 1;
}

// Answers the interval that was in force before the call. A null argument answers a null long and
// leaves the interval alone.
OBEXPORT int OBAPI ot_GarbageCollectSetTimeLimit(obThis* ctx, uint32_t) {
  int32_t null = 0;
  const int32_t ms = ot_get_longarg(ctx, &null);
  if (null) {
    ot_set_return_null(ctx, OT_LONG);
    return 1;
  }
  // The old interval must be returned before the next line overwrites it: going from 500 to 1200
  // answers 500.
  return_long(ctx, static_cast<int32_t>(ctx->gc_interval));
  ctx->gc_interval = static_cast<uint32_t>(ms);
  return 1;
}

OBEXPORT int OBAPI ot_system_memory(obThis* ctx, uint32_t) {
  KVSTG_STAT stat{};
  kvstg_stat(ctx->pool, &stat);
  // One snapshot feeds both the arguments and the return value, so the figures agree with each
  // other. The order here is the order of the script's three arguments.
  const uint32_t values[3] = {stat.total_size, stat.bytes_in_use, stat.bytes_free};
  for (uint32_t v : values) store_long(ctx, ot_get_next_lvalue_arg(ctx, nullptr), v);
  return_long(ctx, static_cast<int32_t>(values[0]));
  return 1;
}

OBEXPORT int OBAPI ot_mem_dbg_nextGeneration(obThis* ctx, uint32_t) {
  return_long(ctx, static_cast<int32_t>(kvstg_nextGeneration()));
  return 1;
}

OBEXPORT int OBAPI ot_mem_dbg_dumpLeaks(obThis* ctx, uint32_t) {
  int32_t null = 0;
  ot_get_longarg(ctx, &null);  // the generation; the pool reports all it knows
  kvstg_dumpLeaks(ctx->pool);
  return_long(ctx, 0);
  return 1;
}

OBEXPORT int OBAPI ot_mem_dbg_dumpHeap(obThis* ctx, uint32_t) {
  kvstg_dumpHeap(ctx->pool);
  return_long(ctx, 0);
  return 1;
}

// Raises no fault, whatever the name suggests: it just answers a long 0.
OBEXPORT int OBAPI ot_cause_gpf(obThis* ctx, uint32_t) {
  return_long(ctx, 0);
  return 1;
}

// Ignores its arguments and sets no return value, so a caller finds a void result.
OBEXPORT int OBAPI ot_SetExternalEventHandler(obThis*, uint32_t) { return 1; }
