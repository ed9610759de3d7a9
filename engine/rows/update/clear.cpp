// After a written update, or on the script's request: the delete buffer is
// emptied and rows lose their original values and their new, modified and
// key-changed flags.
#include "core/api/rzinstance.h"
#include "present/api/rznested.h"
#include "rows/api/rzshare.h"
#include "update_local.h"

namespace {

constexpr uint16_t kKeptFlags = 0x2FFF;

void clear_buffer(RZ_INSTANCE* in, RZ_ROW** rows, int32_t count) {
  for (int32_t r = 0; r < count; ++r) {
    rzClearRowOriginals(in, rows, r);
    RZ_ROW_TRAILER* trailer = rzRowTrailer(rows[r]);
    if (trailer->status & RZ_ROW_MODIFIED) trailer->status &= kKeptFlags;
  }
}

}  // namespace

extern "C" void rzClearRowOriginals(RZ_INSTANCE* in, RZ_ROW** rows, int32_t row) {
  RZ_ROW_STORE* s = in->row_store;
  RZ_ROW_TRAILER* trailer = rzRowTrailer(rows[row]);
  if (!trailer->original) return;
  for (int16_t c = 1; c < s->cellCount; ++c)
    if (trailer->original[c] != RZ_ORIGINAL_UNCHANGED)
      rzItemFreeStored(s, in->pool, c, s->storageMode, trailer->original[c]);
  kvstg_fee(in->pool, trailer->original);
  trailer->original = nullptr;
}

namespace {

int32_t clear_originals(RZ_INSTANCE* in) {
  if (in->row_store->shareOwner && in->row_store->shareOwner != in->window) {
    in = rzInstanceFromWindow(in->row_store->shareOwner);
    if (!in || !in->row_store) return -5;
  }
  RZ_ROW_STORE* s = in->row_store;
  // A store restored from a state blob keeps a delete buffer that was
  // written, for the partner to learn of it.
  bool keep = false;
  if (in->row_ids)
    for (int32_t r = 0; r < s->deleted.count && !keep; ++r)
      keep = rzRowTrailer(s->deleted.rows[r])->status & rzupdate::kWritten;
  if (!keep) {
    rzBufferEmpty(s, in->pool, RZ_DELETE);
    kvstg_fee(in->pool, s->deleted.rows);
    s->deleted = {};
  }
  clear_buffer(in, s->primaryRows, s->primaryCount);
  clear_buffer(in, s->filtered.rows, s->filtered.count);
  if (s->shareList) rzShareSyncCounts(in);
  return 0;
}

}  // namespace

// A nested report's child works on its buffers of parent row 0 and
// stores them back into that row afterwards.
extern "C" int32_t KVAPI rzClearOriginalValues(HWND window) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in || !in->row_store) return -5;
  RzNestedScope nested(in);
  if (!nested.ok()) return -5;
  const int32_t answer = clear_originals(in);
  nested.storeBack();
  return answer;
}
