// The edit style of a column object as Modify changes it: switching to
// another style (the old style's record and what it holds freed, a new
// empty record), one option bit, the text limit, and the row store's list
// of key columns after a key flag changed.
#include <string.h>

#include "api/api/rzmodify.h"
#include "modify_local.h"
#include "core/api/rzobjects.h"
#include "present/api/rzedit.h"
#include "rows/api/rzrowstore.h"

namespace {

size_t record_size(uint32_t style) {
  switch (style) {
    case RZ_STYLE_EDIT: return sizeof(RZ_EDITFIELD);
    case RZ_STYLE_EDITMASK: return sizeof(RZ_EDITMASK);
    case RZ_STYLE_DDRZ: return sizeof(RZ_DDRZ);
    case RZ_STYLE_CHECKBOX: return sizeof(RZ_CHECKBOX);
    default: return 0;
  }
}

void free_text(RZ_INSTANCE* in, char* text) {
  if (text) kvstg_fee(in->pool, text);
}

}  // namespace

// The record of the column's current style and what it holds.
extern "C" void rzModifyFreeEditStyle(RZ_MODIFY_CONTEXT* c, RZ_OBJECT* object) {
  if (!object || object->kind != RZ_OBJ_COLUMN) return;
  auto* o = reinterpret_cast<RZ_COLUMN_OBJ*>(object);
  RZ_INSTANCE* in = c->target;
  void* record = o->style_record;
  if (!record) return;
  switch (o->edit_style & RZ_STYLE_CODE_MASK) {
    case RZ_STYLE_EDIT: rzFreeAttrExpr(c, static_cast<RZ_EDITFIELD*>(record)->format); break;
    case RZ_STYLE_EDITMASK: {
      auto* m = static_cast<RZ_EDITMASK*>(record);
      rzFreeAttrExpr(c, m->mask);
      free_text(in, m->spin_range);
      break;
    }
    case RZ_STYLE_DDRZ: {
      auto* d = static_cast<RZ_DDRZ*>(record);
      free_text(in, d->name);
      free_text(in, d->display_column);
      free_text(in, d->data_column);
      break;
    }
    case RZ_STYLE_CHECKBOX: {
      auto* b = static_cast<RZ_CHECKBOX*>(record);
      free_text(in, b->text);
      free_text(in, b->on);
      free_text(in, b->off);
      free_text(in, b->other);
      break;
    }
    default: break;
  }
  kvstg_fee(in->pool, record);
  o->style_record = nullptr;
}

extern "C" void rzModifySetEditStyle(RZ_MODIFY_CONTEXT* c, RZ_OBJECT* object, uint32_t style) {
  auto* o = reinterpret_cast<RZ_COLUMN_OBJ*>(object);
  rzModifyFreeEditStyle(c, object);
  o->edit_style = style;
  if (const size_t size = record_size(style)) {
    RZ_INSTANCE* in = c->target;
    o->style_record = kvstg_alc(in->pool, size, in->sub);
    if (o->style_record) memset(o->style_record, 0, size);
  }
  if (style == RZ_STYLE_RADIOBUTTONS && o->limit < 1) o->limit = 1;
  // A check box always has its texts (the painter, the writer and the
  // compiler read them): they start empty.
  if (style == RZ_STYLE_CHECKBOX && o->style_record) {
    auto* b = static_cast<RZ_CHECKBOX*>(o->style_record);
    b->text = rzModifyCopy(c->target, "");
    b->on = rzModifyCopy(c->target, "");
    b->off = rzModifyCopy(c->target, "");
  }
}

extern "C" int rzModifyEditStyleFlag(RZ_MODIFY_CONTEXT* c, RZ_OBJECT* object, uint32_t style, uint32_t bit) {
  if (!object) return 1;
  const int yes = rzModifyReadBoolean(c);
  if (yes < 0) return 1;
  rzModifySwitchEditStyle(c, object, style);
  auto* o = reinterpret_cast<RZ_COLUMN_OBJ*>(object);
  if (yes) {
    o->edit_style |= bit;
  } else {
    o->edit_style &= ~bit;
  }
  rzModifyNoteEditObject(c, object);
  return 0;
}

extern "C" int rzModifySwitchEditStyle(RZ_MODIFY_CONTEXT* c, RZ_OBJECT* object, uint32_t style) {
  auto* o = reinterpret_cast<RZ_COLUMN_OBJ*>(object);
  const bool has = (o->edit_style & RZ_STYLE_CODE_MASK) == style && (!record_size(style) || o->style_record);
  if (has) return 0;
  rzModifySetEditStyle(c, object, style);
  return 1;
}

extern "C" int rzModifyEditLimit(RZ_MODIFY_CONTEXT* c, RZ_OBJECT* object) {
  int32_t value = 0;
  if (!object || !rzModifyReadInteger(c, &value)) return 1;
  auto* o = reinterpret_cast<RZ_COLUMN_OBJ*>(object);
  o->limit = static_cast<uint16_t>(value);
  // The open edit takes the limit when it serves this column.
  const RZ_ROW_STORE* store = c->target->row_store;
  if (store && store->tabOrder && store->currentColumn >= 0 && store->currentColumn < store->tabOrderCount &&
      store->tabOrder[store->currentColumn] == object)
    rzEditSetLimit(c->target, value);
  return 0;
}

extern "C" void rzRebuildKeyColumnList(RZ_INSTANCE* in) {
  RZ_ROW_STORE* store = in->row_store;
  if (!store) return;
  uint16_t keys = 0;
  for (int16_t k = 1; k < store->cellCount; ++k)
    if (!store->column[k].compute.text && (store->column[k].flags & RZ_COL_KEY)) ++keys;
  if (store->keyColumns) kvstg_fee(in->pool, store->keyColumns);
  store->keyColumns = nullptr;
  if (!keys) return;
  auto* list =
      static_cast<RZ_KEY_COLUMNS*>(kvstg_alc(in->pool, sizeof(RZ_KEY_COLUMNS) + keys * sizeof(uint16_t), in->sub));
  if (!list) return;
  list->count = 0;
  for (int16_t k = 1; k < store->cellCount; ++k)
    if (!store->column[k].compute.text && (store->column[k].flags & RZ_COL_KEY))
      list->column[list->count++] = static_cast<uint16_t>(k);
  store->keyColumns = list;
}
