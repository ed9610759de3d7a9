// Modify of a column: the column object's display attributes and edit
// style, and the attributes of the table column it shows (which a table
// column without an object takes as well). Background and font names go
// to the shared sets first.
#include <string.h>

#include "api/api/rzmodify.h"
#include "core/api/rzattrs.h"
#include "core/api/rzkeyword.h"
#include "core/api/rzobjects.h"
#include "kvcrt.h"
#include "modify_local.h"
#include "present/api/rzedit.h"
#include "rows/api/rzrowstore.h"
#include "rzkeyword_tables.h"

namespace {

constexpr int kFail = 1;

// What one attribute's handler leaves for the completion.
struct Change {
  RZ_COLUMN_OBJ* o;
  uint16_t column;
  RZ_STATEMENT** slot = nullptr; // the field a new statement replaces
  RZ_STATEMENT* statement = nullptr;
  bool repaint = true;
  bool crosstab = false; // the change is applied to the crosstab's copies
  int32_t reshow_row = -1, reshow_position = -2;
};

bool richtext(const RZ_MODIFY_CONTEXT* c) { return c->target->presentation_style == RZ_STYLE_RICHTEXT; }

void set_bit(uint16_t* word, uint16_t bit, bool on) {
  *word = static_cast<uint16_t>(on ? *word | bit : *word & ~bit);
}

void cursor_tracking(RZ_MODIFY_CONTEXT* c) { c->target->state1 |= RZ_SF1_TAKES_MOUSE; }

// A statement into the change; 0 read, 1 refused.
int statement(RZ_MODIFY_CONTEXT* c, Change& ch, RZ_STATEMENT** slot, uint16_t kind, uint16_t unit) {
  uint16_t error = 0;
  RZ_STATEMENT* s = rzModifyReadSlot(c, kind, unit, &error);
  if (error) return kFail;
  ch.slot = slot;
  ch.statement = s;
  return 0;
}

// An integer that sets (non-zero) or clears a bit of the object's flags.
int int_flag(RZ_MODIFY_CONTEXT* c, Change& ch, uint16_t bit, bool tracks) {
  int32_t value = 0;
  if (!rzModifyReadInteger(c, &value)) return kFail;
  set_bit(&ch.o->header.flags, bit, value != 0);
  if (value && tracks) cursor_tracking(c);
  return 0;
}

int yesno_bit(RZ_MODIFY_CONTEXT* c, uint16_t* word, uint16_t bit) {
  const int yes = rzModifyReadBoolean(c);
  if (yes < 0) return kFail;
  set_bit(word, bit, yes != 0);
  return 0;
}

bool has_grid_table(const RZ_MODIFY_CONTEXT* c) { return c->target->grid_columns != nullptr; }

// The tab-order position of the column object, or -1.
int32_t tab_position(const RZ_ROW_STORE* store, const RZ_OBJECT* object) {
  if (!store || !store->tabOrder) return -1;
  for (int16_t k = 0; k < store->tabOrderCount; ++k)
    if (store->tabOrder[k] == object) return k;
  return -1;
}

// "VISIBLE": a column that becomes hidden gives up the edit control.
int visible(RZ_MODIFY_CONTEXT* c, Change& ch) {
  if (statement(c, ch, &ch.o->header.visible, RZX_STMT_INT, RZ_UNIT_NONE)) return kFail;
  if (has_grid_table(c)) c->grid_rebuild = 1;
  RZ_INSTANCE* in = c->target;
  const RZ_ROW_STORE* store = in->row_store;
  if (!store || store->currentColumn < 0 || !ch.statement || store->currentColumn >= store->tabOrderCount) return 0;
  const int32_t saved = in->eval_row;
  in->eval_row = store->currentRow;
  const int32_t shown = rzEvalAttrLong(in, ch.statement);
  in->eval_row = saved;
  if (shown || store->tabOrder[store->currentColumn] != &ch.o->header) return 0;
  ch.reshow_row = store->currentRow;
  if (store->tabOrderCount > 0 && store->tabOrder[0] && store->tabOrder[0] != &ch.o->header)
    ch.reshow_position = 0;
  else if (store->cellCount > 1 && store->tabOrderCount > 1)
    ch.reshow_position = 1;
  else
    ch.reshow_position = -1;
  return 0;
}

// "PROTECT": the edit control follows the new protection at once.
int protect(RZ_MODIFY_CONTEXT* c, Change& ch) {
  if (statement(c, ch, &ch.o->protect, RZX_STMT_INT, RZ_UNIT_NONE)) return kFail;
  const RZ_ROW_STORE* store = c->target->row_store;
  if (!store) return 0;
  if (store->currentColumn >= 0) {
    if (store->currentColumn < store->tabOrderCount && store->tabOrder[store->currentColumn] == &ch.o->header) {
      ch.reshow_row = store->currentRow;
      ch.reshow_position = store->currentColumn;
    }
  } else if (const int32_t k = tab_position(store, &ch.o->header); k >= 0) {
    ch.reshow_row = 0;
    ch.reshow_position = k;
  }
  return 0;
}

// "TABSEQUENCE": refused in a crosstab; a value that is no integer
// changes nothing and is no failure.
int tab_sequence(RZ_MODIFY_CONTEXT* c, Change& ch) {
  ch.repaint = false;
  RZ_INSTANCE* in = c->target;
  if (in->presentation_style == RZ_STYLE_CROSSTAB) return kFail;
  int32_t value = 0;
  if (!rzModifyReadInteger(c, &value)) {
    rzModifySkipValue(c);
    return 0;
  }
  if (!richtext(c)) {
    rzSetTabOrder(in->window, ch.column, value, &ch.o->header);
    return 0;
  }
  const RZ_ROW_STORE* store = in->row_store;
  const bool computed = store && ch.column < store->cellCount && store->column[ch.column].compute.text;
  ch.o->tab_sequence = static_cast<uint16_t>(value && !computed ? value : RZ_TAB_NONE);
  return 0;
}

// One of the general attributes of a column object; -1 for a name that is
// none of them.
int general(RZ_MODIFY_CONTEXT* c, Change& ch, uint16_t id) {
  RZ_COLUMN_OBJ* o = ch.o;
  switch (id) {
    case RZ_KW_COLUMN_COLOR:
      ch.crosstab = true;
      return statement(c, ch, &o->color, RZX_STMT_INT, RZ_UNIT_NONE);
    case RZ_KW_COLUMN_X:
    case RZ_KW_COLUMN_WIDTH: {
      const bool x = id == RZ_KW_COLUMN_X;
      if (statement(c, ch, x ? &o->x : &o->width, RZX_STMT_INT, RZ_UNIT_HORIZONTAL)) return kFail;
      rzModifyNoteExtent(c, x ? ch.statement : o->x, x ? o->width : ch.statement, o->border);
      if (has_grid_table(c)) {
        if (!x) c->grid_positions = 1;
        else if (o->header.band == c->target->detail_band) c->grid_resort = 1;
        else c->grid_rebuild = 1;
      }
      if (!x && (o->header.flags & RZ_OBJF_HEIGHT_AUTOSIZE)) c->relayout = 1;
      return 0;
    }
    case RZ_KW_COLUMN_Y: return statement(c, ch, &o->y, RZX_STMT_INT, RZ_UNIT_VERTICAL);
    case RZ_KW_COLUMN_HEIGHT: return statement(c, ch, &o->height, RZX_STMT_INT, RZ_UNIT_VERTICAL);
    case RZ_KW_COLUMN_HEIGHT_AUTOSIZE:
      c->relayout = 1;
      return yesno_bit(c, &o->header.flags, RZ_OBJF_HEIGHT_AUTOSIZE);
    case RZ_KW_COLUMN_WIDTH_AUTOSIZE:
      return richtext(c) ? int_flag(c, ch, RZ_OBJF_WIDTH_AUTOSIZE, true) : kFail;
    case RZ_KW_COLUMN_FORMAT: {
      ch.crosstab = true;
      if (statement(c, ch, &o->format, RZX_STMT_FORMAT, RZ_UNIT_NONE)) return kFail;
      const RZ_ROW_STORE* store = c->target->row_store;
      if (ch.statement && ch.statement->kind == RZX_STMT_FORMAT && store && ch.column < store->cellCount)
        reinterpret_cast<RZ_STMT_FORMAT_T*>(ch.statement)->value_type = store->column[ch.column].type;
      return 0;
    }
    case RZ_KW_COLUMN_BORDER:
      ch.crosstab = true;
      if (statement(c, ch, &o->border, RZX_STMT_INT, RZ_UNIT_NONE)) return kFail;
      rzModifyNoteExtent(c, o->x, o->width, ch.statement);
      return 0;
    case RZ_KW_COLUMN_BITMAPNAME: return yesno_bit(c, &o->column_flags, RZ_COLF_BITMAPNAME);
    case RZ_KW_COLUMN_POINTER:
      ch.crosstab = true;
      if (statement(c, ch, &o->header.pointer, RZX_STMT_POINTER, RZ_UNIT_NONE)) return kFail;
      cursor_tracking(c);
      return 0;
    case RZ_KW_COLUMN_TABSEQUENCE: return tab_sequence(c, ch);
    case RZ_KW_COLUMN_ALIGNMENT:
      ch.crosstab = true;
      return statement(c, ch, &o->alignment, RZX_STMT_INT, RZ_UNIT_NONE);
    case RZ_KW_COLUMN_ACCELERATOR: {
      ch.repaint = false;
      char* text = rzModifyReadText(c);
      if (!text) return kFail;
      o->accelerator = static_cast<uint8_t>(text[0]);
      kvstg_fee(c->target->pool, text);
      return 0;
    }
    case RZ_KW_COLUMN_TAG:
      ch.repaint = false;
      return statement(c, ch, &o->header.tag, RZX_STMT_STR, RZ_UNIT_NONE);
    case RZ_KW_COLUMN_MOVEABLE: return int_flag(c, ch, RZ_OBJF_MOVEABLE, true);
    case RZ_KW_COLUMN_PROTECT: return protect(c, ch);
    case RZ_KW_COLUMN_RESIZEABLE: return int_flag(c, ch, RZ_OBJF_RESIZEABLE, true);
    case RZ_KW_COLUMN_RIGHTTOLEFT: return int_flag(c, ch, RZ_OBJF_RIGHT_TO_LEFT, false);
    case RZ_KW_COLUMN_VISIBLE: return visible(c, ch);
    case RZ_KW_COLUMN_CRITERIA_REQUIRED: return yesno_bit(c, &o->column_flags, RZ_COLF_CRITERIA_REQUIRED);
    case RZ_KW_COLUMN_CRITERIA_OVERRIDE_EDIT:
      return yesno_bit(c, &o->column_flags, RZ_COLF_CRITERIA_OVERRIDE_EDIT);
    case RZ_KW_COLUMN_SLIDELEFT: return rzModifyReadSlideLeft(c, &o->header);
    case RZ_KW_COLUMN_SLIDEUP: return rzModifyReadSlideUp(c, &o->header);
    case RZ_KW_COLUMN_HIDESNAKED: return int_flag(c, ch, RZ_OBJF_HIDE_SNAKED, true);
    case RZ_KW_COLUMN_LINEREMOVE:
      return richtext(c) ? yesno_bit(c, &o->column_flags, RZ_COLF_LINEREMOVE) : kFail;
    case RZ_KW_COLUMN_MULTILINE:
      return richtext(c) ? yesno_bit(c, &o->column_flags, RZ_COLF_MULTILINE) : kFail;
    default: return -1;
  }
}

// The end of every attribute: the new statement in place with the
// repaints, the object's expressions registered again, the edit shown
// again where asked.
void complete(RZ_MODIFY_CONTEXT* c, Change& ch) {
  RZ_INSTANCE* in = c->target;
  RZ_OBJECT* object = ch.o ? &ch.o->header : nullptr;
  if (richtext(c)) {
    if (ch.slot) {
      rzFreeAttrExpr(c, *ch.slot);
      *ch.slot = ch.statement;
    }
    if (in->window) SendMessageA(in->window, 0xC22, 0, 0);
    return;
  }
  if (ch.slot) {
    rzModifyStoreStatement(c, object, ch.slot, ch.statement, ch.repaint);
  } else if (ch.repaint) {
    rzModifyInvalidateObject(c, object);
  }
  if (ch.reshow_position != -2) rzEditShow(in, ch.reshow_row, ch.reshow_position, 1);
}

}  // namespace

