// The edit-style attributes of a column object as Modify changes them:
// option bits, the case words, limits and IME modes, the drop-down child's
// names, the check box's texts, the edit's format and the edit mask's
// settings. An attribute of another style than the column's switches the
// column to its style first (the old style's settings are gone).
#include <string.h>

#include <string>

#include "api/api/rzmodify.h"
#include "core/api/rzobjects.h"
#include "core/api/rzattrs.h"
#include "kvcrt.h"
#include "kvedit.h"
#include "modify_local.h"
#include "present/api/rzedit.h"
#include "rows/api/rzrowstore.h"
#include "rzkeyword_tables.h"

namespace {

constexpr int kFail = 1;

// One option bit and its style.
struct OptionBit {
  uint16_t id;
  uint32_t style;
  uint32_t bit;
};

constexpr OptionBit kOptions[] = {
    {RZ_KW_COLUMN_CHECKBOX_LEFTTEXT, RZ_STYLE_CHECKBOX, RZ_CHECKBOX_LEFTTEXT},
    {RZ_KW_COLUMN_CHECKBOX_3D, RZ_STYLE_CHECKBOX, RZ_CHECKBOX_3D},
    {RZ_KW_COLUMN_CHECKBOX_THREED, RZ_STYLE_CHECKBOX, RZ_CHECKBOX_3D},
    {RZ_KW_COLUMN_CHECKBOX_SCALE, RZ_STYLE_CHECKBOX, RZ_CHECKBOX_SCALE},
    {RZ_KW_COLUMN_DDRZ_ALLOWEDIT, RZ_STYLE_DDRZ, RZ_DDRZ_ALLOWEDIT},
    {RZ_KW_COLUMN_DDRZ_AUTOHSCROLL, RZ_STYLE_DDRZ, RZ_DDRZ_AUTOHSCROLL},
    {RZ_KW_COLUMN_DDRZ_HSCROLLBAR, RZ_STYLE_DDRZ, RZ_DDRZ_HSCROLLBAR},
    {RZ_KW_COLUMN_DDRZ_HSPLITSCROLL, RZ_STYLE_DDRZ, RZ_DDRZ_HSPLITSCROLL},
    {RZ_KW_COLUMN_DDRZ_NILISNULL, RZ_STYLE_DDRZ, RZ_DDRZ_NILISNULL},
    {RZ_KW_COLUMN_DDRZ_REQUIRED, RZ_STYLE_DDRZ, RZ_DDRZ_REQUIRED},
    {RZ_KW_COLUMN_DDRZ_SHOWLIST, RZ_STYLE_DDRZ, RZ_DDRZ_SHOWLIST},
    {RZ_KW_COLUMN_DDRZ_USEASBORDER, RZ_STYLE_DDRZ, RZ_DDRZ_USEASBORDER},
    {RZ_KW_COLUMN_DDRZ_VSCROLLBAR, RZ_STYLE_DDRZ, RZ_DDRZ_VSCROLLBAR},
    {RZ_KW_COLUMN_DDLB_ALLOWEDIT, RZ_STYLE_DDLB, RZ_DDLB_ALLOWEDIT},
    {RZ_KW_COLUMN_DDLB_NILISNULL, RZ_STYLE_DDLB, RZ_DDLB_NILISNULL},
    {RZ_KW_COLUMN_DDLB_SHOWLIST, RZ_STYLE_DDLB, RZ_DDLB_SHOWLIST},
    {RZ_KW_COLUMN_DDLB_AUTOHSCROLL, RZ_STYLE_DDLB, RZ_DDLB_AUTOHSCROLL},
    {RZ_KW_COLUMN_DDLB_REQUIRED, RZ_STYLE_DDLB, RZ_DDLB_REQUIRED},
    {RZ_KW_COLUMN_DDLB_SORTED, RZ_STYLE_DDLB, RZ_DDLB_SORTED},
    {RZ_KW_COLUMN_DDLB_VSCROLLBAR, RZ_STYLE_DDLB, RZ_DDLB_VSCROLLBAR},
    {RZ_KW_COLUMN_DDLB_USEASBORDER, RZ_STYLE_DDLB, RZ_DDLB_USEASBORDER},
    {RZ_KW_COLUMN_EDIT_AUTOSELECT, RZ_STYLE_EDIT, RZ_EDIT_AUTOSELECT},
    {RZ_KW_COLUMN_EDIT_AUTOHSCROLL, RZ_STYLE_EDIT, RZ_EDIT_AUTOHSCROLL},
    {RZ_KW_COLUMN_EDIT_AUTOVSCROLL, RZ_STYLE_EDIT, RZ_EDIT_AUTOVSCROLL},
    {RZ_KW_COLUMN_EDIT_CODETABLE, RZ_STYLE_EDIT, RZ_EDIT_CODETABLE},
    {RZ_KW_COLUMN_EDIT_DISPLAYONLY, RZ_STYLE_EDIT, RZ_EDIT_DISPLAYONLY},
    {RZ_KW_COLUMN_EDIT_NILISNULL, RZ_STYLE_EDIT, RZ_EDIT_NILISNULL},
    {RZ_KW_COLUMN_EDIT_PASSWORD, RZ_STYLE_EDIT, RZ_EDIT_PASSWORD},
    {RZ_KW_COLUMN_EDIT_REQUIRED, RZ_STYLE_EDIT, RZ_EDIT_REQUIRED},
    {RZ_KW_COLUMN_EDIT_HSCROLLBAR, RZ_STYLE_EDIT, RZ_EDIT_HSCROLLBAR},
    {RZ_KW_COLUMN_EDIT_VALIDATECODE, RZ_STYLE_EDIT, RZ_EDIT_VALIDATECODE},
    {RZ_KW_COLUMN_EDIT_VSCROLLBAR, RZ_STYLE_EDIT, RZ_EDIT_VSCROLLBAR},
    {RZ_KW_COLUMN_RADIOBUTTONS_LEFTTEXT, RZ_STYLE_RADIOBUTTONS, RZ_RADIO_LEFTTEXT},
    {RZ_KW_COLUMN_RADIOBUTTONS_3D, RZ_STYLE_RADIOBUTTONS, RZ_RADIO_3D},
    {RZ_KW_COLUMN_RADIOBUTTONS_THREED, RZ_STYLE_RADIOBUTTONS, RZ_RADIO_3D},
    {RZ_KW_COLUMN_RADIOBUTTONS_SCALE, RZ_STYLE_RADIOBUTTONS, RZ_RADIO_SCALE},
    {RZ_KW_COLUMN_EDITMASK_REQUIRED, RZ_STYLE_EDITMASK, RZ_EDITMASK_REQUIRED},
    {RZ_KW_COLUMN_EDITMASK_AUTOSKIP, RZ_STYLE_EDITMASK, RZ_EDITMASK_AUTOSKIP},
    {RZ_KW_COLUMN_EDITMASK_SPIN, RZ_STYLE_EDITMASK, RZ_EDITMASK_SPIN},
    {RZ_KW_COLUMN_EDITMASK_READONLY, RZ_STYLE_EDITMASK, RZ_EDITMASK_READONLY},
    {RZ_KW_COLUMN_EDITMASK_CODETABLE, RZ_STYLE_EDITMASK, RZ_EDITMASK_CODETABLE},
    {RZ_KW_COLUMN_EDITMASK_USEFORMAT, RZ_STYLE_EDITMASK, RZ_EDITMASK_USEFORMAT},
};

// The case words of a style: the style, its upper and its lower bit.
struct CaseBits {
  uint16_t id;
  uint32_t style, upper, lower;
};
constexpr CaseBits kCases[] = {
    {RZ_KW_COLUMN_EDIT_CASE, RZ_STYLE_EDIT, RZ_EDIT_CASE_UPPER, RZ_EDIT_CASE_LOWER},
    {RZ_KW_COLUMN_DDLB_CASE, RZ_STYLE_DDLB, RZ_DDLB_CASE_UPPER, RZ_DDLB_CASE_LOWER},
    {RZ_KW_COLUMN_DDRZ_CASE, RZ_STYLE_DDRZ, RZ_DDRZ_CASE_UPPER, RZ_DDRZ_CASE_LOWER},
};

// Switches to the style when the column has another; the switched
// column's edit controls are made again.
void ensure(RZ_MODIFY_CONTEXT* c, RZ_OBJECT* object, uint32_t style, bool note) {
  if (rzModifySwitchEditStyle(c, object, style) && note) rzModifyNoteEditObject(c, object);
}

int case_word(RZ_MODIFY_CONTEXT* c, RZ_OBJECT* object, const CaseBits& k) {
  char word[16];
  if (!rzModifyReadWord(c, word, sizeof word)) return kFail;
  ensure(c, object, k.style, false);
  rzModifyNoteEditObject(c, object);
  auto* o = reinterpret_cast<RZ_COLUMN_OBJ*>(object);
  uint32_t bits = o->edit_style & ~(k.upper | k.lower);
  if (!_stricmp(word, "upper")) bits |= k.upper;
  else if (!_stricmp(word, "lower")) bits |= k.lower;
  else if (_stricmp(word, "any")) return kFail;
  o->edit_style = bits;
  return 0;
}

int ime_mode(RZ_MODIFY_CONTEXT* c, RZ_OBJECT* object, uint32_t style) {
  int32_t value = 0;
  if (!rzModifyReadInteger(c, &value)) return kFail;
  ensure(c, object, style, false);
  reinterpret_cast<RZ_COLUMN_OBJ*>(object)->ime_mode = static_cast<uint16_t>(value);
  rzModifyNoteEditObject(c, object);
  return 0;
}

template <typename Record>
Record* record_of(RZ_MODIFY_CONTEXT* c, RZ_OBJECT* object, uint32_t style, bool note) {
  ensure(c, object, style, note);
  return static_cast<Record*>(reinterpret_cast<RZ_COLUMN_OBJ*>(object)->style_record);
}

// True when the text is one name token: the definition keeps the
// drop-down child's names as bare words.
bool one_name(RZ_MODIFY_CONTEXT* c, const char* text) {
  SH_TOKEN_STATE* tokens = shtokenInit(c->pool, c->work, text);
  if (!tokens) return false;
  SH_TOKEN_VALUE* name = shtoken(tokens, SH_TOKEN_NAME);
  const bool one = name && !strcmp(name->text, text) && shtokenCheck(tokens, SH_TOKEN_END);
  rzModifyRelease(c, name);
  shtokenEnd(tokens);
  return one;
}

// A word of the drop-down child (the name as written, the two column
// names lower-cased); a quoted word must be one name.
int ddrz_word(RZ_MODIFY_CONTEXT* c, RZ_OBJECT* object, uint16_t id) {
  char word[256];
  if (!rzModifyReadWord(c, word, sizeof word) || !one_name(c, word)) return kFail;
  auto* d = record_of<RZ_DDRZ>(c, object, RZ_STYLE_DDRZ, false);
  if (!d) return kFail;
  if (id != RZ_KW_COLUMN_DDRZ_NAME) _strlwr(word);
  char** slot = id == RZ_KW_COLUMN_DDRZ_NAME ? &d->name
                : id == RZ_KW_COLUMN_DDRZ_DISPLAYCOLUMN ? &d->display_column
                                                         : &d->data_column;
  rzModifyReplaceText(c->target, slot, rzModifyCopy(c->target, word));
  rzModifyNoteEditObject(c, object);
  return 0;
}

int ddrz_number(RZ_MODIFY_CONTEXT* c, RZ_OBJECT* object, uint16_t id) {
  int32_t value = 0;
  if (!rzModifyReadInteger(c, &value)) return kFail;
  const bool lines = id == RZ_KW_COLUMN_DDRZ_LINES;
  auto* d = record_of<RZ_DDRZ>(c, object, RZ_STYLE_DDRZ, !lines);
  if (!d) return kFail;
  if (lines) {
    d->lines = static_cast<uint16_t>(value);
    rzModifyNoteEditObject(c, object);
  } else {
    d->percent_width = static_cast<uint16_t>(value);
    // A column whose edit controls are not made again takes the width in
    // its live record at once.
    RZ_INSTANCE* in = c->target;
    if (!rzModifyIsEditObject(c, object) && in->edit_table)
      if (RZ_EDITCTL* live = rzEditRecord(in, rzEditRecordIndex(in, object))) live->width_percent = d->percent_width;
  }
  return 0;
}

int checkbox_text(RZ_MODIFY_CONTEXT* c, RZ_OBJECT* object, uint16_t id) {
  char* text = rzModifyReadText(c);
  if (!text) return kFail;
  auto* b = record_of<RZ_CHECKBOX>(c, object, RZ_STYLE_CHECKBOX, true);
  if (!b) {
    kvstg_fee(c->target->pool, text);
    return kFail;
  }
  char** slot = id == RZ_KW_COLUMN_CHECKBOX_TEXT ? &b->text
                : id == RZ_KW_COLUMN_CHECKBOX_ON ? &b->on
                : id == RZ_KW_COLUMN_CHECKBOX_OFF ? &b->off
                                                  : &b->other;
  rzModifyReplaceText(c->target, slot, text);
  if (id == RZ_KW_COLUMN_CHECKBOX_OTHER) reinterpret_cast<RZ_COLUMN_OBJ*>(object)->edit_style |= RZ_CHECKBOX_OTHER;
  return 0;
}

// A statement of a style record, stored (the object's expressions
// registered again) once read.
int record_statement(RZ_MODIFY_CONTEXT* c, RZ_OBJECT* object, RZ_STATEMENT** slot, uint16_t kind) {
  uint16_t error = 0;
  RZ_STATEMENT* s = rzModifyReadAttrValue(c, kind, &error);
  if (error) return kFail;
  if (kind == RZX_STMT_FORMAT && s && s->kind == RZX_STMT_FORMAT) {
    const RZ_ROW_STORE* store = c->target->row_store;
    const uint16_t column = reinterpret_cast<RZ_COLUMN_OBJ*>(object)->column;
    if (store && column < store->cellCount)
      reinterpret_cast<RZ_STMT_FORMAT_T*>(s)->value_type = store->column[column].type;
  }
  rzModifyStoreStatement(c, object, slot, s, 1);
  return 0;
}

int yesno_word(RZ_MODIFY_CONTEXT* c, uint16_t* field) {
  const int yes = rzModifyReadBoolean(c);
  if (yes < 0) return kFail;
  *field = static_cast<uint16_t>(yes);
  return 0;
}

// The column's live masked edit, when the control has made its edit
// records and the column's record is a masked edit.
HWND live_mask(RZ_MODIFY_CONTEXT* c, RZ_OBJECT* object) {
  RZ_INSTANCE* in = c->target;
  if (!in->edit_table) return nullptr;
  const RZ_EDITCTL* r = rzEditRecord(in, rzEditRecordIndex(in, object));
  return r && (r->edit_style & RZ_STYLE_CODE_MASK) == RZ_STYLE_EDITMASK ? r->main : nullptr;
}

const char* values_of(RZ_MODIFY_CONTEXT* c, RZ_OBJECT* object) {
  const RZ_ROW_STORE* store = c->target->row_store;
  const uint16_t column = reinterpret_cast<RZ_COLUMN_OBJ*>(object)->column;
  return store && column < store->cellCount ? store->column[column].values : nullptr;
}

void show_again(RZ_MODIFY_CONTEXT* c) {
  const RZ_ROW_STORE* store = c->target->row_store;
  if (store && store->currentRow >= 0) rzEditShow(c->target, store->currentRow, 0, 1);
}

// The live masked edit takes the spin settings and gets its spin when it
// has none.
void spin_update(RZ_MODIFY_CONTEXT* c, RZ_OBJECT* object, const RZ_EDITMASK* m) {
  HWND live = live_mask(c, object);
  if (!live) return;
  auto* o = reinterpret_cast<RZ_COLUMN_OBJ*>(object);
  KVE_SetSpin(live, m->spin_increment, m->spin_range, values_of(c, object), o->edit_style);
  if (o->edit_style & RZ_EDITMASK_SPIN) return;
  o->edit_style |= RZ_EDITMASK_SPIN;
  KVE_CreateSpin(live);
  show_again(c);
}

// The masked edit's kind of mask by the column's type.
int mask_kind(uint8_t type) {
  switch (type) {
    case RZ_TYPE_NUMBER:
    case RZ_TYPE_REAL:
    case RZ_TYPE_LONG:
    case RZ_TYPE_ULONG: return 2;
    case RZ_TYPE_DATE: return 3;
    case RZ_TYPE_TIME: return 4;
    case RZ_TYPE_DATETIME: return 5;
    case RZ_TYPE_DECIMAL: return 6;
    default: return 1;
  }
}

int column_mask_kind(RZ_MODIFY_CONTEXT* c, RZ_OBJECT* object) {
  const RZ_ROW_STORE* store = c->target->row_store;
  const uint16_t column = reinterpret_cast<RZ_COLUMN_OBJ*>(object)->column;
  return mask_kind(store && column < store->cellCount ? store->column[column].type : static_cast<uint8_t>(RZ_TYPE_CHAR));
}

// "EDITMASK.MASK": the live masked edit takes the new mask at once, its
// typed text kept; a mask it refuses fails the command.
int mask(RZ_MODIFY_CONTEXT* c, RZ_OBJECT* object, RZ_EDITMASK* m, bool switched) {
  uint16_t error = 0;
  RZ_STATEMENT* s = rzModifyReadAttrValue(c, RZX_STMT_STR, &error);
  if (error) return kFail;
  HWND live = switched ? nullptr : live_mask(c, object);
  if (live) {
    char* saved = rzModifyMaskedEditData(c, object);
    if (!KVE_FmtSetMask(live, rzEvalAttrString(c->target, s), column_mask_kind(c, object))) {
      if (saved) kvstg_fee(c->pool, saved);
      rzFreeAttrExpr(c, s);
      return kFail;
    }
    rzModifyRestoreMaskedEditData(c, object, saved);
  }
  rzModifyStoreStatement(c, object, &m->mask, s, 1);
  return 0;
}

int edit_mask(RZ_MODIFY_CONTEXT* c, RZ_OBJECT* object, uint16_t id) {
  // Every edit-mask attribute but the focus rectangle switches first.
  const bool note = id != RZ_KW_COLUMN_EDITMASK_FOCUSRECTANGLE;
  const bool switched = rzModifySwitchEditStyle(c, object, RZ_STYLE_EDITMASK) != 0;
  if (switched && note) rzModifyNoteEditObject(c, object);
  auto* m = static_cast<RZ_EDITMASK*>(reinterpret_cast<RZ_COLUMN_OBJ*>(object)->style_record);
  if (!m) return kFail;
  switch (id) {
    case RZ_KW_COLUMN_EDITMASK_MASK: return mask(c, object, m, switched);
    case RZ_KW_COLUMN_EDITMASK_FOCUSRECTANGLE: return yesno_word(c, &m->focus_rectangle);
    case RZ_KW_COLUMN_EDITMASK_SPINRANGE: {
      char* text = rzModifyReadText(c);
      if (!text) return kFail;
      rzModifyReplaceText(c->target, &m->spin_range, text);
      spin_update(c, object, m);
      return 0;
    }
    case RZ_KW_COLUMN_EDITMASK_SPININCR: {
      // A value that is no integer changes nothing and is no failure.
      int32_t value = 0;
      if (!rzModifyReadInteger(c, &value)) {
        rzModifySkipValue(c);
        return 0;
      }
      m->spin_increment = static_cast<uint16_t>(value);
      spin_update(c, object, m);
      return 0;
    }
    default: return kFail;
  }
}

// The option bits of the edit mask with a live effect: the spin settings
// again after read-only and code table, the spin made or taken away, the
// autoskip.
int edit_mask_option(RZ_MODIFY_CONTEXT* c, RZ_OBJECT* object, uint16_t id, uint32_t bit) {
  auto* o = reinterpret_cast<RZ_COLUMN_OBJ*>(object);
  const bool spin_before = (o->edit_style & RZ_STYLE_CODE_MASK) == RZ_STYLE_EDITMASK && (o->edit_style & RZ_EDITMASK_SPIN);
  if (rzModifyEditStyleFlag(c, object, RZ_STYLE_EDITMASK, bit)) return kFail;
  auto* m = static_cast<RZ_EDITMASK*>(o->style_record);
  HWND live = live_mask(c, object);
  if (!m || !live) return 0;
  if (id == RZ_KW_COLUMN_EDITMASK_SPIN) {
    const bool spin_now = (o->edit_style & RZ_EDITMASK_SPIN) != 0;
    if (spin_now == spin_before) return 0;
    if (spin_now) {
      KVE_SetSpin(live, 1, nullptr, values_of(c, object), o->edit_style);
      KVE_CreateSpin(live);
    } else {
      KVE_DestroySpin(live);
    }
    show_again(c);
  } else if (id == RZ_KW_COLUMN_EDITMASK_AUTOSKIP) {
    KVE_SetAutoskip(live, 0);
    show_again(c);
  } else {
    spin_update(c, object, m);
  }
  return 0;
}

}  // namespace

