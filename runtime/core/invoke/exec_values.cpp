// Values around a host's call: the last return value, free and copy of
// argument values, by-reference arguments to a host's variables.
#include <string.h>

#include "exec_local.h"
#include "kvstg.h"
#include "core/api/obmgr.h"
#include "core/api/obref.h"
#include "core/api/otarglist.h"

namespace {

bool is_refpak(const OT_DATA_NODE* item) { return (item->flags & OT_FLAG_REFMASK) == OT_FLAG_BYREF; }

OT_REFPAK* refpak_of(const OT_DATA_NODE* item) {
  return reinterpret_cast<OT_REFPAK*>(static_cast<uintptr_t>(item->value));
}

}  // namespace

OBEXPORT OT_STACK_NODE* OBAPI rtReturnValGet(obThis* ctx) {
  return ctx->last_return_slot;
}

namespace {

// The data of the last return value let go, when it has any of its own (a
// double or decimal lies in the slot itself). Out of line with
// rtReturnValFree's own argument: rtReturnValFree's call of it is a jump.
__attribute__((noinline)) void OBAPI free_last_return(obThis* ctx) {
  OT_DATA_NODE& item = rtReturnValGet(ctx)->item;
  if (item.type != OT_DOUBLE && item.type != OT_DECIMAL) rtDataFree(ctx, &item);
}

}  // namespace

OBEXPORT void OBAPI rtReturnValFree(obThis* ctx) {
  const OT_STACK_NODE* last = rtReturnValGet(ctx);
  // A NULL value and one held in the item itself have no data to let go
  // (ot_free_out_node passes them by): most returns, asked first, by one
  // test of the flags.
  if (last && (last->item.flags & (OT_FLAG_NULL | OT_STYLE_MASK)) == OT_WITH_STYLE(0, OT_STYLE_HEAP))
    free_last_return(ctx);
}

OBEXPORT int OBAPI rtDataFree(obThis* ctx, OT_DATA_NODE* item) {
  int by_pointer = ot_type_loc(ctx, item);
  if (by_pointer == 1) ot_free_out_node(ctx, item);
  return by_pointer;
}

OBEXPORT int OBAPI rtDataCopy(obThis* ctx, OT_DATA_NODE* target, const OT_DATA_NODE* source, int32_t) {
  *target = *source;
  if (is_refpak(source)) {
    // A packet of its own, to the same target.
    auto* copy = static_cast<OT_REFPAK*>(kvstg_alc(ob_pool(ctx), sizeof(OT_REFPAK),
                                                   ctx->lvalue_subpool));
    if (!copy) return 0;
    memcpy(copy, refpak_of(source), sizeof *copy);
    // A field or element packet holds its instance: the copy holds it too.
    if (copy->kind != OT_REFPAK_VARIABLE && copy->instance)
      ob_inst_reflist_add(static_cast<OB_OBJECT*>(copy->instance), reinterpret_cast<uint32_t*>(&copy->instance), 0);
    target->value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(copy));
    target->flags = OT_FLAG_BYREF;
    return 1;
  }
  if (OT_STYLE(source->flags) == OT_STYLE_HEAP && !(source->flags & OT_FLAG_ARRAY) &&
      OB_CLASS_KIND(source->type) == OB_KIND_TYPE)
    ot_dup_heap_value(ctx, target);
  return 1;
}

OBEXPORT int OBAPI rtReferenceArgCreate(obThis* ctx, OT_DATA_NODE* out, OT_DATA_NODE* source) {
  OT_REFPAK* packet = ot_build_simple_refpak(ctx, source, OT_NO_GROUP);
  if (!packet) return 0;
  out->value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(packet));
  out->flags = static_cast<uint16_t>((source->flags & ~0x0040u) | OT_FLAG_BYREF);
  out->type = source->type;
  return 1;
}

OBEXPORT int OBAPI rtReferenceArgFree(obThis* ctx, OT_DATA_NODE* item) {
  ot_release_refpak(ctx, refpak_of(item));
  item->value = 0;
  return 1;
}
