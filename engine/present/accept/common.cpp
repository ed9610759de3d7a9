// The current cell, edit-style options, loaded items, item notifications
// and values-list entries that acceptance shares.
#include <string.h>

#include "accept_local.h"
#include "present/api/rzlookup.h"
#include "core/api/rzservices.h"
#include "core/api/rzwindow.h"
#include "kvcrt.h"
#include "kvrznotify.h"
#include "present/api/rznotify.h"
#include "present/api/rzpresent.h"
#include "present/api/rzrecovery.h"
#include "windows.h"

namespace rzaccept {

namespace {

RZ_COLUMN_OBJ* as_column(RZ_OBJECT* o) {
  return o && o->kind == RZ_OBJ_COLUMN ? reinterpret_cast<RZ_COLUMN_OBJ*>(o) : nullptr;
}

}  // namespace

RZ_COLUMN_OBJ* current_column(const RZ_INSTANCE* in) {
  const RZ_ROW_STORE* store = in->row_store;
  if (!store || !store->tabOrder || store->currentColumn < 0 || store->currentColumn >= store->tabOrderCount)
    return nullptr;
  return as_column(store->tabOrder[store->currentColumn]);
}

RZ_COLUMN_OBJ* column_object(const RZ_INSTANCE* in, int16_t column) {
  RZ_COLUMN_OBJ* current = current_column(in);
  if (current && current->column == static_cast<uint16_t>(column)) return current;
  const RZ_ROW_STORE* store = in->row_store;
  if (!store || column < 1 || column >= store->cellCount) return nullptr;
  return as_column(store->column[column].displayObject);
}

uint32_t style_of(RZ_INSTANCE* in, const RZ_COLUMN_OBJ* object) {
  if (!object) return 0;
  return rzObjectEditKind(in, const_cast<RZ_OBJECT*>(&object->header));
}

uint32_t style_kind(uint32_t word) {
  const uint32_t kind = word & RZ_STYLE_CODE_MASK;
  return kind ? kind : RZ_STYLE_EDIT;
}

bool is_required(uint32_t word) {
  switch (word & RZ_STYLE_CODE_MASK) {
    case RZ_STYLE_EDIT: return (word & RZ_EDIT_REQUIRED) != 0;
    case RZ_STYLE_DDLB: return (word & RZ_DDLB_REQUIRED) != 0;
    case RZ_STYLE_DDRZ: return (word & RZ_DDRZ_REQUIRED) != 0;
    case RZ_STYLE_EDITMASK: return (word & RZ_EDITMASK_REQUIRED) != 0;
    default: return false;
  }
}

bool is_nil_is_null(uint32_t word) {
  switch (word & RZ_STYLE_CODE_MASK) {
    case RZ_STYLE_EDIT: return (word & RZ_EDIT_NILISNULL) != 0;
    case RZ_STYLE_DDLB: return (word & RZ_DDLB_NILISNULL) != 0;
    case RZ_STYLE_DDRZ: return (word & RZ_DDRZ_NILISNULL) != 0;
    default: return false;
  }
}

bool is_null_text(const char* text) { return text && _stricmp(text, "null!") == 0; }

char* copy(RZ_INSTANCE* in, const char* text) { return text ? kvstg_strdup(in->pool, text, in->sub) : nullptr; }

void drop(RZ_INSTANCE* in, char* text) {
  if (text) kvstg_fee(in->pool, text);
}

std::string cut(const char* text, size_t size) {
  std::string out;
  if (!text || size == 0) return out;
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  while (*p) {
    const size_t step = IsDBCSLeadByte(*p) && p[1] ? 2 : 1;
    if (out.size() + step > size - 1) break;
    out.append(reinterpret_cast<const char*>(p), step);
    p += step;
  }
  return out;
}

Item::Item(RZ_INSTANCE* in, int32_t row, int16_t column) : in_(in) {
  RZ_ROW_STORE* s = in->row_store;
  if (!s || column < 1 || column >= s->cellCount || row < 0 || row >= s->primaryCount) return;
  column_ = column;
  value_ = rzItemLoad(s, in->pool, in->sub, column, s->storageMode, s->primaryRows[row][column]);
}

Item::~Item() {
  if (value_) rzItemRelease(in_->row_store, in_->pool, column_, in_->row_store->storageMode, value_);
}

bool survived(const RZ_INSTANCE* in, HWND window, int32_t armed) {
  if (window ? rzInstanceFromWindow(window) == in : rzInstanceIsLive(in) != 0) return true;
  if (armed) throw RZ_RECOVERY_EXIT{RZ_RECOVERY_WINDOW_GONE};
  return false;
}

bool notify_item(RZ_INSTANCE* in, int16_t code, int32_t row, RZ_OBJECT* object, int16_t column, const char* text,
                 int32_t* answer) {
  HWND window = in->window;
  const int32_t armed = in->recovery_armed;
  void* script = rzCreateObjectInstance(in, object, object ? rzObjectColumn(object) : static_cast<uint16_t>(column));
  int32_t* words = in->notify_args.words;
  words[0] = row + 1;
  words[1] = words[6] = static_cast<int32_t>(reinterpret_cast<uintptr_t>(script));
  words[2] = static_cast<int32_t>(reinterpret_cast<uintptr_t>(text));
  // The notifier holds the object while the host runs and releases it.
  in->notify_object = static_cast<OB_OBJECT*>(script);
  const int32_t result = rzNotifyHost(in, code);
  if (!survived(in, window, armed)) return false;
  in->notify_args.words[6] = 0;
  *answer = result;
  return true;
}

bool values_data_entry(RZ_INSTANCE* in, int16_t column, const char* data, std::string* display) {
  const RZ_CODETABLE* table = data ? rzColumnCodeTable(in, column) : nullptr;
  if (!table) return false;
  for (uint16_t i = 0; i < table->count; ++i) {
    const RZ_CODE_ENTRY& e = table->entries[i];
    // An entry without a data value stands for its display text.
    const char* key = e.value ? e.value : e.display;
    if (!key || !(e.value || *key)) continue;
    if (is_null_text(data) ? is_null_text(key) : strcmp(key, data) == 0) {
      if (display) *display = e.display ? e.display : "";
      return true;
    }
  }
  return false;
}

}  // namespace rzaccept
