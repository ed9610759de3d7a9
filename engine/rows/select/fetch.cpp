// The fetch loop of a retrieval: each fetched row's bound values become item
// values of their table columns at the end of the primary buffer.
#include <string.h>

#include "present/api/rzblob.h"
#include "present/api/rzpresent.h"
#include "present/api/rzrecovery.h"
#include "present/api/rzscroll.h"
#include "rows/api/rzfetch.h"
#include "rows/api/rzitem.h"
#include "rows/api/rzrowstore.h"
#include "rows/api/rzshare.h"
#include "rows/api/rztrans.h"
#include "shdec.h"

namespace {

constexpr uint32_t kTimeSize = 12;
constexpr uint32_t kDecimalSize = 16;

bool in_result_set(const RZ_COLUMN& c) {
  return !c.compute.text && c.type != RZ_TYPE_BLOB && c.type != RZ_TYPE_OLE && !(c.flags & RZ_COL_NOT_WRITTEN);
}

// The bytes of a value of the column type in a bind buffer (texts: their
// length within the buffer, and a terminator).
uint32_t value_size(const RZ_COLUMN& c, const DBI_COLUMN& d) {
  switch (c.type) {
    case RZ_TYPE_NUMBER: return sizeof(double);
    case RZ_TYPE_DATETIME: case RZ_TYPE_DATE: case RZ_TYPE_TIME: return kTimeSize;
    case RZ_TYPE_TIMESTAMP: return RZ_TIMESTAMP_SIZE;
    case RZ_TYPE_DECIMAL: return kDecimalSize;
    case RZ_TYPE_REAL: case RZ_TYPE_LONG: case RZ_TYPE_ULONG: return 4;
    default: {
      const char* text = reinterpret_cast<const char*>(d.valuebuffer + 4);
      const uint32_t room = d.valuesize ? d.valuesize : d.length;
      return static_cast<uint32_t>(strnlen(text, room)) + 1;
    }
  }
}

}  // namespace

extern "C" void* rzFetchValue(RZ_INSTANCE* in, const RZ_COLUMN* column, const DBI_COLUMN* bound) {
  const RZ_COLUMN& c = *column;
  const DBI_COLUMN& d = *bound;
  int32_t indicator;
  memcpy(&indicator, d.valuebuffer, sizeof indicator);
  if (indicator < 0) return nullptr;
  const uint32_t size = value_size(c, d);
  auto* block = static_cast<char*>(kvstg_alc(in->pool, size, in->sub));
  if (!block) return nullptr;
  // A text the driver cut to the buffer has no terminator of its own.
  const bool text = c.type == RZ_TYPE_CHAR;
  memcpy(block, d.valuebuffer + 4, text ? size - 1 : size);
  if (text) block[size - 1] = 0;
  return block;
}

