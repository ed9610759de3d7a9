// Making an OLE object's control and preparing it for a paint: the item
// and its rectangle, the control loaded with the object's stored binary,
// and, for an object with targets, its range's rows sent to the server.
#include <stdlib.h>
#include <string.h>

#include "ole_local.h"
#include "rows/api/rzrowstore.h"

namespace {

void put_name(char (&out)[128], const char* name) {
  if (!name) return;
  strncpy(out, name, sizeof out - 1);
  out[sizeof out - 1] = 0;
}

// The break record of primary row r (null for none).
const RZ_GROUP_BREAK* break_at(const RZ_ROW_STORE* store, int32_t r) {
  const RZ_ROW_LEVEL* level = rzRowTrailer(store->primaryRows[r])->levels[store->levelIndex];
  return level ? level->groupBreak : nullptr;
}

// Whether a run of the group at 0-based position `at` or an outer one
// begins (header) or ends (trailer) at the record.
bool breaks_at(const RZ_GROUP* outermost, int32_t at) { return outermost && outermost->level <= at; }

// The rows of the run of the group at position `at` that holds the
// evaluation row: backward to where such a run begins, forward to where it
// ends.
void group_rows(RZ_INSTANCE* in, int32_t at, int32_t* start, int32_t* count) {
  const RZ_ROW_STORE* store = in->row_store;
  if (store->primaryCount <= 0) return;
  int32_t r = in->eval_row < 0 ? 0 : in->eval_row >= store->primaryCount ? store->primaryCount - 1 : in->eval_row;
  int32_t first = r, last = r;
  while (first > 0) {
    const RZ_GROUP_BREAK* b = break_at(store, first);
    if (b && breaks_at(b->header, at)) break;
    --first;
  }
  while (last < store->primaryCount - 1) {
    const RZ_GROUP_BREAK* b = break_at(store, last);
    if (b && breaks_at(b->trailer, at)) break;
    ++last;
  }
  *start = first;
  *count = last - first + 1;
}

// The rows [start, start + count) the range selects for the evaluation
// row; count 0 for none.
void range_rows(RZ_INSTANCE* in, const RZ_OLE_OBJ* object, int32_t* start, int32_t* count) {
  const RZ_ROW_STORE* store = in->row_store;
  *start = 0;
  *count = 0;
  switch (object->range) {
    case -1:
      if (store->firstVisible >= 0 && store->lastVisible >= store->firstVisible) {
        *start = store->firstVisible;
        *count = store->lastVisible - store->firstVisible + 1;
      }
      return;
    case -2:
      if (store->currentRow >= 0 && store->currentRow < store->primaryCount) {
        *start = store->currentRow;
        *count = 1;
      }
      return;
    case 0: *count = store->primaryCount; return;
    default: group_rows(in, object->range - 1, start, count); return;
  }
}

RZ_OLE_ITEM* item_of(RZ_INSTANCE* in, RZ_OLE_OBJ* object) {
  if (!object->items) {
    object->items = static_cast<RZ_OLE_ITEM**>(kvstg_alc(in->pool, sizeof(RZ_OLE_ITEM*), nullptr));
    if (!object->items) return nullptr;
    object->items[0] = nullptr;
  }
  if (!object->items[0]) {
    auto* item = static_cast<RZ_OLE_ITEM*>(kvstg_alc(in->pool, sizeof(RZ_OLE_ITEM), nullptr));
    if (!item) return nullptr;
    *item = RZ_OLE_ITEM{};
    object->items[0] = item;
  }
  return object->items[0];
}

// The range's rows in place of the primary buffer while they are sent.
void send_range(RZ_INSTANCE* in, RZ_OLE_OBJ* object, void* control, int32_t start, int32_t count) {
  RZ_ROW_STORE* store = in->row_store;
  auto* rows = static_cast<RZ_ROW**>(malloc(sizeof(RZ_ROW*) * (size_t)count));
  if (!rows) return;
  memcpy(rows, store->primaryRows + start, sizeof(RZ_ROW*) * (size_t)count);
  IDataObject* data = nullptr;
  KVROI_ControlsysGetOleIDataObject(control, &data);
  if (data) {
    RZ_ROW** primary = store->primaryRows;
    const int32_t primary_count = store->primaryCount;
    store->primaryRows = rows;
    store->primaryCount = count;
    rzOleSendData(in, control, object, rows, count, data);
    store->primaryRows = primary;
    store->primaryCount = primary_count;
  }
  free(rows);
}

}  // namespace

extern "C" void* rzOleControlCreate(RZ_INSTANCE* in, RZ_OLE_OBJ* object, struct obThis* session) {
  RZ_OLE_CREATE record{};
  put_name(record.display_name, object->client_name ? object->client_name : "");
  put_name(record.container_name, in->message_title && *in->message_title ? in->message_title : "Rowscriber");
  record.notify = RZ_ole_control_notify;
  record.notify_value = object;
  record.context = session;
  if (!rzole::info_of(in)) return nullptr;
  void* control = nullptr;
  if (KVROI_ControlCreate(&record, &control) < 0 || !control) return nullptr;
  // Without memory for a site the control goes on without one.
  if (void* memory = malloc(sizeof(RZ_OLE_SITE))) rzOleObjectSiteCreate(memory, object, control);
  KVROI_ControlSetDisplayType(control, object->display_type);
  KVROI_ControlSetContentsAllowed(control, object->contents_allowed);
  KVROI_ControlSetLinkUpdateOptions(control, object->link_update_options);
  return control;
}

extern "C" void* rzOlePrepare(RZ_INSTANCE* in, RZ_OBJECT* o, int32_t, const RECT* rect) {
  if (!o || o->kind != RZ_OBJ_OLE) return nullptr;
  auto* object = reinterpret_cast<RZ_OLE_OBJ*>(o);
  const int32_t eval_row = in->eval_row;
  const bool target = rzole::targets(object) != nullptr;
  const bool changed = (object->ole_flags & RZ_OLE_CHANGED) != 0;
  RZ_OLE_ITEM* item = object->items ? object->items[0] : nullptr;
  int32_t start = 0, count = 0;
  if (target && (object->range != 0 || (in->state2 & RZ_SF2_NESTED))) {
    if (object->range == 0)
      count = in->row_store->primaryCount;  // a nested child's range 0 is all its rows
    else
      range_rows(in, object, &start, &count);
  } else {
    if (item && !changed) {
      item->rect = *rect;
      return item->control;
    }
    if (!item && !changed && target) return nullptr;
    count = in->row_store->primaryCount;
  }
  object->ole_flags &= ~RZ_OLE_CHANGED;
  bool released = false;
  if (count <= 0 || !target) {
    in->eval_row = eval_row;
    if (item && target) {
      rzOleObjectRelease(in, object, 1);
      released = true;
    } else if (item) {
      item->rect = *rect;
      return item->control;
    }
  }
  if (!rzole::info_of(in) || !(item = item_of(in, object))) return nullptr;
  item->rect = *rect;
  if (released || !object->binary) return nullptr;
  if (!item->control) {
    item->control = rzOleControlCreate(in, object, in->runtime_context);
    if (!item->control) return nullptr;
    KVROI_ControlSetBinary(item->control, object->binary);
  }
  object->item_count = 1;
  in->state2 |= RZ_SF2_HAS_OLE;
  if (target && count > 0) {
    send_range(in, object, item->control, start, count);
    in->eval_row = eval_row;
  }
  return item->control;
}
