// Copies of integer attribute slots: a slot that an object is about to
// change for itself alone (an n-up copy moved into its cell) is replaced
// by a constant of its own, since the compiler shares equal slots between
// attributes and objects.
#include <string.h>

#include "core/api/rzservices.h"
#include "core/api/rzstatement.h"
#include "kvstg.h"
#include "rzopcode_table.h"

extern "C" void rzCopySlotWithUnit(RZ_INSTANCE* in, RZ_STATEMENT** slot, uint16_t unit_kind) {
  if (!slot) return;
  RZ_STMT_INT_T* copy = static_cast<RZ_STMT_INT_T*>(kvstg_alc(in->pool, sizeof(RZ_STMT_INT_T), in->sub));
  if (!copy) return;
  memset(copy, 0, sizeof *copy);
  copy->h.kind = RZX_STMT_INT;
  if (const RZ_STATEMENT* old = *slot) {
    if (old->source && !(copy->h.source = kvstg_strdup(in->pool, old->source, in->sub))) {
      kvstg_fee(in->pool, copy);
      return;
    }
    if (old->kind == RZX_STMT_INT) {
      const RZ_STMT_INT_T* n = reinterpret_cast<const RZ_STMT_INT_T*>(old);
      copy->cached = n->cached;
      copy->constant = n->constant;
    }
  }
  copy->unit_kind = unit_kind;
  *slot = &copy->h;
}

extern "C" void rzCopySlotXY(RZ_INSTANCE* in, RZ_STATEMENT** slot, int horizontal) {
  rzCopySlotWithUnit(in, slot, horizontal ? RZ_UNIT_HORIZONTAL : RZ_UNIT_VERTICAL);
}