extern "C" int rzModifyColumn(RZ_MODIFY_CONTEXT* c, RZ_OBJECT* object, const char* name, uint16_t column) {
  auto* o = reinterpret_cast<RZ_COLUMN_OBJ*>(object);
  if (o && !richtext(c)) {
    if (const int r = rzModifyBackground(c, object, &o->background, name); r >= 0) {
      if (r && c->crosstab) c->crosstab_handled = 1;
      return r ? 0 : kFail;
    }
    int r = -1;
    o->font = rzModifyFont(c, object, o->font, name, &r);
    if (r >= 0) {
      if (r && c->crosstab) c->crosstab_handled = 1;
      return r ? 0 : kFail;
    }
  }
  const uint16_t id = rzKeywordLookup(name, rzColumnKeywords, rzColumnKeywordsCount);
  if (id == RZ_KEYWORD_NONE) return kFail;
  Change ch{o, column};
  int error = rzModifyTableColumnAttr(c, object, id, column);
  if (error < 0) {
    if (!o) return kFail;
    error = general(c, ch, id);
    if (error < 0) {
      error = rzModifyColumnEditStyle(c, object, id);
      if (error >= 0) ch.crosstab = id != RZ_KW_COLUMN_EDITMASK_USEFORMAT;
    }
    if (error < 0) error = rzModifyColumnHtml(c, object, id);
    if (error < 0) return kFail; // a listed name Modify does not change
  }
  if (error) {
    // A statement read and then refused is given back.
    if (ch.statement) rzFreeAttrExpr(c, ch.statement);
    return kFail;
  }
  complete(c, ch);
  if (ch.crosstab && c->crosstab) c->crosstab_handled = 1;
  return 0;
}