namespace {

// Stores the fetched row's values as a new primary row.
void store_row(RZ_INSTANCE* in, RZ_ROW_STORE* s, SH_LIST* columns) {
  const int32_t row = s->primaryCount;
  int16_t c = 1;
  for (SH_LIST_NODE* n = columns ? columns->first : nullptr; n; n = n == columns->last ? nullptr : n->next) {
    while (c < s->cellCount && !in_result_set(s->column[c])) ++c;
    if (c >= s->cellCount) break;
    const auto* d = static_cast<const DBI_COLUMN*>(n->item);
    void* value = d->valuebuffer ? rzFetchValue(in, &s->column[c], d) : nullptr;
    if (!rzLoadItem(s, in->pool, in->sub, row, c, value)) kvstg_fee(in->pool, value);
    ++c;
  }
}

// The fetch state word while rows are fetched.
constexpr DWORD kFetching = 3;

// The blobs of the row just stored, over the blob connection when the
// driver asks for one (opened for the first row of a call): false when a
// read failed, its error then in the block.
bool read_blobs(RZ_INSTANCE* in, DBI_TRANSACTION* t, bool first) {
  t->cursorstate = 0;
  if (first && !t->blobconnection && rzDbAttribute(t, RZ_DBATTR_BLOB_CONNECTION))
    DBI_GetBlobConnect(t, &t->blobconnection);
  DBI_TRANSACTION* reader = t->blobconnection ? t->blobconnection : t;
  const bool ok = rzBlobRead(in, reader, in->row_store->primaryCount - 1, 0) != 0;
  if (!ok && reader != t) {
    t->error = reader->error;
    memcpy(t->message, reader->message, sizeof t->message);
  }
  t->cursorstate = kFetching;
  return ok;
}

enum RowEvent { kGoOn, kStop, kGone };

// Raises RetrieveRow on the target with the row count: whether the fetch
// goes on, is to stop, or has to end at once because the host destroyed
// the control (unarmed).
RowEvent row_event(RZ_INSTANCE* in, RZ_INSTANCE* target, RZ_ROW_STORE* s) {
  if (!(target->event_flags[0] & RZ_EVENT_A_RETRIEVEROW)) return (s->flags & RZ_STORE_CANCEL) ? kStop : kGoOn;
  HWND window = in->window;
  const int32_t armed = in->recovery_armed;
  target->notify_args.words[0] = s->primaryCount;
  const int32_t answer = rzNotifyHost(target, RZ_NOTIFY_RETRIEVEROW);
  if (!rzRecoveryCheck(window, in, armed)) return kGone;
  target->notify_args.words[0] = 0;
  return answer != 0 || (s->flags & RZ_STORE_CANCEL) ? kStop : kGoOn;
}

}  // namespace

extern "C" void rzFetchBuffersFree(RZ_INSTANCE* in, DBI_TRANSACTION* t) {
  SH_LIST* columns = t->columns;
  for (SH_LIST_NODE* n = columns ? columns->first : nullptr; n; n = n == columns->last ? nullptr : n->next) {
    auto* d = static_cast<DBI_COLUMN*>(n->item);
    kvstg_fee(in->pool, d->valuebuffer);
    d->valuebuffer = nullptr;
  }
}

extern "C" void rzFetchRows(RZ_INSTANCE* in, DBI_TRANSACTION* t, int32_t limit, int32_t redraw, int32_t rowEvent) {
  RZ_ROW_STORE* s = in->row_store;
  RZ_INSTANCE* target = rzOuterInstance(in);
  s->flags |= RZ_STORE_FETCHING;
  t->error = 0;
  t->cursorstate = kFetching;
  bool first = true;
  while (limit-- > 0 && t->error == 0) {
    DWORD answer = 0;
    DBI_FetchNext(t, &answer);
    if (t->error != 0) break;
    store_row(in, s, t->columns);
    if (s->blobColumns > 0) {
      if (!read_blobs(in, t, first)) break;
      first = false;
    }
    if (!rowEvent) continue;
    if (redraw) {
      rzVisibleRowsCompute(in);
      rzScrollBarsUpdate(in);
      if (s->shareList) rzShareSyncBuffers(in);
    }
    // UNFINISHED: waiting messages are dispatched between rows (a WM_QUIT
    // or a cancel stopping the fetch) once the retrieval has its message
    // pump.
    const RowEvent event = row_event(in, target, s);
    // The control and what its pool held are gone: nothing is touched.
    if (event == kGone) return;
    if (event == kStop) {
      DBI_Cancel(t);
      t->error = DBI_ERROR_NO_MORE_ROWS;
    }
  }
  if (t->error != 0) {
    t->cursorstate = 0;
    rzFetchBuffersFree(in, t);
    if (t->error == DBI_ERROR_NO_MORE_ROWS && s->sourceKind == RZ_SOURCE_PROCEDURE) {
      DBI_Cancel(t);
      t->error = DBI_ERROR_NO_MORE_ROWS;
    }
  }
  if (t->blobconnection) {
    DBI_Disconnect(t->blobconnection);
    t->blobconnection = nullptr;
  }
  s->flags &= static_cast<uint16_t>(~RZ_STORE_FETCHING);
}