extern "C" char* rzModifyMaskedEditData(RZ_MODIFY_CONTEXT* c, RZ_OBJECT* object) {
  HWND live = live_mask(c, object);
  // The data of a text or number field is its text; the date and time
  // kinds keep a time record, which the field shows afresh.
  if (!live || column_mask_kind(c, object) > 2) return nullptr;
  const char* data = static_cast<const char*>(KVE_FmtGetData(live));
  return data && *data ? kvstg_strdup(c->pool, data, c->work) : nullptr;
}

extern "C" void rzModifyRestoreMaskedEditData(RZ_MODIFY_CONTEXT* c, RZ_OBJECT* object, char* saved) {
  if (!saved) return;
  if (HWND live = live_mask(c, object)) KVE_FmtSetDataString(live, saved);
  kvstg_fee(c->pool, saved);
}

extern "C" int rzModifyColumnEditStyle(RZ_MODIFY_CONTEXT* c, RZ_OBJECT* object, uint16_t id) {
  for (const OptionBit& k : kOptions) {
    if (k.id != id) continue;
    const bool live_effect = id == RZ_KW_COLUMN_EDITMASK_SPIN || id == RZ_KW_COLUMN_EDITMASK_AUTOSKIP ||
                             id == RZ_KW_COLUMN_EDITMASK_READONLY || id == RZ_KW_COLUMN_EDITMASK_CODETABLE;
    return live_effect ? edit_mask_option(c, object, id, k.bit) : rzModifyEditStyleFlag(c, object, k.style, k.bit);
  }
  for (const CaseBits& k : kCases)
    if (k.id == id) return case_word(c, object, k);
  auto* o = reinterpret_cast<RZ_COLUMN_OBJ*>(object);
  switch (id) {
    case RZ_KW_COLUMN_EDIT_IMEMODE: return ime_mode(c, object, RZ_STYLE_EDIT);
    case RZ_KW_COLUMN_DDLB_IMEMODE: return ime_mode(c, object, RZ_STYLE_DDLB);
    case RZ_KW_COLUMN_DDRZ_IMEMODE: return ime_mode(c, object, RZ_STYLE_DDRZ);
    case RZ_KW_COLUMN_EDITMASK_IMEMODE: return ime_mode(c, object, RZ_STYLE_EDITMASK);
    case RZ_KW_COLUMN_EDIT_LIMIT:
    case RZ_KW_COLUMN_DDLB_LIMIT:
    case RZ_KW_COLUMN_DDRZ_LIMIT:
    case RZ_KW_COLUMN_RADIOBUTTONS_COLUMNS: return rzModifyEditLimit(c, object);
    case RZ_KW_COLUMN_DDRZ_NAME:
    case RZ_KW_COLUMN_DDRZ_DISPLAYCOLUMN:
    case RZ_KW_COLUMN_DDRZ_DATACOLUMN: return ddrz_word(c, object, id);
    case RZ_KW_COLUMN_DDRZ_LINES:
    case RZ_KW_COLUMN_DDRZ_PERCENTWIDTH: return ddrz_number(c, object, id);
    case RZ_KW_COLUMN_CHECKBOX_TEXT:
    case RZ_KW_COLUMN_CHECKBOX_ON:
    case RZ_KW_COLUMN_CHECKBOX_OFF:
    case RZ_KW_COLUMN_CHECKBOX_OTHER: return checkbox_text(c, object, id);
    case RZ_KW_COLUMN_EDIT_NAME: {
      char* text = rzModifyReadText(c);
      if (!text) return kFail;
      rzModifyReplaceText(c->target, &o->edit_name, text);
      return 0;
    }
    case RZ_KW_COLUMN_EDIT_FORMAT: {
      auto* e = record_of<RZ_EDITFIELD>(c, object, RZ_STYLE_EDIT, true);
      return e ? record_statement(c, object, &e->format, RZX_STMT_FORMAT) : kFail;
    }
    case RZ_KW_COLUMN_EDIT_FOCUSRECTANGLE: {
      auto* e = record_of<RZ_EDITFIELD>(c, object, RZ_STYLE_EDIT, true);
      return e ? yesno_word(c, &e->focus_rectangle) : kFail;
    }
    case RZ_KW_COLUMN_EDITMASK_MASK:
    case RZ_KW_COLUMN_EDITMASK_FOCUSRECTANGLE:
    case RZ_KW_COLUMN_EDITMASK_SPINRANGE:
    case RZ_KW_COLUMN_EDITMASK_SPININCR: return edit_mask(c, object, id);
    default: return -1;
  }
}
