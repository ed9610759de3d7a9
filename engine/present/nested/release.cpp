// Releasing nested data: a parent row's records with the child buffers
// they hold for that row, and at the parent's end its children.
#include "kvrzentries.h"
#include "kvstg.h"
#include "nested_local.h"
#include "rows/api/rzretrieveargs.h"

namespace {

using namespace rznested;

void free_rows(RZ_INSTANCE* child, RZ_ROW** rows, int32_t count) {
  if (!rows) return;
  if (count > 0) rzRowsFreeRange(child->row_store, child->pool, rows, 0, count - 1);
  kvstg_fee(child->pool, rows);
}

// The buffers, pages and arguments the record holds for its row, in the
// child's pool; when the child is bound to the row it lets go of them.
void free_record(RZ_INSTANCE* parent, RZ_NESTED_CHILD_RECORD* rec) {
  RZ_INSTANCE* child = rec->head.child;
  if (child && rzInstanceIsLive(child) && child->row_store) {
    RZ_ROW_STORE* s = child->row_store;
    if (s->primaryRows == rec->primary_rows) child_empty(child);
    free_rows(child, static_cast<RZ_ROW**>(rec->primary_rows), rec->primary_count);
    free_rows(child, static_cast<RZ_ROW**>(rec->delete_rows), rec->delete_count);
    free_rows(child, reinterpret_cast<RZ_ROW**>(static_cast<uintptr_t>(rec->filter_buffer[2])),
              static_cast<int32_t>(rec->filter_buffer[0]));
    kvstg_fee(child->pool, rec->pages);
    rzRetrieveArgsFree(child, static_cast<RZ_RETRIEVE_ARGS*>(rec->retrieve_args));
  }
  kvstg_fee(parent->pool, rec);
}

}  // namespace

extern "C" void rzNestedDataRelease(RZ_INSTANCE* parent, RZ_ROW_LEVEL* level) {
  if (!parent || !level || !level->nested) return;
  for (RZ_NESTED_SLOT_ARRAY*& slot : level->nested->slot) {
    if (!slot) continue;
    for (uint32_t i = 0; i < slot->count; ++i)
      if (slot->records[i]) free_record(parent, slot->records[i]);
    kvstg_fee(parent->pool, slot);
    slot = nullptr;
  }
  kvstg_fee(parent->pool, level->nested);
  level->nested = nullptr;
}

extern "C" void rzNestedRowsRelease(RZ_INSTANCE* parent) {
  RZ_ROW_STORE* s = parent->row_store;
  if (!s) return;
  const RZ_ROW_BUFFER buffers[] = {{s->primaryCount, s->primaryCapacity, s->primaryRows}, s->filtered};
  for (const RZ_ROW_BUFFER& b : buffers)
    for (int32_t r = 0; b.rows && r < b.count; ++r) {
      RZ_ROW_TRAILER* t = b.rows[r] ? rzRowTrailer(b.rows[r]) : nullptr;
      if (t && t->levels && t->levels[s->levelIndex]) rzNestedDataRelease(parent, t->levels[s->levelIndex]);
    }
}

extern "C" void rzNestedTeardown(RZ_INSTANCE* parent) {
  RZ_NESTED_CHILD* ctx = parent->nested_child;
  if (!ctx) return;
  // The children end with their windows; the records in the parent's rows
  // go with its pool.
  for (RZ_NESTED_REPORT* e = ctx->reports; e; e = e->next) {
    RZ_INSTANCE* child = e->child;
    e->child = nullptr;
    if (child && rzInstanceIsLive(child)) {
      child_empty(child);
      if (child->window) DestroyWindow(child->window);
      else rzFree(child);
    }
  }
  if (ctx->names) {
    shhash_delete(ctx->names);
    ctx->names = nullptr;
  }
}
